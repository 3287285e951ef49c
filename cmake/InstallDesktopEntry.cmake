# Runs at install time: writes the launcher with Exec and TryExec set to the installed
# executable, then installs it (file(INSTALL) adds DESTDIR and records it in the manifest).

# A value of Exec as the desktop entry format wants it: quoted when it holds anything but
# plain path characters, with the quoting and string escapes that format defines.
function(ts_desktop_exec_value path out)
  if(path MATCHES "^[A-Za-z0-9/._+-]+$")
    set(${out} "${path}" PARENT_SCOPE)
    return()
  endif()
  string(REPLACE "\\" "\\\\" v "${path}")
  string(REPLACE "\"" "\\\"" v "${v}")
  string(REPLACE "`" "\\`" v "${v}")
  string(REPLACE "$" "\\$" v "${v}")
  # The string level of the file escapes each backslash once more.
  string(REPLACE "\\" "\\\\" v "${v}")
  string(REPLACE "%" "%%" v "${v}")
  set(${out} "\"${v}\"" PARENT_SCOPE)
endfunction()

if(IS_ABSOLUTE "${TS_BINDIR}")
  set(ts_program "${TS_BINDIR}/termscout")
else()
  set(ts_program "${CMAKE_INSTALL_PREFIX}/${TS_BINDIR}/termscout")
endif()
ts_desktop_exec_value("${ts_program}" ts_exec)
# TryExec is a plain string, not a command line.
string(REPLACE "\\" "\\\\" ts_try "${ts_program}")

file(READ "${TS_DESKTOP_SOURCE}" ts_entry)
# Literal replacement: the values may hold backslashes.
set(ts_value_Exec "${ts_exec}")
set(ts_value_TryExec "${ts_try}")
foreach(key Exec TryExec)
  string(REGEX MATCH "\n${key}=[^\n]*" ts_line "${ts_entry}")
  if(ts_line)
    string(REPLACE "${ts_line}" "\n${key}=${ts_value_${key}}" ts_entry "${ts_entry}")
  endif()
endforeach()
get_filename_component(ts_name "${TS_DESKTOP_SOURCE}" NAME)
file(MAKE_DIRECTORY "${TS_DESKTOP_STAGE}")
file(WRITE "${TS_DESKTOP_STAGE}/${ts_name}" "${ts_entry}")

if(IS_ABSOLUTE "${TS_APPLICATIONS_DIR}")
  set(ts_dest "${TS_APPLICATIONS_DIR}")
else()
  set(ts_dest "${CMAKE_INSTALL_PREFIX}/${TS_APPLICATIONS_DIR}")
endif()
file(INSTALL DESTINATION "${ts_dest}" TYPE FILE FILES "${TS_DESKTOP_STAGE}/${ts_name}")
