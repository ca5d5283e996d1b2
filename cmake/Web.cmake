# The browser build (emcmake, libraries from scripts/web-deps.sh; see scripts/web.sh): the game
# as marumichi.js + .wasm + .data for a page, the replay tool as marumichi-replay.js for node.

# img/, snd/ and the face to pack beside the page (the native build's generated files).
set(MARUMICHI_WEB_DATA "" CACHE PATH "Folder with img/, snd/ and a .ttf face to pack into marumichi.data")

function(marumichi_web_page target)
    # Emitted as .js: the page is written by hand (packaging/web/), and emscripten's own page
    # generator fails with optimisation on.
    set_target_properties(${target} PROPERTIES SUFFIX ".js")
    target_link_options(${target} PRIVATE
        -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
        -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=2
        "-sEXPORTED_FUNCTIONS=_main,_marumichi_frame_count,_marumichi_scene,_marumichi_audio_state"
        "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/platform/sdl/web/pre.js")
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS
                 ${CMAKE_SOURCE_DIR}/platform/sdl/web/pre.js)
    if(MARUMICHI_WEB_DATA)
        # Mounted at the root, which is the game's working folder: it finds img/ and snd/ there.
        target_link_options(${target} PRIVATE
            "SHELL:--preload-file ${MARUMICHI_WEB_DATA}/img@/img"
            "SHELL:--preload-file ${MARUMICHI_WEB_DATA}/snd@/snd")
        # The face under its own name: the game looks for the cut face's and the original's.
        file(GLOB faces CONFIGURE_DEPENDS ${MARUMICHI_WEB_DATA}/*.ttf)
        foreach(face ${faces})
            get_filename_component(face_name ${face} NAME)
            target_link_options(${target} PRIVATE
                "SHELL:--preload-file ${face}@/${face_name}")
        endforeach()
        file(GLOB_RECURSE web_data CONFIGURE_DEPENDS ${MARUMICHI_WEB_DATA}/*)
        set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${web_data})
    endif()
endfunction()

function(marumichi_node_tool target)
    # Node reads and writes the real files (NODERAWFS); the module is compiled synchronously,
    # since node's fetch cannot load a file path; the exit code is the tool's.
    target_link_options(${target} PRIVATE
        -sENVIRONMENT=node -sNODERAWFS=1 -sWASM_ASYNC_COMPILATION=0 -sALLOW_MEMORY_GROWTH=1
        -sEXIT_RUNTIME=1)
endfunction()
