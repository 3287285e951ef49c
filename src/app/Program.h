#pragma once
// The whole program: starts the services it needs, shows the main window, and ends cleanly
// after the user ends it.
//
//   Program program;
//   if (!program.Start()) return program.ExitCode();
//   return app.exec();  // ends with ExitCode() once the window has ended and all is saved
#include <memory>
#include <string>

#include "app/TrayIcon.h"

namespace ts::core {
class IniProfileStore;
class SingleInstance;
}  // namespace ts::core

namespace ts::app {

class MainWindow;

class Program {
 public:
  Program();
  ~Program();
  // Shows the main window. False when the program is to end at once (another running copy
  // was shown instead, or could not be reached); ExitCode says how.
  bool Start();
  // 0 when the program ran and ended normally; 1 when a save failed or another running copy
  // could not be reached.
  int ExitCode() const { return m_exitCode; }

  // How long the program waits at the end for downloads still running.
  static constexpr int kWorkerWaitMs = 1500;

 private:
  // After the window ended: saves, then ends the application's loop with the exit code.
  void Finish();

  TrayIcon m_tray;  // one for the program; outlives the main window
  std::unique_ptr<core::SingleInstance> m_instance;
  std::unique_ptr<core::IniProfileStore> m_profile;
  std::unique_ptr<MainWindow> m_window;
  int m_exitCode = 0;
};

}  // namespace ts::app
