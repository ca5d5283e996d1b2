# The browser build (emcmake, libraries from scripts/web-deps.sh; see scripts/web.sh): the game
# as marumichi.js + .wasm for a page, whose files the page itself loads (packaging/web/page.js),
# and the replay tool as marumichi-replay.js for node.

function(marumichi_web_page target)
    # Emitted as .js: the page is written by hand (packaging/web/), and emscripten's own page
    # generator fails with optimisation on. The page puts the game's files into the file system
    # (FS_createPath, FS_createDataFile) and holds the start until the title's are there.
    set_target_properties(${target} PROPERTIES SUFFIX ".js")
    # -Oz and emscripten's small allocator: every byte of the page is downloaded, and the game
    # allocates nothing in its frames.
    target_link_options(${target} PRIVATE
        -Oz -sMALLOC=emmalloc -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
        -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=1 -sFORCE_FILESYSTEM=1 -sDYNAMIC_EXECUTION=0
        -sTEXTDECODER=2
        "-sEXPORTED_FUNCTIONS=_main,_marumichi_frame_count,_marumichi_scene,_marumichi_bus_x,_marumichi_run_state,_marumichi_audio_state,_marumichi_files_arrived"
        "-sEXPORTED_RUNTIME_METHODS=FS_createPath,FS_createDataFile,addRunDependency,removeRunDependency")
endfunction()

function(marumichi_node_tool target)
    # Node reads and writes the real files (NODERAWFS); the module is compiled synchronously,
    # since node's fetch cannot load a file path; the exit code is the tool's.
    target_link_options(${target} PRIVATE
        -sENVIRONMENT=node -sNODERAWFS=1 -sWASM_ASYNC_COMPILATION=0 -sALLOW_MEMORY_GROWTH=1
        -sEXIT_RUNTIME=1)
endfunction()
