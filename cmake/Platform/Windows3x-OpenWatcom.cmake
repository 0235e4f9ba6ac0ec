# Open Watcom for Windows 3.x: the large memory model (far code and data),
# the Windows 3.x target and its entry sequences, and executables linked in
# the Windows NE format against the 16-bit Windows and C run-time
# libraries. Every tool runs with WATCOM, INCLUDE and PATH set, whatever the
# shell that runs the build has.
include_guard()

set(CMAKE_BUILD_TYPE_INIT MinSizeRel)
get_filename_component(_ins_watcom_bin "${CMAKE_LINKER}" DIRECTORY)
set(_ins_tools_env ${CMAKE_COMMAND} -E env "WATCOM=${INS_WATCOM_ROOT}"
    "INCLUDE=${INS_WATCOM_ROOT}/h" "PATH=${_ins_watcom_bin}:$ENV{PATH}")

macro(__windows3x_open_watcom lang)
  string(APPEND CMAKE_${lang}_FLAGS_INIT
    " -bt=windows -ml -zw -i=${INS_WATCOM_ROOT}/h -i=${INS_WATCOM_ROOT}/h/win")
  # Every build type keeps the stack checks (-s would remove them): a
  # function that finds less stack than it needs ends the program with a
  # message instead of writing over the data segment below the stack.
  foreach(type RELEASE RELWITHDEBINFO MINSIZEREL)
    string(REPLACE " -s " " " CMAKE_${lang}_FLAGS_${type}_INIT "${CMAKE_${lang}_FLAGS_${type}_INIT} ")
  endforeach()
  set(CMAKE_${lang}_COMPILER_LAUNCHER ${_ins_tools_env})
  set(CMAKE_${lang}_LINKER_LAUNCHER ${_ins_tools_env})
endmacro()

# The Windows NE format and where its libraries are.
string(APPEND CMAKE_EXE_LINKER_FLAGS_INIT
  " format windows libpath ${INS_WATCOM_ROOT}/lib286 libpath ${INS_WATCOM_ROOT}/lib286/win library windows")
