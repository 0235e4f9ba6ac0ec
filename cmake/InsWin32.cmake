# The host half of the Windows builds (the mingw-w64 one and the 16-bit
# one). spk and insfit run on the build machine, so a host build of this
# same tree is made in <build>/host as part of the cross build; its spk
# becomes the imported target spk that ins_add_installer runs, and its
# sample installer is what the comparison test runs in our own environment.
# nehdr mends and reads the 16-bit installer's module header.
include(ExternalProject)

set(INS_HOST_BINARY_DIR ${CMAKE_BINARY_DIR}/host)
set(INS_HOST_SPK ${INS_HOST_BINARY_DIR}/tools/spk/spk)
set(INS_HOST_INSFIT ${INS_HOST_BINARY_DIR}/tools/insfit/insfit)
set(INS_HOST_SAMPLE ${INS_HOST_BINARY_DIR}/products/sample/sample)
set(INS_HOST_LAYOUT ${INS_HOST_BINARY_DIR}/tests/wine/dialog_layout.dir/dialog_layout_program)
set(INS_HOST_NEHDR ${INS_HOST_BINARY_DIR}/tools/nehdr/nehdr)

ExternalProject_Add(ins_host
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${INS_HOST_BINARY_DIR}
  CMAKE_GENERATOR Ninja
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=RelWithDebInfo -DINS_WERROR=${INS_WERROR}
  BUILD_COMMAND ${CMAKE_COMMAND} --build ${INS_HOST_BINARY_DIR} --target spk insfit nehdr sample dialog_layout_program
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${INS_HOST_SPK} ${INS_HOST_INSFIT} ${INS_HOST_NEHDR} ${INS_HOST_SAMPLE}
    ${INS_HOST_LAYOUT}
  USES_TERMINAL_BUILD ON)

# The host tools ins_add_installer runs: spk, insfit, the fit check of a
# product's texts (measured in our environment, as everywhere), and nehdr.
foreach(tool spk insfit nehdr)
  string(TOUPPER ${tool} upper)
  add_executable(${tool} IMPORTED GLOBAL)
  set_target_properties(${tool} PROPERTIES IMPORTED_LOCATION ${INS_HOST_${upper}})
  add_dependencies(${tool} ins_host)
endforeach()

# ins_add_installer reads product files at configure time with the product
# library's reader; here it has to be built for the build machine, not by
# the cross compiler: from the same sources, again whenever one is newer.
include(${PROJECT_SOURCE_DIR}/tools/product/sources.cmake)
set(INS_PRODUCT_KEYS_READER ${CMAKE_BINARY_DIR}/ins-productkeys/productkeys-host)
set(_ins_reader_stale FALSE)
if(NOT EXISTS ${INS_PRODUCT_KEYS_READER})
  set(_ins_reader_stale TRUE)
endif()
file(GLOB _ins_reader_headers ${INS_PRODUCT_SOURCE_DIR}/*.h)
foreach(source IN LISTS INS_PRODUCT_SOURCES INS_PRODUCT_KEYS_MAIN _ins_reader_headers)
  if(${source} IS_NEWER_THAN ${INS_PRODUCT_KEYS_READER})
    set(_ins_reader_stale TRUE)
  endif()
endforeach()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${INS_PRODUCT_SOURCES} ${INS_PRODUCT_KEYS_MAIN} ${_ins_reader_headers})
if(_ins_reader_stale)
  find_program(INS_HOST_CXX NAMES c++ g++ REQUIRED NO_CMAKE_FIND_ROOT_PATH)
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/ins-productkeys)
  set(includes)
  foreach(dir IN LISTS INS_PRODUCT_INCLUDE_DIRS)
    list(APPEND includes -I${dir})
  endforeach()
  execute_process(
    COMMAND ${INS_HOST_CXX} -std=c++17 -O1 ${includes} ${INS_PRODUCT_SOURCES}
            ${INS_PRODUCT_KEYS_MAIN} -o ${INS_PRODUCT_KEYS_READER}
    RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the product file reader does not compile for the build machine:\n${err}")
  endif()
endif()
