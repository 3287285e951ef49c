#pragma once
// The application object: starts the services the program needs, runs the main window
// modally, and ends the program cleanly after it closes.
#include "app/CSystemTray.h"

namespace ts {

class CSheet;

class CMainApp {
public:
  CMainApp() = default;
  // Runs the whole program; always false, as there is no message loop after it.
  bool InitInstance();

  // How long the program waits at the end for downloads still running.
  static constexpr int kWorkerWaitMs = 1500;

private:
  CSystemTray m_tray;  // one for the program; outlives the main window
};

}  // namespace ts
