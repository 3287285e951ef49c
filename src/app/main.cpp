#include <curl/curl.h>

#include <QApplication>
#include <csignal>
#include <iostream>

#include "app/CommandLine.h"
#include "app/Program.h"
#include "app/Texts.h"
#include "controls/MessageBox.h"
#include "core/AppInfo.h"
#include "core/ProfileStore.h"
#include "core/ProgramDir.h"
#include "net/FetchJob.h"
#include "suggest/ServiceCheck.h"

namespace {

// libcurl's global state ends with the program, once no download is left running on it.
struct CurlGlobal {
  const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  ~CurlGlobal() {
    if (ready && ts::net::RunningWorkers() == 0) curl_global_cleanup();
  }
};

// Without a window: asks each suggestion service once and prints a line per service.
int CheckServices(int argc, char** argv, bool curlReady) {
  QCoreApplication app(argc, argv);
  if (!curlReady) {
    std::cerr << "The network library could not be started.\n";
    return 1;
  }
  ts::core::IniProfileStore store(ts::core::kOrganisation, ts::core::GetApplicationName());
  return ts::suggest::RunServiceCheck(store, std::cout) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // A peer that closes its connection must not end the program, nor a save that meets the
  // file size limit (the save fails and says so instead).
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  // Help, the version and mistakes are answered before anything is read or written.
  const ts::app::CommandLine commandLine(argc, argv);
  if (const auto status = commandLine.AnswerOnTerminal(argc, argv)) return *status;
  // Before any thread exists (Qt starts some): libcurl's global set-up is not thread-safe.
  const CurlGlobal curl;
  if (commandLine.IsSet("check-services")) return CheckServices(argc, argv, curl.ready);
  QApplication app(argc, argv);
  // Lets the desktop (Wayland in particular) match the window to its launcher and icon.
  QGuiApplication::setDesktopFileName(QString::fromLatin1(ts::core::kDesktopAppId));
  if (!curl.ready) {
    // Before the window, which writes settings as it is built.
    ts::controls::ShowMessage(ts::app::kSocketsFailed);
    return 1;
  }
  // The window hides itself in the tray; only the main window's end ends the program.
  QApplication::setQuitOnLastWindowClosed(false);
  ts::app::Program program;
  if (!program.Start()) return program.ExitCode();
  return app.exec();
}
