# ins_add_installer(NAME PRODUCT <product.ini> [STUB <target>] [DATE <date>]
#                   [OUTPUT_DIR <dir>])
#
# Builds the installer of one product:
#   1. spk strings turns the product file into the scrambled setup-string
#      table (keys seeded from the product file's SHA-256, so the same
#      product file gives the same table on every build);
#   2. insfit checks that every text fits where the installer shows it, and
#      the installer program (module INS) is linked from the table and the
#      STUB target, which provides main() and everything else it runs;
#   3. spk create makes the separate package, named by package.file, from
#      the product's shipped files as the product reader lists them (every
#      file of the files folder, in name order; a subfolder, a dot-file, case
#      twins or a name that is not 8.3 stop the configuring with its name);
#   4. the program is stripped, its debug information kept in NAME.debug;
#   5. spk attach appends the package and its trailer to the stripped program
#      (a Windows program gets its PE checksum there, ready to be signed).
# A Windows installer carries no time stamp, so the same tree gives the same
# bytes on every build.
# OUTPUT_DIR (default: <binary dir>/NAME) receives NAME, the self-extracting
# installer, NAME.debug and the separate package beside it. DATE (YYYY-MM-DDTHH:MM:SS)
# gives every entry that date; without it SOURCE_DATE_EPOCH, when set in the
# build's environment, or the files' own times are used.
#
# STUB defaults to the variable INS_INSTALLER_STUB, the installer itself
# (ins_installer: start-up, dialogs, extraction, the Program Manager group,
# and the Program Manager stand-in it runs with). The target NAME builds
# everything; its properties INS_INSTALLER, INS_PACKAGE, INS_PROGRAM (the
# stripped program that was attached) and INS_DEBUG hold the files' paths,
# INS_SHIPPED the files the package ships, in its order.
# The target NAME_preview renders the installer's screens to PNG files in
# OUTPUT_DIR/preview; NAME_preview_unchecked renders them without the fit
# check, in OUTPUT_DIR/preview-unchecked.
#
# In this tree spk is the target spk; a project that found the installed kit
# (find_package(INS)) gets INS::spk and INS::installer instead.

set(_INS_CMAKE_DIR ${CMAKE_CURRENT_LIST_DIR})

set(INS_INSTALLER_STUB ins_installer CACHE STRING
    "Target that provides the installer's program around its string table")
# Builds configured before the installer existed name its retired stand-in.
if(INS_INSTALLER_STUB STREQUAL "ins_installer_stub")
  set(INS_INSTALLER_STUB ins_installer CACHE STRING
      "Target that provides the installer's program around its string table" FORCE)
endif()

# Where this file lies in a source tree: there the product library's reader
# can be compiled before spk itself is built.
set(_INS_TREE_DIR "${CMAKE_CURRENT_LIST_DIR}/..")

# Reads the product file's identifier, files folder (absolute), package file
# name and shipped files (absolute, in package order) into the four
# variables, through the product library's reader, so that the build reads a
# product file exactly as spk does, with the same checks and messages: with
# an installed kit the installed spk (spk strings --keys), in this tree that
# reader compiled alone, once per configuration, since spk is not built yet.
function(_ins_product_keys ini idOut filesOut packageOut shippedOut)
  set(reader "")
  set(args strings "${ini}" --keys)
  if(TARGET "${INS_SPK}")
    get_target_property(imported ${INS_SPK} IMPORTED)
    if(imported)
      get_target_property(reader ${INS_SPK} LOCATION)
    endif()
  endif()
  # A cross build names a reader built for the build machine (InsWin32.cmake).
  if(NOT reader AND INS_PRODUCT_KEYS_READER)
    set(reader ${INS_PRODUCT_KEYS_READER})
    set(args "${ini}")
  endif()
  if(NOT reader)
    set(reader ${CMAKE_BINARY_DIR}/ins-productkeys/productkeys)
    get_property(ready GLOBAL PROPERTY _INS_PRODUCT_KEYS_READY)
    if(NOT ready)
      include(${_INS_TREE_DIR}/tools/product/sources.cmake)
      try_compile(built ${CMAKE_BINARY_DIR}/ins-productkeys/build
        SOURCES ${INS_PRODUCT_SOURCES} ${INS_PRODUCT_KEYS_MAIN}
        CMAKE_FLAGS "-DINCLUDE_DIRECTORIES=${INS_PRODUCT_INCLUDE_DIRS}"
        CXX_STANDARD 17
        COPY_FILE ${reader}
        OUTPUT_VARIABLE log)
      if(NOT built)
        message(FATAL_ERROR "ins_add_installer: the product file reader does not compile:\n${log}")
      endif()
      set_property(GLOBAL PROPERTY _INS_PRODUCT_KEYS_READY TRUE)
    endif()
    set(args "${ini}")
  endif()
  execute_process(COMMAND ${reader} ${args} OUTPUT_VARIABLE out ERROR_VARIABLE err
    RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    string(STRIP "${err}" err)
    message(FATAL_ERROR "${err}")
  endif()
  foreach(pair "id;${idOut}" "files;${filesOut}" "package.file;${packageOut}")
    list(GET pair 0 key)
    list(GET pair 1 var)
    string(REGEX MATCH "(^|\n)${key}=([^\n]*)" found "${out}")
    set(${var} "${CMAKE_MATCH_2}" PARENT_SCOPE)
  endforeach()
  set(shipped)
  string(REGEX MATCHALL "(^|\n)file=[^\n]*" lines "${out}")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^\n?file=" "" file "${line}")
    list(APPEND shipped "${file}")
  endforeach()
  set(${shippedOut} "${shipped}" PARENT_SCOPE)
endfunction()

function(ins_add_installer name)
  cmake_parse_arguments(I "" "PRODUCT;STUB;DATE;OUTPUT_DIR" "" ${ARGN})
  if(NOT I_PRODUCT)
    message(FATAL_ERROR "ins_add_installer(${name}): PRODUCT <product.ini> is required")
  endif()
  if(NOT I_STUB)
    set(I_STUB ${INS_INSTALLER_STUB})
  endif()
  set(spk ${INS_SPK})
  if(NOT spk)
    set(spk spk)
  endif()
  set(insfit ${INS_INSFIT})
  if(NOT insfit)
    set(insfit insfit)
  endif()
  if(NOT I_OUTPUT_DIR)
    set(I_OUTPUT_DIR ${CMAKE_CURRENT_BINARY_DIR}/${name})
  endif()
  get_filename_component(ini "${I_PRODUCT}" ABSOLUTE)
  get_filename_component(productDir "${ini}" DIRECTORY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${ini}")

  # The reader checks the three keys and lists the shipped files by the
  # product library's one rule (a subfolder, a dot-file, case twins or a name
  # that is not 8.3 is an error that names it). A file added to or removed
  # from the folder changes the folder, which makes the build configure
  # again; a file that changes is a dependency of every step below.
  _ins_product_keys("${ini}" id filesDir packageName shipped)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${filesDir}")

  # The keys' seed: the first 60 bits of the product file's SHA-256.
  file(SHA256 "${ini}" hash)
  string(SUBSTRING "${hash}" 0 15 hashHead)
  math(EXPR seed "0x${hashHead}")

  set(work ${CMAKE_CURRENT_BINARY_DIR}/${name}.dir)
  set(table ${work}/setup_strings.cpp)
  set(package ${I_OUTPUT_DIR}/${packageName})
  set(installer ${I_OUTPUT_DIR}/${name}${CMAKE_EXECUTABLE_SUFFIX})
  if(INS_WIN16NE)
    # A DOS file name, spelt as DOS spells it.
    string(TOUPPER "${name}${CMAKE_EXECUTABLE_SUFFIX}" dosName)
    set(installer ${I_OUTPUT_DIR}/${dosName})
  endif()
  file(MAKE_DIRECTORY ${work} ${I_OUTPUT_DIR})

  # A Windows program also gets the product's resources: its version
  # information and its icon ([windows]).
  # Both are compiled in one script with what every installer carries (the
  # manifest and the default icon), so that a product with no resources of
  # its own still gives windres resources to compile.
  set(resources)
  set(rcArgs)
  set(allResources)
  if(WIN32)
    set(resources ${work}/resources.rc)
    set(rcArgs --rc ${resources})
    get_property(installerRc GLOBAL PROPERTY INS_WIN32_RC)
    get_property(installerRcDepends GLOBAL PROPERTY INS_WIN32_RC_DEPENDS)
    if(NOT installerRc)
      message(FATAL_ERROR "ins_add_installer(${name}): the installer's resource script is not "
        "known (INS_WIN32_RC); the installer's folders, or find_package(INS), come first")
    endif()
    set(allResources ${work}/installer.rc)
    file(CONFIGURE OUTPUT ${allResources} CONTENT
      "// The resources of ${name}: every installer's, then the product's.\n#include \"${installerRc}\"\n#include \"${resources}\"\n")
    set_source_files_properties(${allResources} PROPERTIES
      OBJECT_DEPENDS "${resources};${installerRc};${installerRcDepends}")
  endif()
  add_custom_command(OUTPUT ${table} ${resources}
    COMMAND ${spk} strings "${ini}" -o ${table} --seed ${seed} ${rcArgs}
    DEPENDS ${spk} "${ini}" ${shipped}
    COMMENT "Setup strings of ${name}"
    VERBATIM)

  # The fit check: every text measured where the installer shows it, with
  # its own windows and fonts at 640 x 480. A text that does not fit fails
  # the build with a message that says by how much.
  # It also writes the preview's scripts (below) from the product's texts.
  set(fitStamp ${work}/fit.stamp)
  set(previewScripts ${work}/preview)
  add_custom_command(OUTPUT ${fitStamp}
    COMMAND ${insfit} --no-warnings --scripts ${previewScripts} "${ini}"
    COMMAND ${CMAKE_COMMAND} -E touch ${fitStamp}
    DEPENDS ${insfit} "${ini}" ${shipped}
    COMMENT "Fit check of ${name}'s texts"
    VERBATIM)

  add_executable(${name}_program ${table} ${allResources} ${fitStamp})
  target_link_libraries(${name}_program PRIVATE ${I_STUB})
  set_target_properties(${name}_program PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${work})

  set(dateArgs)
  if(I_DATE)
    set(dateArgs --date ${I_DATE})
  endif()
  add_custom_command(OUTPUT ${package}
    COMMAND ${spk} create --id ${id} ${dateArgs} ${package} ${shipped}
    DEPENDS ${spk} ${shipped} "${ini}"
    COMMENT "Package ${packageName} of ${name}"
    VERBATIM)

  _ins_strip_program(${name}_program ${work}/program ${I_OUTPUT_DIR}/${name}.debug stripped)

  add_custom_command(OUTPUT ${installer}
    COMMAND ${spk} attach ${stripped} ${package} -o ${installer}
    DEPENDS ${spk} ${stripped} ${package}
    COMMENT "Installer ${name}"
    VERBATIM)

  add_custom_target(${name} ALL DEPENDS ${installer} ${package})

  # NAME_preview: the installer's screens as PNG files in OUTPUT_DIR/preview
  # (prompt, copying, done, and the messages mkdir, open and extract).
  set(spkFile ${spk})
  if(TARGET ${spk})
    set(spkFile $<TARGET_FILE:${spk}>)
  endif()
  add_custom_target(${name}_preview
    COMMAND ${CMAKE_COMMAND} -DINSTALLER=${installer} -DPROGRAM=${stripped}
      -DPACKAGE=${package} -DSCRIPTS=${previewScripts} -DOUT=${I_OUTPUT_DIR}/preview
      -DSPK=${spkFile} -P ${_INS_CMAKE_DIR}/InsPreview.cmake
    DEPENDS ${installer} ${package} ${fitStamp}
    COMMENT "Preview of ${name}'s screens in ${I_OUTPUT_DIR}/preview"
    VERBATIM)
  add_dependencies(${name}_preview ${name})
  set_target_properties(${name} PROPERTIES INS_SHIPPED "${shipped}")

  # NAME_preview_unchecked: the same pictures, in OUTPUT_DIR/preview-unchecked,
  # from a program built without the fit check, so that the author of texts
  # that do not fit yet sees how they are cut; the check's report is shown
  # as a warning. NAME itself still fails on them. Not part of ALL.
  if(NOT CMAKE_CROSSCOMPILING)
    set(unchecked ${work}/unchecked)
    add_executable(${name}_program_unchecked EXCLUDE_FROM_ALL ${table} ${allResources})
    target_link_libraries(${name}_program_unchecked PRIVATE ${I_STUB})
    set_target_properties(${name}_program_unchecked PROPERTIES
      RUNTIME_OUTPUT_DIRECTORY ${unchecked} OUTPUT_NAME program)
    add_custom_command(OUTPUT ${unchecked}/${name}
      COMMAND ${spk} attach $<TARGET_FILE:${name}_program_unchecked> ${package}
        -o ${unchecked}/${name}
      DEPENDS ${spk} ${name}_program_unchecked ${package}
      COMMENT "Installer ${name} without the fit check"
      VERBATIM)
    set(insfitFile ${insfit})
    if(TARGET ${insfit})
      set(insfitFile $<TARGET_FILE:${insfit}>)
    endif()
    add_custom_target(${name}_preview_unchecked
      COMMAND ${CMAKE_COMMAND} -DINSTALLER=${unchecked}/${name}
        -DPROGRAM=$<TARGET_FILE:${name}_program_unchecked> -DPACKAGE=${package}
        -DSCRIPTS=${unchecked}/scripts -DINSFIT=${insfitFile} -DPRODUCT=${ini}
        -DOUT=${I_OUTPUT_DIR}/preview-unchecked -DSPK=${spkFile}
        -P ${_INS_CMAKE_DIR}/InsPreview.cmake
      DEPENDS ${unchecked}/${name} ${package} ${insfit} "${ini}"
      COMMENT "Preview of ${name}'s screens without the fit check in ${I_OUTPUT_DIR}/preview-unchecked"
      VERBATIM)
  endif()
  set_target_properties(${name} PROPERTIES INS_INSTALLER ${installer} INS_PACKAGE ${package}
    INS_PROGRAM ${stripped} INS_DEBUG ${I_OUTPUT_DIR}/${name}.debug
    INS_PREVIEW_SCRIPTS ${previewScripts})
endfunction()

# Writes the program target's file without symbols or debug information to
# stripped, its debug information to debug, and a link from the one to the
# other (a debugger finds debug beside the program). Sets out to the file
# that is attached: the stripped one, or the program itself when the
# toolchain has no objcopy.
function(_ins_strip_program target stripped debug out)
  if(INS_WIN16NE)
    # The 16-bit program carries no debug information. Its linker writes the
    # module description in upper case; nehdr gives it its spelling.
    add_custom_command(OUTPUT ${stripped}.exe
      COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${target}> ${stripped}.exe
      COMMAND nehdr set-description ${stripped}.exe "Windows Application"
      DEPENDS ${target} nehdr
      COMMENT "Module description of ${target}"
      VERBATIM)
    set(${out} ${stripped}.exe PARENT_SCOPE)
    return()
  endif()
  if(NOT CMAKE_OBJCOPY)
    message(STATUS "ins_add_installer: no objcopy; ${target} is attached unstripped")
    set(${out} $<TARGET_FILE:${target}> PARENT_SCOPE)
    return()
  endif()
  # objcopy stamps a Windows program it writes with the time unless
  # SOURCE_DATE_EPOCH gives one: 0, as the linker leaves it, so that the
  # program, its debug file and the debug link's CRC are the same bytes on
  # every build.
  set(objcopy ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=0 ${CMAKE_OBJCOPY})
  add_custom_command(OUTPUT ${stripped} ${debug}
    COMMAND ${objcopy} --only-keep-debug $<TARGET_FILE:${target}> ${debug}
    COMMAND ${objcopy} --strip-all --add-gnu-debuglink=${debug}
      $<TARGET_FILE:${target}> ${stripped}
    DEPENDS ${target}
    COMMENT "Stripping ${target}, its debug information kept in ${debug}"
    VERBATIM)
  set(${out} ${stripped} PARENT_SCOPE)
endfunction()
