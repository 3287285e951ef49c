# Where below the prefix an install lists the files it wrote (Install.cmake, Uninstall.cmake).
set(TS_MANIFEST_PATH share/termscout/installed-files.txt)
