#include <QApplication>
#include <csignal>

#include "app/Program.h"
#include "core/AppInfo.h"

int main(int argc, char** argv) {
  // A peer that closes its connection must not end the program, nor a save that meets the
  // file size limit (the save fails and says so instead).
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  QApplication app(argc, argv);
  // Lets the desktop (Wayland in particular) match the window to its launcher and icon.
  QGuiApplication::setDesktopFileName(QString::fromLatin1(ts::kDesktopAppId));
  // The window hides itself in the tray; only the main window's end ends the program.
  QApplication::setQuitOnLastWindowClosed(false);
  ts::app::Program program;
  program.Run();
  return program.ExitCode();
}
