# ins_add_test(NAME [UNSTARTED] SOURCES... LIBS...) builds one GoogleTest
# program and registers its tests with CTest. A program that links the
# environment gets a main that starts it (Win16Startup) before the tests run,
# unless UNSTARTED (for tests of what happens before the start).
include(GoogleTest)

# Sets out to TRUE when one of the targets, or what they link, is the
# environment's kernel.
function(_ins_links_environment out)
  set(seen "")
  set(todo ${ARGN})
  while(todo)
    list(POP_FRONT todo lib)
    if(NOT TARGET ${lib} OR lib IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${lib})
    get_target_property(aliased ${lib} ALIASED_TARGET)
    if(aliased)
      set(lib ${aliased})
    endif()
    if(lib STREQUAL "win16_kernel")
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
    get_target_property(type ${lib} TYPE)
    get_target_property(deps ${lib} INTERFACE_LINK_LIBRARIES)
    if(deps)
      list(APPEND todo ${deps})
    endif()
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(deps ${lib} LINK_LIBRARIES)
      if(deps)
        list(APPEND todo ${deps})
      endif()
    endif()
  endwhile()
  set(${out} FALSE PARENT_SCOPE)
endfunction()

function(ins_add_test name)
  cmake_parse_arguments(T "UNSTARTED" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  _ins_links_environment(environment ${T_LIBS})
  if(environment AND NOT T_UNSTARTED)
    set(main win16_test_main)
  else()
    set(main GTest::gtest_main)
  endif()
  target_link_libraries(${name} PRIVATE ${T_LIBS} ${main} GTest::gtest GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  # A parameterised case is named by its name generator's short name (or its
  # index), never by its printed value: ctest pads every result line to the
  # longest name.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
    PROPERTIES ENVIRONMENT "INS_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()
