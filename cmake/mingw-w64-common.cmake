# What both mingw-w64 toolchain files share; they set CMAKE_SYSTEM_PROCESSOR and MINGW_PREFIX
# first. POSIX-threads compilers: the win32-threads ones have no std::thread, std::mutex or
# std::future.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_PREFIX}-windres)
set(CMAKE_AR ${MINGW_PREFIX}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${MINGW_PREFIX}-ranlib CACHE FILEPATH "")
set(CMAKE_OBJDUMP ${MINGW_PREFIX}-objdump CACHE FILEPATH "")
set(CMAKE_OBJCOPY ${MINGW_PREFIX}-objcopy CACHE FILEPATH "")
set(CMAKE_STRIP ${MINGW_PREFIX}-strip CACHE FILEPATH "")

set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Every DLL and EXE we ship must import only Windows system DLLs.
set(MINGW_STATIC_RUNTIME "-static -static-libgcc -static-libstdc++")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${MINGW_STATIC_RUNTIME}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${MINGW_STATIC_RUNTIME} ${MINGW_SHARED_LINKER_EXTRA}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${MINGW_STATIC_RUNTIME} ${MINGW_SHARED_LINKER_EXTRA}")

# Tests and tools run under Wine in a prefix inside the build tree, never ~/.wine (a 64-bit one
# for either architecture; the toolchain file names the launcher).
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/${WINE_RUN_SCRIPT};${CMAKE_BINARY_DIR}/wineprefix")

# Debug information as line tables only: file and line in backtraces for a quarter less compile
# time, which counts twice (both architectures build on every test run). The shipped DLLs are
# stripped anyway.
set(CMAKE_C_FLAGS_RELWITHDEBINFO_INIT "-O2 -g1 -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELWITHDEBINFO_INIT "-O2 -g1 -DNDEBUG")
