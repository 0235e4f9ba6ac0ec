# The product library's sources, for its own target and for the two builds
# of the configure-time reader (cmake/InsInstaller.cmake compiles them with
# try_compile, cmake/InsWin32.cmake for the build machine). They need the
# C++ library only, and the tree's root and win16/include to include from.
set(INS_PRODUCT_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR})
get_filename_component(INS_PRODUCT_TREE_DIR ${CMAKE_CURRENT_LIST_DIR}/../.. ABSOLUTE)
set(INS_PRODUCT_SOURCES
  ${INS_PRODUCT_SOURCE_DIR}/cp1252.cpp
  ${INS_PRODUCT_SOURCE_DIR}/ini.cpp
  ${INS_PRODUCT_SOURCE_DIR}/names.cpp
  ${INS_PRODUCT_SOURCE_DIR}/product.cpp
  ${INS_PRODUCT_SOURCE_DIR}/roles.cpp
  ${INS_PRODUCT_SOURCE_DIR}/shipped.cpp
  ${INS_PRODUCT_TREE_DIR}/win16/dos/dosnames.cpp)
set(INS_PRODUCT_INCLUDE_DIRS ${INS_PRODUCT_TREE_DIR} ${INS_PRODUCT_TREE_DIR}/win16/include)
set(INS_PRODUCT_KEYS_MAIN ${INS_PRODUCT_SOURCE_DIR}/keys_main.cpp)
