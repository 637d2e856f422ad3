# Cross-building for 64-bit Windows with Debian's MinGW-w64 (POSIX threads,
# which std::thread needs). scripts/windows.sh passes this file and the
# toolkit's Windows build (QUORVEX_WX_PREFIX).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(QUORVEX_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${QUORVEX_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QUORVEX_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${QUORVEX_MINGW}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${QUORVEX_MINGW} ${QUORVEX_WX_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The programs run on a clean Windows: the C++ runtime and winpthread go
# into each executable rather than beside it as DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Tests run under Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
