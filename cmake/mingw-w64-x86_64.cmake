# Cross-compiling for 64-bit Windows with mingw-w64 from Debian.
# The -posix variants are needed: GoogleTest uses std::mutex and std::thread.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER   x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER  x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# No libstdc++, libgcc or winpthread DLLs beside the programs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# ctest runs the Windows test programs under Wine and lists their test cases
# so, in the prefix of KESTRINE_WINEPREFIX as it was when the tree was
# configured (wine-emulator.sh); the test script makes the prefix and
# provides the display.
find_program(KESTRINE_WINE wine REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-emulator.sh)
if(NOT "$ENV{KESTRINE_WINEPREFIX}" STREQUAL "")
  list(APPEND CMAKE_CROSSCOMPILING_EMULATOR --prefix=$ENV{KESTRINE_WINEPREFIX})
endif()
