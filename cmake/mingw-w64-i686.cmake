# Cross-compiles for Windows x86 (32-bit).
set(CMAKE_SYSTEM_PROCESSOR x86)
set(MINGW_PREFIX i686-w64-mingw32)
# The .def files name the exports plainly; the stdcall functions behind them are decorated.
set(MINGW_SHARED_LINKER_EXTRA "-Wl,--enable-stdcall-fixup")
set(WINE_RUN_SCRIPT wine-run-x86.sh)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)

# The event reader's SSE2 scan needs the instructions enabled; every x86 Windows since XP has them.
set(CMAKE_C_FLAGS_INIT "-msse2")
set(CMAKE_CXX_FLAGS_INIT "-msse2")
