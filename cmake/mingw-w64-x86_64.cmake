# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (the posix thread
# model, so that std::thread and std::mutex exist). Everything is linked
# statically: the programs ship as single .exe files without DLLs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# No link time in the programs' headers: the same sources give the same
# programs, and so the same zip and installer.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++ -Wl,--no-insert-timestamp")
# zlib (libz-mingw-w64-dev) from its static archive, not its DLL's import library.
set(ZLIB_USE_STATIC_LIBS ON)

# Tests run under Wine.
find_program(Q5_WINE NAMES wine wine64)
if(Q5_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${Q5_WINE})
endif()
