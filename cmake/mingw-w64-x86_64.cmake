# Cross-builds for 64-bit Windows with Debian's mingw-w64, the posix-threads flavour (std::thread
# and std::mutex need it). MARUMICHI_WINDOWS_PREFIX names the folder the libraries were built into
# (scripts/windows-deps.sh); pkg-config and find_package look there and in mingw's own folder only.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_TRIPLE}-windres)

if(NOT MARUMICHI_WINDOWS_PREFIX AND DEFINED ENV{MARUMICHI_WINDOWS_PREFIX})
    set(MARUMICHI_WINDOWS_PREFIX $ENV{MARUMICHI_WINDOWS_PREFIX})
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES MARUMICHI_WINDOWS_PREFIX)

set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLE} ${MARUMICHI_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

if(MARUMICHI_WINDOWS_PREFIX)
    set(ENV{PKG_CONFIG_LIBDIR} ${MARUMICHI_WINDOWS_PREFIX}/lib/pkgconfig)
    set(ENV{PKG_CONFIG_PATH} "")
endif()

# The compiler's C and C++ runtimes are linked into each program and library, so the only
# compiler DLL to ship is the threads library.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")
