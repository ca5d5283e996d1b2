find_package(PkgConfig REQUIRED)
pkg_check_modules(MM REQUIRED IMPORTED_TARGET sdl2 SDL2_ttf libpng openal vorbisfile libmpg123)
# SDL's entry would make every program a windowed one; each executable chooses for itself.
get_target_property(MM_LINK_OPTIONS PkgConfig::MM INTERFACE_LINK_OPTIONS)
list(REMOVE_ITEM MM_LINK_OPTIONS -mwindows)
set_target_properties(PkgConfig::MM PROPERTIES INTERFACE_LINK_OPTIONS "${MM_LINK_OPTIONS}")
set(PLATFORM_LIBRARIES PkgConfig::MM winmm)  # winmm: the system timer's resolution
# A window there is a desktop's as on Linux.
set(PLATFORM_BORROWED_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../linux/desktop.cpp)
