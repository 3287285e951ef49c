#pragma once
// The whole program: starts the services it needs, shows the main window, and ends cleanly
// after the user ends it.
//
//   Program program;
//   if (!program.Start()) return program.ExitCode();
//   return app.exec();  // ends with ExitCode() once the window has ended and all is saved
#include <QObject>
#include <memory>
#include <string>

#include "app/TrayIcon.h"

namespace ts::core {
class IniProfileStore;
class SingleInstance;
}  // namespace ts::core

namespace ts::app {

class MainWindow;
class QuitSignals;

class Program {
 public:
  Program();
  ~Program();
  // Shows the main window. False when the program is to end at once (another running copy
  // was shown instead, or could not be reached, or no lock could be had); ExitCode says how.
  bool Start();
  // 0 when the program ran and ended normally; 1 when the user quit without saving files that
  // could not be saved, or the program could not run.
  int ExitCode() const { return m_exitCode; }

  // How long the program waits at the end for downloads still running.
  static constexpr int kWorkerWaitMs = 1500;

 private:
  // After the window ended: saves, then ends the application's loop with the exit code.
  void Finish();
  // Tells the user of each save that failed since its last good save, once.
  void TellFailedSaves();
  // Saves again what could not be saved; while files still fail, offers "Try again" and
  // "Quit without saving". False when the user quit without saving.
  bool SaveAtQuit();

  std::string m_dataDir;
  TrayIcon m_tray;  // one for the program; outlives the main window
  std::unique_ptr<core::SingleInstance> m_instance;
  std::unique_ptr<core::IniProfileStore> m_profile;
  std::unique_ptr<MainWindow> m_window;
  std::unique_ptr<QuitSignals> m_quitSignals;
  QObject m_reports;  // the context of the queued reports of failed saves
  int m_exitCode = 0;
};

}  // namespace ts::app
