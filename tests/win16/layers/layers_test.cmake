# The layers of the environment point one way: compiled with the include
# folders of each library, a header of the library's own layer or of a
# layer below it is found, and a header of any other layer is not.
#   cmake -DCXX=... -DTABLE=... -DINCLUDE=... -DWORK=... -P layers_test.cmake
cmake_minimum_required(VERSION 3.25)

foreach(var CXX TABLE INCLUDE WORK)
  if(NOT ${var})
    message(FATAL_ERROR "layers_test: ${var} is not set")
  endif()
endforeach()

# One header of each layer that has headers (the host has none).
set(headers
  dos dos/dosstate.h
  kernel kernel/handles.h
  gdi gdi/region.h
  user user/nonclient.h
  display display/cursor.h
  shell shell/progman.h)

# The layers from the bottom up: each may see only layers before it.
set(order dos kernel gdi user display shell host)

file(MAKE_DIRECTORY ${WORK})
file(STRINGS ${TABLE} rows)
set(failures "")
foreach(row IN LISTS rows)
  string(REPLACE "|" ";" fields "${row}")
  list(GET fields 0 layer)
  list(GET fields 1 dir)
  list(GET fields 2 sees)
  separate_arguments(sees)
  list(FIND order ${layer} rank)
  if(rank LESS 0)
    string(APPEND failures "${layer} is not one of the layers: ${order}\n")
  endif()
  foreach(seen IN LISTS sees)
    list(FIND order ${seen} seenRank)
    if(NOT seenRank LESS rank)
      string(APPEND failures "${layer} sees ${seen}, which is not below it\n")
    endif()
  endforeach()
  set(pairs ${headers})
  while(pairs)
    list(POP_FRONT pairs other header)
    set(probe ${WORK}/${layer}_includes_${other}.cpp)
    file(WRITE ${probe} "#include \"${header}\"\n")
    execute_process(COMMAND ${CXX} -std=c++20 -fsyntax-only -I${dir} -I${INCLUDE} ${probe}
      RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET)
    if(other STREQUAL layer OR other IN_LIST sees)
      if(NOT rc EQUAL 0)
        string(APPEND failures "${layer} cannot include ${header}, of a layer it sees:\n${err}\n")
      endif()
    elseif(rc EQUAL 0)
      string(APPEND failures "${layer} can include ${header}, of a layer it must not see\n")
    elseif(NOT err MATCHES "${header}: No such file|'${header}' file not found")
      string(APPEND failures "${layer} including ${header} failed, but not for want of the file:\n${err}\n")
    endif()
  endwhile()
endforeach()
if(failures)
  message(FATAL_ERROR "layers_test:\n${failures}")
endif()
list(LENGTH rows n)
message(STATUS "layers_test: ${n} layers, each sees only itself and the layers below it")
