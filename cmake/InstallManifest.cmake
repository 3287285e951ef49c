# Runs at the end of an install: writes the files it installed, one a line relative to the
# prefix, to TS_MANIFEST_PATH below the prefix (cmake/Uninstall.cmake reads it).
if(NOT "$ENV{DESTDIR}" STREQUAL "")
  return()
endif()
set(ts_lines "")
foreach(ts_file IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
  file(RELATIVE_PATH ts_relative "${CMAKE_INSTALL_PREFIX}" "${ts_file}")
  string(APPEND ts_lines "${ts_relative}\n")
endforeach()
string(APPEND ts_lines "${TS_MANIFEST_PATH}\n")
# The whole list or none of it: an interrupted write must not forget installed files.
file(WRITE "${CMAKE_INSTALL_PREFIX}/${TS_MANIFEST_PATH}.new" "${ts_lines}")
file(RENAME "${CMAKE_INSTALL_PREFIX}/${TS_MANIFEST_PATH}.new" "${CMAKE_INSTALL_PREFIX}/${TS_MANIFEST_PATH}")
message(STATUS "Listed what was installed in ${CMAKE_INSTALL_PREFIX}/${TS_MANIFEST_PATH}")
