# The same sources as 64-bit Windows programs: a test build that runs under 64-bit Wine. The DLL
# that ships is the 32-bit one (mingw-i686-posix.cmake).
set(RG_MINGW x86_64-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-posix.cmake)
