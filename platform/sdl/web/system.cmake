# The static libraries that scripts/web-deps.sh builds (found through the pkg-config files that
# scripts/web.sh points PKG_CONFIG_LIBDIR at); OpenAL is emscripten's own, over Web Audio.
find_package(PkgConfig REQUIRED)
pkg_check_modules(MM REQUIRED sdl2 SDL2_ttf libpng vorbisfile libmpg123)
add_library(marumichi_web_libraries INTERFACE)
# Not as system folders: emcc searches its own SDL 1 headers before those.
# Emscripten's OpenAL has no alext.h; web/AL/alext.h gives the names the game asks for.
target_include_directories(marumichi_web_libraries INTERFACE ${MM_STATIC_INCLUDE_DIRS}
                                                             ${CMAKE_CURRENT_LIST_DIR})
# ...but their headers are the libraries' own, kept out of the game's warnings.
target_compile_options(marumichi_web_libraries INTERFACE ${MM_STATIC_CFLAGS_OTHER}
    --system-header-prefix=SDL --system-header-prefix=png --system-header-prefix=mpg123
    --system-header-prefix=vorbis/ --system-header-prefix=ogg/)
target_link_options(marumichi_web_libraries INTERFACE ${MM_STATIC_LDFLAGS} -lopenal)
set(PLATFORM_LIBRARIES marumichi_web_libraries)
# The page's files are in emscripten's file system, which answers open and fstat as Linux does.
set(PLATFORM_BORROWED_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../linux/regular_file.cpp)
# What the game asks of the page, in JavaScript beside browser.cpp.
target_link_options(marumichi_web_libraries INTERFACE
                    "SHELL:--js-library ${CMAKE_CURRENT_LIST_DIR}/browser.js")
set_property(TARGET marumichi_web_libraries APPEND PROPERTY INTERFACE_LINK_DEPENDS
             ${CMAKE_CURRENT_LIST_DIR}/browser.js)
