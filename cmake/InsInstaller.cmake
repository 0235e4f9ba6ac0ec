# ins_add_installer(NAME PRODUCT <product.ini> [STUB <target>] [DATE <date>]
#                   [OUTPUT_DIR <dir>])
#
# Builds the installer of one product:
#   1. spk strings turns the product file into the scrambled setup-string
#      table (keys seeded from the product file's SHA-256, so the same
#      product file gives the same table on every build);
#   2. the installer program (module INS) is linked from that table and the
#      STUB target, which provides main() and everything else it runs;
#   3. spk create makes the separate package, named by package.file, from
#      every file in the product's files folder (in name order);
#   4. spk attach appends the package and its trailer to the program.
# OUTPUT_DIR (default: <binary dir>/NAME) receives NAME, the self-extracting
# installer, and the separate package beside it. DATE (YYYY-MM-DDTHH:MM:SS)
# gives every entry that date; without it SOURCE_DATE_EPOCH, when set in the
# build's environment, or the files' own times are used.
#
# STUB defaults to the variable INS_INSTALLER_STUB, the installer itself
# (ins_installer: start-up, dialogs, extraction, the Program Manager group,
# and the Program Manager stand-in it runs with). The target NAME builds
# everything; its properties INS_INSTALLER and INS_PACKAGE hold the paths of
# the two files.

set(INS_INSTALLER_STUB ins_installer CACHE STRING
    "Target that provides the installer's program around its string table")
# Builds configured before the installer existed name its retired stand-in.
if(INS_INSTALLER_STUB STREQUAL "ins_installer_stub")
  set(INS_INSTALLER_STUB ins_installer CACHE STRING
      "Target that provides the installer's program around its string table" FORCE)
endif()

# Reads KEY of [SECTION] from a product file into OUT ("" when absent). The
# dialect is that of spk's reader: "key = value", blanks around the value
# dropped, whole-line comments; continuation lines are not needed here.
function(_ins_product_value ini section key out)
  file(READ "${ini}" text)
  # Semicolons and brackets mean something to CMake lists: mask them.
  string(REPLACE ";" "<INS-SC>" text "${text}")
  string(REPLACE "[" "<INS-LB>" text "${text}")
  string(REPLACE "]" "<INS-RB>" text "${text}")
  string(REPLACE "\r" "" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(current "")
  set(value "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^[ \t]*<INS-LB>[ \t]*([^ \t<]+)[ \t]*<INS-RB>[ \t]*$")
      set(current "${CMAKE_MATCH_1}")
    elseif(current STREQUAL section AND line MATCHES "^[ \t]*([^ \t=]+)[ \t]*=[ \t]*(.*)$")
      if(CMAKE_MATCH_1 STREQUAL key)
        string(STRIP "${CMAKE_MATCH_2}" value)
      endif()
    endif()
  endforeach()
  string(REPLACE "<INS-SC>" ";" value "${value}")
  string(REPLACE "<INS-LB>" "[" value "${value}")
  string(REPLACE "<INS-RB>" "]" value "${value}")
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

function(ins_add_installer name)
  cmake_parse_arguments(I "" "PRODUCT;STUB;DATE;OUTPUT_DIR" "" ${ARGN})
  if(NOT I_PRODUCT)
    message(FATAL_ERROR "ins_add_installer(${name}): PRODUCT <product.ini> is required")
  endif()
  if(NOT I_STUB)
    set(I_STUB ${INS_INSTALLER_STUB})
  endif()
  if(NOT I_OUTPUT_DIR)
    set(I_OUTPUT_DIR ${CMAKE_CURRENT_BINARY_DIR}/${name})
  endif()
  get_filename_component(ini "${I_PRODUCT}" ABSOLUTE)
  get_filename_component(productDir "${ini}" DIRECTORY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${ini}")

  _ins_product_value("${ini}" product id id)
  _ins_product_value("${ini}" product files filesDir)
  _ins_product_value("${ini}" strings package.file packageName)
  if(id STREQUAL "" OR filesDir STREQUAL "" OR packageName STREQUAL "")
    message(FATAL_ERROR "${ini}: needs id and files in [product] and package.file in [strings]")
  endif()
  if(packageName MATCHES "[/\\\\:;]")
    message(FATAL_ERROR "${ini}: package.file '${packageName}' is not a plain file name")
  endif()
  if(NOT IS_ABSOLUTE "${filesDir}")
    set(filesDir "${productDir}/${filesDir}")
  endif()
  file(GLOB shipped LIST_DIRECTORIES false CONFIGURE_DEPENDS "${filesDir}/*")
  list(SORT shipped)
  if(NOT shipped)
    message(FATAL_ERROR "${ini}: the files folder ${filesDir} holds no files")
  endif()

  # The keys' seed: the first 60 bits of the product file's SHA-256.
  file(SHA256 "${ini}" hash)
  string(SUBSTRING "${hash}" 0 15 hashHead)
  math(EXPR seed "0x${hashHead}")

  set(work ${CMAKE_CURRENT_BINARY_DIR}/${name}.dir)
  set(table ${work}/setup_strings.cpp)
  set(package ${I_OUTPUT_DIR}/${packageName})
  set(installer ${I_OUTPUT_DIR}/${name}${CMAKE_EXECUTABLE_SUFFIX})
  file(MAKE_DIRECTORY ${work} ${I_OUTPUT_DIR})

  add_custom_command(OUTPUT ${table}
    COMMAND spk strings "${ini}" -o ${table} --seed ${seed}
    DEPENDS spk "${ini}" ${shipped}
    COMMENT "Setup strings of ${name}"
    VERBATIM)

  add_executable(${name}_program ${table})
  target_link_libraries(${name}_program PRIVATE ${I_STUB})
  set_target_properties(${name}_program PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${work})

  set(dateArgs)
  if(I_DATE)
    set(dateArgs --date ${I_DATE})
  endif()
  add_custom_command(OUTPUT ${package}
    COMMAND spk create --id ${id} ${dateArgs} ${package} ${shipped}
    DEPENDS spk ${shipped} "${ini}"
    COMMENT "Package ${packageName} of ${name}"
    VERBATIM)

  add_custom_command(OUTPUT ${installer}
    COMMAND spk attach $<TARGET_FILE:${name}_program> ${package} -o ${installer}
    DEPENDS spk ${name}_program ${package}
    COMMENT "Installer ${name}"
    VERBATIM)

  add_custom_target(${name} ALL DEPENDS ${installer} ${package})
  set_target_properties(${name} PROPERTIES INS_INSTALLER ${installer} INS_PACKAGE ${package})
endfunction()
