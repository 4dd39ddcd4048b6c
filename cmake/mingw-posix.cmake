# What the two Windows toolchains share; each sets RG_MINGW (the compilers' prefix) and
# CMAKE_SYSTEM_PROCESSOR first.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${RG_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${RG_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${RG_MINGW}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${RG_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# Windows test programs run under Wine with a prefix private to the build tree.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh)
