# Writes the package's metainfo file with the values a test passes:
#   cmake -DOUT=<file> -DLAUNCHER_...=<value> ... -P writemetainfo.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../../../cmake/Metainfo.cmake)
launcher_write_metainfo(${OUT})
