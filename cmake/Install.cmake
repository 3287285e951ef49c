# `cmake --install` (and `make install PREFIX=...`): the program, its launcher, icons, manual
# page and AppStream metainfo in the standard places below the prefix, and the list of what it
# wrote for `make uninstall`.
include(GNUInstallDirs)

# One application id for the launcher, the metainfo and the window (QGuiApplication::desktopFileName).
set(TS_APP_ID example.quillmere.Termscout)
set(TS_DATA_DIR ${PROJECT_SOURCE_DIR}/data)

install(TARGETS termscout RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

set(ts_icon_dir ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES ${PROJECT_SOURCE_DIR}/src/res/termscout.svg
        DESTINATION ${ts_icon_dir}/scalable/apps RENAME ${TS_APP_ID}.svg)
foreach(size 16 32 48 64 128 256)
  install(FILES ${TS_DATA_DIR}/icons/termscout-${size}.png
          DESTINATION ${ts_icon_dir}/${size}x${size}/apps RENAME ${TS_APP_ID}.png)
endforeach()

# The metainfo's release is the project's version.
configure_file(${TS_DATA_DIR}/${TS_APP_ID}.metainfo.xml.in
               ${CMAKE_CURRENT_BINARY_DIR}/${TS_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${TS_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

install(FILES ${TS_DATA_DIR}/termscout.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The launcher names the installed executable by its full path, which is known only at install
# time (`cmake --install --prefix` may differ from the configured prefix), so a prefix that is
# not on PATH still starts.
install(CODE "set(TS_DESKTOP_SOURCE \"${TS_DATA_DIR}/${TS_APP_ID}.desktop\")
set(TS_DESKTOP_STAGE \"${CMAKE_CURRENT_BINARY_DIR}/install-stage\")
set(TS_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
set(TS_APPLICATIONS_DIR \"${CMAKE_INSTALL_DATADIR}/applications\")")
install(SCRIPT ${CMAKE_CURRENT_LIST_DIR}/InstallDesktopEntry.cmake)

# Last: the files this install wrote, relative to the prefix, kept below it so that
# `make uninstall` needs no build folder. A staged install (DESTDIR) is a package's, whose
# manager keeps its own list.
include(${CMAKE_CURRENT_LIST_DIR}/ManifestPath.cmake)
install(CODE "set(TS_MANIFEST_PATH \"${TS_MANIFEST_PATH}\")")
install(SCRIPT ${CMAKE_CURRENT_LIST_DIR}/InstallManifest.cmake)
