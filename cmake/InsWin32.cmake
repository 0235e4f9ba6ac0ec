# The host half of the Windows build. spk and insfit run on the build machine, so a
# host build of this same tree is made in <build>/host as part of the
# Windows build; its spk becomes the imported target spk that
# ins_add_installer runs, and its sample installer is what the comparison
# test runs in our own environment.
include(ExternalProject)

set(INS_HOST_BINARY_DIR ${CMAKE_BINARY_DIR}/host)
set(INS_HOST_SPK ${INS_HOST_BINARY_DIR}/tools/spk/spk)
set(INS_HOST_INSFIT ${INS_HOST_BINARY_DIR}/tools/insfit/insfit)
set(INS_HOST_SAMPLE ${INS_HOST_BINARY_DIR}/products/sample/sample)
set(INS_HOST_LAYOUT ${INS_HOST_BINARY_DIR}/tests/wine/dialog_layout.dir/dialog_layout_program)

ExternalProject_Add(ins_host
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${INS_HOST_BINARY_DIR}
  CMAKE_GENERATOR Ninja
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=RelWithDebInfo -DINS_WERROR=${INS_WERROR}
  BUILD_COMMAND ${CMAKE_COMMAND} --build ${INS_HOST_BINARY_DIR} --target spk insfit sample dialog_layout_program
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${INS_HOST_SPK} ${INS_HOST_INSFIT} ${INS_HOST_SAMPLE} ${INS_HOST_LAYOUT}
  USES_TERMINAL_BUILD ON)

# The host tools ins_add_installer runs: spk, and insfit, the fit check of
# a product's texts (measured in our environment, as everywhere).
foreach(tool spk insfit)
  string(TOUPPER ${tool} upper)
  add_executable(${tool} IMPORTED GLOBAL)
  set_target_properties(${tool} PROPERTIES IMPORTED_LOCATION ${INS_HOST_${upper}})
  add_dependencies(${tool} ins_host)
endforeach()
