# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (the -posix compilers, which have
# C++ threads). Libraries and packages are looked for only in the MinGW sysroot and in the
# prefixes given in CMAKE_PREFIX_PATH (the SDL2 built for Windows), never in the host's /usr.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(IRONFLAG_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${IRONFLAG_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${IRONFLAG_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${IRONFLAG_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${IRONFLAG_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The own prefixes count as roots too, so that ONLY still finds what they hold.
list(APPEND CMAKE_FIND_ROOT_PATH ${CMAKE_PREFIX_PATH})
