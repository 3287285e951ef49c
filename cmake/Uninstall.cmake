# `make uninstall`: removes every file the last `cmake --install` of the build wrote (its
# install_manifest.txt, which holds the DESTDIR the install had), then the manifest.
if(NOT EXISTS "${TS_MANIFEST}")
  message(FATAL_ERROR "Nothing to uninstall: ${TS_MANIFEST} does not exist (run make install first).")
endif()
file(STRINGS "${TS_MANIFEST}" ts_files)
foreach(ts_file IN LISTS ts_files)
  if(EXISTS "${ts_file}" OR IS_SYMLINK "${ts_file}")
    message(STATUS "Removing ${ts_file}")
    file(REMOVE "${ts_file}")
  endif()
endforeach()
file(REMOVE "${TS_MANIFEST}")
