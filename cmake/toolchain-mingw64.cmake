# Cross build for Windows x64 with MinGW-w64 (the posix thread model, which
# std::thread needs), run under Wine: CTest starts each test program through
# the emulator below.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ZOVA_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ZOVA_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZOVA_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${ZOVA_MINGW_TRIPLE}-windres)
set(CMAKE_OBJDUMP ${ZOVA_MINGW_TRIPLE}-objdump CACHE FILEPATH "")

# Libraries and headers come from the MinGW sysroot only; programs (code
# generators, pkg-config) from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${ZOVA_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Debian keeps the 64-bit loader out of PATH.
find_program(ZOVA_WINE64 NAMES wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(ZOVA_WINE64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ZOVA_WINE64})
endif()
