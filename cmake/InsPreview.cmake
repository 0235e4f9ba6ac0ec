# Renders an installer's screens to PNG files: runs it headless four times
# with the scripts insfit wrote from the product file, each of which waits
# for a screen's own text before it takes its picture (so a picture without
# its text fails the run):
#   prompt.png, copying.png, done.png   a whole installation
#   mkdir.png     a destination that cannot be created (a drive not there)
#   open.png      the program without its package (message.open)
#   extract.png   the program beside a package made for another product
#
#   cmake -DINSTALLER=... -DPROGRAM=... -DPACKAGE=... -DSCRIPTS=... -DOUT=...
#         -DSPK=... [-DINSFIT=... -DPRODUCT=...] -P InsPreview.cmake
# PROGRAM is the program without a package, PACKAGE the separate package.
# With INSFIT and PRODUCT, insfit writes the scripts into SCRIPTS first and
# texts that do not fit are reported as a warning, not as a failure: the
# pictures then show how they are cut.
foreach(var INSTALLER PROGRAM PACKAGE SCRIPTS OUT SPK)
  if(NOT ${var})
    message(FATAL_ERROR "InsPreview: ${var} is not set")
  endif()
endforeach()

file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

if(INSFIT)
  execute_process(COMMAND ${INSFIT} --no-warnings --scripts ${SCRIPTS} ${PRODUCT}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(rc EQUAL 1)
    message(WARNING "InsPreview: texts that do not fit (the pictures show them cut):\n${out}${err}")
  elseif(NOT rc EQUAL 0)
    message(FATAL_ERROR "InsPreview: the scripts cannot be written (${rc}):\n${out}${err}")
  endif()
endif()
get_filename_component(packageName ${PACKAGE} NAME)

# Runs program headless in OUT with script, drive C: fresh in work.
function(preview_run what program script work)
  file(REMOVE_RECURSE ${work}/c)
  file(MAKE_DIRECTORY ${work}/c)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env WIN16_DISPLAY=headless WIN16_SCREEN=640x480
      WIN16_SCRIPT=${SCRIPTS}/${script} WIN16_DRIVE_C=${work}/c ${program}
    WORKING_DIRECTORY ${OUT}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "InsPreview: ${what}: the installer ended with ${rc}:\n${out}${err}")
  endif()
endfunction()

preview_run("the installation" ${INSTALLER} install.script ${OUT}/run)
preview_run("the destination error" ${INSTALLER} mkdir.script ${OUT}/run)

# The program alone: it finds no package of its own and none beside it.
file(MAKE_DIRECTORY ${OUT}/alone)
file(COPY_FILE ${PROGRAM} ${OUT}/alone/SETUP)
file(CHMOD ${OUT}/alone/SETUP PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
preview_run("the package error" ${OUT}/alone/SETUP open.script ${OUT}/alone)

# Beside a package the installer refuses: one made for another product.
file(MAKE_DIRECTORY ${OUT}/damaged)
file(COPY_FILE ${PROGRAM} ${OUT}/damaged/SETUP)
file(CHMOD ${OUT}/damaged/SETUP PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
file(WRITE ${OUT}/damaged/OTHER.TXT "another product's file\n")
execute_process(COMMAND ${SPK} create --id OTHERPRODCT ${OUT}/damaged/${packageName}
    ${OUT}/damaged/OTHER.TXT
  RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "InsPreview: cannot make a foreign package: ${err}")
endif()
preview_run("the damaged package" ${OUT}/damaged/SETUP extract.script ${OUT}/damaged)

file(REMOVE_RECURSE ${OUT}/run ${OUT}/alone ${OUT}/damaged)
message(STATUS "InsPreview: the screens are in ${OUT}")
