#pragma once
// The whole program: starts the services it needs, runs the main window, and ends cleanly
// after it closes.
#include "app/TrayIcon.h"

namespace ts::app {

class Program {
 public:
  Program() = default;
  // Runs the program until its main window ends.
  void Run();
  // 0 when the program ran and ended normally; 1 when a save failed, or the program could not
  // run (another running copy that cannot be reached, or no lock to be had).
  int ExitCode() const { return m_exitCode; }

  // How long the program waits at the end for downloads still running.
  static constexpr int kWorkerWaitMs = 1500;

 private:
  TrayIcon m_tray;  // one for the program; outlives the main window
  int m_exitCode = 0;
};

}  // namespace ts::app
