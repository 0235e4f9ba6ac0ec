# The product author's kit: what `cmake --install` puts under a prefix so that
# a project outside this tree can build installers with
#
#   find_package(INS REQUIRED)
#   ins_add_installer(NAME PRODUCT product.ini)
#
# Under the prefix:
#   bin/spk                      the package tool
#   bin/insfit                   the fit check of a product's texts
#   lib/libins_installer.a       the installer's program around its string
#                                table: every library it links, in one archive
#   include/ins/app/setupstr.h   what a generated string table includes
#   include/ins/base/instance.h  (and what that header includes)
#   lib/cmake/INS/               the package configuration, INS::spk,
#                                INS::insfit and INS::installer,
#                                InsInstaller.cmake and InsPreview.cmake
#   share/man/man1/spk.1
#
# The kit of the Windows build (cmake/mingw-w64.cmake) holds the same, with
# the installer library for Windows, the build machine's spk and insfit from
# the host build, and beside the package configuration the toolchain file
# (mingw-w64.cmake) and what every Windows installer carries (installer.rc.in,
# its manifest and the default icon). A product is configured with
#   -DCMAKE_TOOLCHAIN_FILE=<prefix>/lib/cmake/INS/mingw-w64.cmake
#
# ins_install_kit(STUB <target>) is called once, after every library exists.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# Collects the libraries target links, directly or through others: the ones
# built here into ${ownVar}, everything else (imported targets, plain names)
# into ${externVar}, and the link options they pass on into ${optionsVar}.
function(_ins_kit_walk target ownVar externVar optionsVar)
  set(own ${${ownVar}})
  set(extern ${${externVar}})
  set(options ${${optionsVar}})
  if(target IN_LIST own)
    return()
  endif()
  list(APPEND own ${target})
  set(deps)
  foreach(prop INTERFACE_LINK_LIBRARIES LINK_LIBRARIES)
    get_target_property(items ${target} ${prop})
    if(items)
      list(APPEND deps ${items})
    endif()
  endforeach()
  get_target_property(linkOptions ${target} INTERFACE_LINK_OPTIONS)
  if(linkOptions)
    list(APPEND options ${linkOptions})
  endif()
  list(REMOVE_DUPLICATES deps)
  foreach(dep IN LISTS deps)
    if(dep MATCHES "^\\$<LINK_ONLY:(.*)>$")
      set(dep "${CMAKE_MATCH_1}")
    endif()
    if(TARGET ${dep})
      get_target_property(imported ${dep} IMPORTED)
      get_target_property(aliased ${dep} ALIASED_TARGET)
      if(aliased)
        set(dep ${aliased})
      endif()
      if(imported)
        list(APPEND extern ${dep})
      else()
        set(${ownVar} ${own})
        set(${externVar} ${extern})
        set(${optionsVar} ${options})
        _ins_kit_walk(${dep} ${ownVar} ${externVar} ${optionsVar})
        set(own ${${ownVar}})
        set(extern ${${externVar}})
        set(options ${${optionsVar}})
      endif()
    elseif(NOT dep MATCHES "^\\$<")
      list(APPEND extern ${dep})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES extern)
  list(REMOVE_DUPLICATES options)
  set(${ownVar} ${own} PARENT_SCOPE)
  set(${externVar} ${extern} PARENT_SCOPE)
  set(${optionsVar} ${options} PARENT_SCOPE)
endfunction()

function(ins_install_kit)
  cmake_parse_arguments(K "" "STUB" "" ${ARGN})
  set(own)
  set(extern)
  set(options)
  _ins_kit_walk(${K_STUB} own extern options)

  # One archive of every object the stub needs: a project elsewhere links
  # one library, and no layering of this tree's libraries leaks out.
  set(objects)
  foreach(lib IN LISTS own)
    get_target_property(type ${lib} TYPE)
    if(type STREQUAL "STATIC_LIBRARY" OR type STREQUAL "OBJECT_LIBRARY")
      list(APPEND objects $<TARGET_OBJECTS:${lib}>)
    endif()
  endforeach()
  add_library(ins_installer_kit STATIC ${objects})
  set_target_properties(ins_installer_kit PROPERTIES
    OUTPUT_NAME ins_installer EXPORT_NAME installer)
  target_include_directories(ins_installer_kit INTERFACE
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/ins>)
  target_link_options(ins_installer_kit INTERFACE ${options})
  if(INS_SANITIZE)
    target_link_options(ins_installer_kit INTERFACE -fsanitize=address,undefined)
  endif()

  # The libraries from outside, found again where the kit is used: the
  # pkg-config modules by the prefix they were found with here (its name in
  # lower case), threads through FindThreads.
  set(findDeps "")
  set(pkgConfig OFF)
  set(linkDeps)
  foreach(dep IN LISTS extern)
    if(dep STREQUAL "Threads::Threads")
      string(APPEND findDeps "find_dependency(Threads)\n")
      list(APPEND linkDeps Threads::Threads)
    elseif(dep MATCHES "^PkgConfig::(.+)$")
      string(TOLOWER "${CMAKE_MATCH_1}" module)
      if(NOT pkgConfig)
        string(APPEND findDeps "find_dependency(PkgConfig)\n")
        set(pkgConfig ON)
      endif()
      string(APPEND findDeps "if(NOT TARGET ${dep})\n  pkg_check_modules("
        "${CMAKE_MATCH_1} REQUIRED QUIET IMPORTED_TARGET GLOBAL ${module})\nendif()\n")
      list(APPEND linkDeps ${dep})
    elseif(TARGET ${dep})
      message(FATAL_ERROR "ins_install_kit: the installer links ${dep}, which the kit's "
        "configuration cannot find again; teach cmake/InsKit.cmake about it")
    else()
      list(APPEND linkDeps ${dep})
    endif()
  endforeach()
  target_link_libraries(ins_installer_kit INTERFACE ${linkDeps})
  set(INS_KIT_FIND_DEPENDENCIES "${findDeps}")

  install(TARGETS ins_installer_kit EXPORT INSKit
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
  install(FILES ${PROJECT_SOURCE_DIR}/app/setupstr.h
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/ins/app)
  install(FILES ${PROJECT_SOURCE_DIR}/base/instance.h
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/ins/base)

  set(configDir ${CMAKE_INSTALL_LIBDIR}/cmake/INS)
  set(INS_KIT_WINDOWS OFF)
  if(WIN32)
    # The tools run on the build machine: the host build's, not exported
    # targets of this one; the configuration imports them from bin/.
    set(INS_KIT_WINDOWS ON)
    install(PROGRAMS ${INS_HOST_SPK} ${INS_HOST_INSFIT} DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(FILES ${PROJECT_SOURCE_DIR}/tools/spk/spk.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    install(FILES
      ${PROJECT_SOURCE_DIR}/cmake/mingw-w64.cmake
      ${PROJECT_SOURCE_DIR}/win32/installer.rc.in
      ${PROJECT_SOURCE_DIR}/win32/installer.manifest
      ${PROJECT_SOURCE_DIR}/win32/installer.ico
      DESTINATION ${configDir})
  endif()
  install(EXPORT INSKit NAMESPACE INS:: FILE INSTargets.cmake DESTINATION ${configDir})
  configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/INSConfig.cmake.in
    ${PROJECT_BINARY_DIR}/kit/INSConfig.cmake INSTALL_DESTINATION ${configDir})
  write_basic_package_version_file(${PROJECT_BINARY_DIR}/kit/INSConfigVersion.cmake
    VERSION ${PROJECT_VERSION} COMPATIBILITY SameMinorVersion)
  install(FILES
    ${PROJECT_BINARY_DIR}/kit/INSConfig.cmake
    ${PROJECT_BINARY_DIR}/kit/INSConfigVersion.cmake
    ${PROJECT_SOURCE_DIR}/cmake/InsInstaller.cmake
    ${PROJECT_SOURCE_DIR}/cmake/InsPreview.cmake
    DESTINATION ${configDir})
endfunction()
