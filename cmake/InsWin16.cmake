# The 16-bit build, included by the top-level CMakeLists.txt when the
# toolchain file cmake/open-watcom-win16.cmake is in use.

option(INS_WERROR "Treat warnings as errors" ON)
enable_testing()

# The tests the 16-bit build runs (tests/win16ne); without the toolchain
# each one reports itself skipped.
set(INS_WIN16NE_TESTS win16.nehdr win16.spk win16.prefix win16.install win16.separate
    win16.nopackage win16.damaged win16.baddest win16.compare win16.ownfiles win16.twocopies
    win16.cleanup)

if(INS_WIN16NE_MISSING)
  message(STATUS "The 16-bit build is skipped: ${INS_WIN16NE_MISSING}. "
    "Build or unpack Open Watcom v2 and point WATCOM at it (see README.md).")
  foreach(test IN LISTS INS_WIN16NE_TESTS)
    add_test(NAME ${test} COMMAND sh -c "echo 'SKIPPED: ${INS_WIN16NE_MISSING}'; exit 77")
    set_tests_properties(${test} PROPERTIES SKIP_RETURN_CODE 77)
  endforeach()
  return()
endif()

# The installer's sources in the C++ that Open Watcom's compiler takes
# (nullptr and static_assert of C++11 among it), every warning on. A check
# against 65535 that the 32- and 64-bit builds need is always false where
# unsigned is 16 bits (warning 690), and stays.
add_compile_options(-zq -zastd=c++0x -w4 -wcd=690 -os -d0)
if(INS_WERROR)
  add_compile_options(-we)
endif()

# spk, insfit and nehdr from a host build of this tree (build-win16/host).
include(InsWin32)

add_subdirectory(win16ne)
add_subdirectory(base)
add_subdirectory(package)
add_subdirectory(dlgkit)
add_subdirectory(app)
add_subdirectory(progman)
add_subdirectory(products)
add_subdirectory(tests/win16ne)
add_subdirectory(bench/win16)
