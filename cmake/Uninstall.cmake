# `make uninstall`: removes every file the last install below TS_PREFIX listed in its manifest
# there, then the manifest and its folder. Needs no build folder. Folders the install may have
# shared with other programs (bin/, share/icons/...) stay.
include(${CMAKE_CURRENT_LIST_DIR}/ManifestPath.cmake)
set(ts_manifest "${TS_PREFIX}/${TS_MANIFEST_PATH}")
if(NOT EXISTS "${ts_manifest}")
  message(FATAL_ERROR "Nothing to uninstall below ${TS_PREFIX}: ${ts_manifest} does not exist "
                      "(give the PREFIX the install had).")
endif()
file(STRINGS "${ts_manifest}" ts_files)
foreach(ts_file IN LISTS ts_files)
  # Only paths below the prefix: a damaged list must not remove anything else.
  if(IS_ABSOLUTE "${ts_file}" OR ts_file MATCHES "(^|/)\\.\\.(/|$)" OR ts_file STREQUAL "")
    message(WARNING "Left alone: '${ts_file}' is not a path below the prefix")
    continue()
  endif()
  set(ts_path "${TS_PREFIX}/${ts_file}")
  if(EXISTS "${ts_path}" OR IS_SYMLINK "${ts_path}")
    message(STATUS "Removing ${ts_path}")
    file(REMOVE "${ts_path}")
  endif()
endforeach()
file(REMOVE "${ts_manifest}")
get_filename_component(ts_own_dir "${ts_manifest}" DIRECTORY)
file(GLOB ts_left "${ts_own_dir}/*")
if(NOT ts_left)
  file(REMOVE_RECURSE "${ts_own_dir}")
endif()
