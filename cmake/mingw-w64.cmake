# Cross build for Windows x86-64 with MinGW-w64 (Debian's g++-mingw-w64-x86-64-posix).
# The posix thread model is needed: the win32 one lacks std::thread, which GoogleTest uses.
# Programs are linked statically (no MinGW DLLs to ship) and run here under wine64.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QUORVELA_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${QUORVELA_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QUORVELA_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${QUORVELA_MINGW_TRIPLE}-windres)

# Look for libraries and headers only in the MinGW sysroot, never among the host's glibc ones.
set(CMAKE_FIND_ROOT_PATH /usr/${QUORVELA_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Debian's wine64 package keeps its binary out of PATH.
find_program(QUORVELA_WINE64 NAMES wine64 wine HINTS /usr/lib/wine /usr/lib64/wine)
if(QUORVELA_WINE64)
  # Through a wrapper that starts a program again when Wine failed to start it (see there).
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-test-run ${QUORVELA_WINE64})
endif()
