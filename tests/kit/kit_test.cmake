# The product author's road outside the tree: install the kit from this build
# under a fresh prefix, copy a small product to a folder of its own, configure
# and build it there with find_package(INS), and run its installer headless.
#   cmake -DBUILD_DIR=... -DPRODUCT_DIR=... -DWORK=... -DGENERATOR=... -P kit_test.cmake
# For the kit of a Windows build, -DTRIPLET=<mingw-w64 triplet> configures
# the product with the kit's toolchain file and no build type (a Release
# build), and -DKEEP=<dir> receives the installer, which the Wine tests run;
# the preview, which runs the installer in our environment, is left out.
foreach(var BUILD_DIR PRODUCT_DIR WORK GENERATOR)
  if(NOT ${var})
    message(FATAL_ERROR "kit_test: ${var} is not set")
  endif()
endforeach()

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "kit_test: ${what} failed (${rc}):\n${out}\n${err}")
  endif()
endfunction()

file(REMOVE_RECURSE ${WORK})
set(prefix ${WORK}/prefix)
set(project ${WORK}/heron)
run("installing the kit" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
file(COPY ${PRODUCT_DIR}/ DESTINATION ${project})
set(configure -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_BUILD_TYPE=Release)
set(suffix "")
if(TRIPLET)
  set(configure -DCMAKE_PREFIX_PATH=${prefix} -DINS_MINGW_TRIPLET=${TRIPLET}
    -DCMAKE_TOOLCHAIN_FILE=${prefix}/lib/cmake/INS/mingw-w64.cmake)
  set(suffix .exe)
endif()
run("configuring the product" ${CMAKE_COMMAND} -S ${project} -B ${project}/build -G ${GENERATOR}
    ${configure})
run("building the product" ${CMAKE_COMMAND} --build ${project}/build)

set(installer ${project}/build/heron/heron${suffix})
foreach(file ${installer} ${project}/build/heron/HERON.PKG ${project}/build/heron/heron.debug)
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "kit_test: the build made no ${file}")
  endif()
endforeach()
run("listing the installer" ${prefix}/bin/spk test --id HERONKIT001 ${installer})

if(TRIPLET)
  # A Windows program, optimised, with the kit's manifest.
  file(READ ${project}/build/CMakeCache.txt cache)
  if(NOT cache MATCHES "CMAKE_BUILD_TYPE:STRING=Release")
    message(FATAL_ERROR "kit_test: the product's build without a build type is not Release")
  endif()
  file(READ ${installer} head LIMIT 2 HEX)
  file(STRINGS ${installer} manifest REGEX "requestedExecutionLevel")
  if(NOT head STREQUAL "4d5a" OR NOT manifest MATCHES "asInvoker")
    message(FATAL_ERROR "kit_test: ${installer} is no Windows program with the kit's manifest")
  endif()
  file(REMOVE_RECURSE ${KEEP})
  file(COPY ${installer} DESTINATION ${KEEP})
else()
  file(MAKE_DIRECTORY ${WORK}/c)
  run("running the installer" ${CMAKE_COMMAND} -E env WIN16_DISPLAY=headless
      WIN16_SCRIPT=${project}/install.script WIN16_DRIVE_C=${WORK}/c WIN16_SHELL=none ${installer})
  foreach(name HERON.TXT README.TXT)
    file(READ ${PRODUCT_DIR}/files/${name} want)
    if(NOT EXISTS ${WORK}/c/HERON/${name})
      message(FATAL_ERROR "kit_test: the installer did not install C:\\HERON\\${name}")
    endif()
    file(READ ${WORK}/c/HERON/${name} got)
    if(NOT got STREQUAL want)
      message(FATAL_ERROR "kit_test: C:\\HERON\\${name} differs from the product's file")
    endif()
  endforeach()

  # The preview renders the product's screens from the kit as well.
  run("rendering the preview" ${CMAKE_COMMAND} --build ${project}/build --target heron_preview)
  foreach(picture prompt copying done mkdir open extract)
    if(NOT EXISTS ${project}/build/heron/preview/${picture}.png)
      message(FATAL_ERROR "kit_test: the preview made no ${picture}.png")
    endif()
  endforeach()
endif()

# The fit check runs in the product's build: a prompt too long for its line
# fails it, naming the key.
file(READ ${project}/product.ini ini)
string(REPLACE "prompt = Install Heron Draw to:"
  "prompt = Choose the directory into which Setup should copy the files of Heron Draw 1.0 now:"
  ini "${ini}")
file(WRITE ${project}/product.ini "${ini}")
execute_process(COMMAND ${CMAKE_COMMAND} --build ${project}/build
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc EQUAL 0 OR NOT "${out}${err}" MATCHES "product.ini:[0-9]+: prompt: [0-9]+ characters take")
  message(FATAL_ERROR "kit_test: a prompt too long for its line was not refused:\n${out}\n${err}")
endif()
if(NOT TRIPLET)
  # Its screens can still be seen, with the check's report as a warning.
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${project}/build --target heron_preview_unchecked
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REGEX REPLACE "[ \n]+" " " flat "${out}${err}")
  if(NOT rc EQUAL 0 OR NOT flat MATCHES "do not fit.*product.ini:[0-9]+: prompt: [0-9]+ characters take")
    message(FATAL_ERROR "kit_test: the unchecked preview failed or hid the report (${rc}):\n${out}\n${err}")
  endif()
  foreach(picture prompt copying done mkdir open extract)
    if(NOT EXISTS ${project}/build/heron/preview-unchecked/${picture}.png)
      message(FATAL_ERROR "kit_test: the unchecked preview made no ${picture}.png")
    endif()
  endforeach()
  # The product's own target still fails on it.
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${project}/build --target heron
    RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
  if(rc EQUAL 0)
    message(FATAL_ERROR "kit_test: after the unchecked preview the product's build passed")
  endif()
endif()

# What the build refuses in a product's files folder, each named: a
# subfolder (a package is flat) and a folder that is not there.
function(expect_refusal what edit want)
  set(broken ${WORK}/broken)
  file(REMOVE_RECURSE ${broken})
  file(COPY ${PRODUCT_DIR}/ DESTINATION ${broken})
  cmake_language(CALL ${edit} ${broken})
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${broken} -B ${broken}/build -G ${GENERATOR}
      ${configure}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REPLACE "\n" " " flat "${err}")
  string(REGEX REPLACE "  +" " " flat "${flat}")
  if(rc EQUAL 0 OR NOT flat MATCHES "${want}")
    message(FATAL_ERROR "kit_test: ${what}: configuring gave ${rc} and not '${want}':\n${err}")
  endif()
endfunction()
function(add_subfolder dir)
  file(WRITE ${dir}/files/EXTRAS/MORE.TXT "more\n")
endfunction()
function(name_missing_folder dir)
  file(READ ${dir}/product.ini ini)
  string(REPLACE "files = files" "files = missing" ini "${ini}")
  file(WRITE ${dir}/product.ini "${ini}")
endfunction()
expect_refusal("a subfolder" add_subfolder "files/EXTRAS: a subfolder; a package is one flat folder")
expect_refusal("a missing folder" name_missing_folder "the folder .*/missing does not exist")

file(REMOVE_RECURSE ${WORK})
