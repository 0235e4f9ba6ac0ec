# win16_graphics_libs: FreeType, fontconfig and libpng, for the gdi (fonts)
# and the display (screenshots).
#
# They are linked from their static archives when the system has them all
# (Debian's -dev packages do): a shared library costs every start of a
# program its mapping, relocations and symbol lookups, and for these (with
# what they use: zlib, brotli, expat) that came to about half a millisecond
# of an installer start-up of a few milliseconds. Without every archive, or
# with WIN16_STATIC_GRAPHICS_LIBS off, the shared libraries are linked.
#
# Everything that uses these libraries links this target (and only it), so
# that a program never holds two copies of one of them.
option(WIN16_STATIC_GRAPHICS_LIBS
  "Link FreeType, fontconfig and libpng from their static archives when they are installed" ON)

pkg_check_modules(WIN16_GRAPHICS REQUIRED freetype2 fontconfig libpng)

add_library(win16_graphics_libs INTERFACE)
target_include_directories(win16_graphics_libs SYSTEM INTERFACE ${WIN16_GRAPHICS_INCLUDE_DIRS})
target_compile_options(win16_graphics_libs INTERFACE ${WIN16_GRAPHICS_CFLAGS_OTHER})

set(_archives)
set(_complete ${WIN16_STATIC_GRAPHICS_LIBS})
if(_complete)
  # pkg-config --static lists every library in link order, some more than
  # once: each is kept where it comes last, after everything that uses it.
  # Every one but the C library's own (libm, libdl, libpthread, librt) must
  # be there as an archive.
  set(_libs ${WIN16_GRAPHICS_STATIC_LIBRARIES})
  list(REVERSE _libs)
  list(REMOVE_DUPLICATES _libs)
  list(REVERSE _libs)
  foreach(lib IN LISTS _libs)
    if(lib MATCHES "^(m|dl|pthread|rt|c)$")
      list(APPEND _archives ${lib})
      continue()
    endif()
    find_library(WIN16_ARCHIVE_${lib} NAMES lib${lib}.a
      HINTS ${WIN16_GRAPHICS_STATIC_LIBRARY_DIRS} NO_CACHE)
    if(NOT WIN16_ARCHIVE_${lib})
      message(STATUS "win16: no static lib${lib}; FreeType, fontconfig and libpng are linked shared")
      set(_complete OFF)
      break()
    endif()
    # Named, not by path, so that the installer kit links the archives
    # wherever the system that uses it keeps them.
    list(APPEND _archives "-l:lib${lib}.a")
  endforeach()
endif()

if(_complete)
  message(STATUS "win16: FreeType, fontconfig and libpng linked from their static archives")
  target_link_libraries(win16_graphics_libs INTERFACE ${_archives})
  set(_dirs ${WIN16_GRAPHICS_STATIC_LIBRARY_DIRS})
else()
  if(NOT WIN16_STATIC_GRAPHICS_LIBS)
    message(STATUS "win16: FreeType, fontconfig and libpng linked shared (WIN16_STATIC_GRAPHICS_LIBS is off)")
  endif()
  target_link_libraries(win16_graphics_libs INTERFACE ${WIN16_GRAPHICS_LIBRARIES})
  set(_dirs ${WIN16_GRAPHICS_LIBRARY_DIRS})
endif()
# Folders pkg-config names beyond the linker's own.
foreach(dir IN LISTS _dirs)
  if(NOT dir IN_LIST CMAKE_CXX_IMPLICIT_LINK_DIRECTORIES)
    target_link_directories(win16_graphics_libs INTERFACE ${dir})
  endif()
endforeach()
