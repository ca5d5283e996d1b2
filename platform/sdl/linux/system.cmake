find_package(PkgConfig REQUIRED)
pkg_check_modules(MM REQUIRED IMPORTED_TARGET sdl2 SDL2_ttf libpng fontconfig openal sndfile libmpg123)
set(PLATFORM_LIBRARIES PkgConfig::MM)
