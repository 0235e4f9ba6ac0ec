# Cross build of the 16-bit Windows 3.x installer with Open Watcom v2:
#   cmake -S . -B build-win16 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/open-watcom-win16.cmake
# Open Watcom is a tool of the build machine, found through the environment
# variable WATCOM, else in /opt/watcom (its Linux programs in binl64 or
# binl). Without it the build configures with the host's compilers and
# holds only a test that reports the 16-bit build skipped, and why.
# spk, insfit and nehdr, which run on the build machine, come from a host
# build made inside this one (cmake/InsWin32.cmake).

if(DEFINED ENV{WATCOM} AND NOT "$ENV{WATCOM}" STREQUAL "")
  set(_ins_watcom "$ENV{WATCOM}")
  set(_ins_watcom_from "the environment variable WATCOM")
else()
  set(_ins_watcom /opt/watcom)
  set(_ins_watcom_from "the default place /opt/watcom (WATCOM is not set)")
endif()
set(_ins_watcom_bin "")
foreach(dir binl64 binl)
  if(NOT _ins_watcom_bin AND EXISTS "${_ins_watcom}/${dir}/wcl" AND EXISTS "${_ins_watcom}/${dir}/wlink")
    set(_ins_watcom_bin "${_ins_watcom}/${dir}")
  endif()
endforeach()

set(INS_WIN16NE ON)
if(NOT _ins_watcom_bin OR NOT EXISTS "${_ins_watcom}/h/win/windows.h"
   OR NOT EXISTS "${_ins_watcom}/lib286/win/windows.lib")
  # The top-level CMakeLists.txt says so once and adds the skipped test.
  set(INS_WIN16NE_MISSING "no Open Watcom v2 at ${_ins_watcom} (from ${_ins_watcom_from}): wcl, wlink, h/win/windows.h and lib286/win/windows.lib are needed")
  return()
endif()

set(CMAKE_SYSTEM_NAME Windows3x)
set(CMAKE_SYSTEM_PROCESSOR I86)
set(INS_WATCOM_ROOT "${_ins_watcom}")
list(APPEND CMAKE_MODULE_PATH "${CMAKE_CURRENT_LIST_DIR}")

set(CMAKE_C_COMPILER "${_ins_watcom_bin}/wcl")
set(CMAKE_CXX_COMPILER "${_ins_watcom_bin}/wcl")
set(CMAKE_LINKER "${_ins_watcom_bin}/wlink")
set(CMAKE_AR "${_ins_watcom_bin}/wlib")

# The tools look for their headers, libraries and one another through
# these; the configuration's own runs get them here, the build's through
# the launchers that cmake/Platform/Windows3x-OpenWatcom.cmake sets.
set(ENV{WATCOM} "${_ins_watcom}")
set(ENV{INCLUDE} "${_ins_watcom}/h")
set(ENV{PATH} "${_ins_watcom_bin}:$ENV{PATH}")

# Compiler checks run with the same tool paths.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES INS_WATCOM_ROOT)
set(CMAKE_FIND_ROOT_PATH "${_ins_watcom}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
