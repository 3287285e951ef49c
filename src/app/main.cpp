#include <curl/curl.h>

#include <QApplication>
#include <csignal>

#include "app/Program.h"
#include "app/Texts.h"
#include "controls/MessageBox.h"
#include "core/AppInfo.h"
#include "net/FetchJob.h"

int main(int argc, char** argv) {
  // A peer that closes its connection must not end the program, nor a save that meets the
  // file size limit (the save fails and says so instead).
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  // Before any thread exists (Qt starts some): libcurl's global set-up is not thread-safe.
  const bool curlReady = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  QApplication app(argc, argv);
  // Lets the desktop (Wayland in particular) match the window to its launcher and icon.
  QGuiApplication::setDesktopFileName(QString::fromLatin1(ts::core::kDesktopAppId));
  if (!curlReady) {
    // Before the window, which writes settings as it is built.
    ts::controls::ShowMessage(ts::app::kSocketsFailed);
    return 1;
  }
  // The window hides itself in the tray; only the main window's end ends the program.
  QApplication::setQuitOnLastWindowClosed(false);
  ts::app::Program program;
  program.Run();
  // Only once no download is left running on it.
  if (ts::net::RunningWorkers() == 0) curl_global_cleanup();
  return program.ExitCode();
}
