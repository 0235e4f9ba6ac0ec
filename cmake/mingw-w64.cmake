# Cross build for Windows x86-64 with Debian's mingw-w64:
#   cmake -S . -B build-win32 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
# and for 32-bit Windows with -DINS_MINGW_TRIPLET=i686-w64-mingw32.
# The installers come out as Windows GUI programs; spk, which runs on the
# build machine, comes from a host build made inside the cross build.
set(CMAKE_SYSTEM_NAME Windows)

# Installers are shipped: without a build type, a Release build.
if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_GENERATOR MATCHES "Multi-Config|Visual Studio|Xcode")
  set(CMAKE_BUILD_TYPE Release CACHE STRING "Build type (Release unless given)" FORCE)
endif()

set(INS_MINGW_TRIPLET x86_64-w64-mingw32 CACHE STRING "mingw-w64 target triplet")
string(REGEX REPLACE "-.*" "" CMAKE_SYSTEM_PROCESSOR "${INS_MINGW_TRIPLET}")
set(CMAKE_C_COMPILER ${INS_MINGW_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${INS_MINGW_TRIPLET}-g++)
set(CMAKE_RC_COMPILER ${INS_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${INS_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
