#include "app/CMainApp.h"

#include <QApplication>
#include <QThreadPool>
#include <memory>

#include "app/CSheet.h"
#include "controls/GroupBoxStyle.h"
#include "net/DownloadJob.h"
#include "core/AppInfo.h"
#include "core/ProfileStore.h"
#include "core/ProgramDir.h"
#include "platform/Window.h"
#include "res/Resources.h"

namespace ts {

bool CMainApp::InitInstance() {
  // Qt's painter hands any fill more than about a hundred rows tall (a one-pixel line too) to
  // the global pool, a task per 64 rows. At this window's size the first paint started eight
  // threads for that and waited on them ten times, the longer the busier the machine; one
  // pool thread is enough. Nothing of ours uses the pool.
  QThreadPool::globalInstance()->setMaxThreadCount(1);
  UseGroupBoxStyle();
  InitResources();
  IniProfileStore profile(kOrganisation, GetApplicationName());
  auto sheet = std::make_unique<CSheet>(profile, GetDataDir(), m_tray);
  sheet->DoModal();

  // Workers still waiting on a window are let go, then the pages save their caches as they
  // are destroyed; running downloads get a moment to finish.
  ShutDownMessages();
  sheet.reset();
  m_tray.Conceal();
  profile.Sync();
  WaitForWorkers(kWorkerWaitMs);
  return false;
}

}  // namespace ts
