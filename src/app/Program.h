#pragma once
// The whole program: starts the services it needs, runs the main window, and ends cleanly
// after it closes.
#include "app/TrayIcon.h"

namespace ts::app {

class MainWindow;

class Program {
public:
  Program() = default;
  // Runs the program until its main window ends.
  void Run();
  // 0 when the program ran and ended normally.
  int ExitCode() const { return m_exitCode; }

  // How long the program waits at the end for downloads still running.
  static constexpr int kWorkerWaitMs = 1500;

private:
  // Loads and starts the download library; without it the program ends with a message.
  void CheckSockets(MainWindow& window);

  TrayIcon m_tray;  // one for the program; outlives the main window
  int m_exitCode = 0;
};

}  // namespace ts::app
