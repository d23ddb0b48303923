# cmake -DSRC=<file> -DDST=<file> -P CopyIfMissing.cmake
# Files the program writes to (INI files) are copied into the build tree once and then left alone.
if(NOT EXISTS "${DST}")
  configure_file("${SRC}" "${DST}" COPYONLY)
endif()
