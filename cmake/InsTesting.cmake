# ins_add_test(NAME SOURCES... LIBS...) builds one GoogleTest program and
# registers its tests with CTest.
include(GoogleTest)

function(ins_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "INS_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()
