# The common part of the MinGW-w64 cross toolchains: Windows as the target, Debian's MinGW-w64
# compilers of the triplet in ULVRETH_MINGW_TRIPLET (set by the file that includes this one), and
# libraries and headers looked up in that triplet's root only.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_VERSION 10.0)

# The -posix compilers: their libstdc++ has std::thread and std::mutex, on winpthread.
set(CMAKE_C_COMPILER ${ULVRETH_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ULVRETH_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${ULVRETH_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${ULVRETH_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
