#pragma once
// The whole program: starts the services it needs, runs the main window, and ends cleanly
// after it closes.
#include <string>

#include "app/TrayIcon.h"

namespace ts::core {
class IniProfileStore;
}

namespace ts::app {

class Program {
 public:
  Program() = default;
  // Runs the program until its main window ends.
  void Run();
  // 0 when the program ran and ended normally; 1 when the user quit without saving files that
  // could not be saved, or the program could not run (another running copy that cannot be
  // reached, or no lock to be had).
  int ExitCode() const { return m_exitCode; }

  // How long the program waits at the end for downloads still running.
  static constexpr int kWorkerWaitMs = 1500;

 private:
  // Tells the user of each save that failed since its last good save, once.
  void TellFailedSaves();
  // Saves again what could not be saved; while files still fail, offers "Try again" and
  // "Quit without saving". False when the user quit without saving.
  bool SaveAtQuit(core::IniProfileStore& profile);

  std::string m_dataDir;
  std::string m_settingsFile;
  TrayIcon m_tray;  // one for the program; outlives the main window
  int m_exitCode = 0;
};

}  // namespace ts::app
