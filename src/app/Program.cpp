#include "app/Program.h"

#include <QApplication>
#include <QThreadPool>
#include <memory>

#include "app/MainWindow.h"
#include "core/AppInfo.h"
#include "core/ProfileStore.h"
#include "core/ProgramDir.h"
#include "net/DownloadJob.h"
#include "res/Resources.h"

namespace ts::app {

void Program::Run() {
  // Qt's painter hands any fill more than about a hundred rows tall (a one-pixel line too) to
  // the global pool, a task per 64 rows. At this window's size the first paint started eight
  // threads for that and waited on them ten times, the longer the busier the machine; one
  // pool thread is enough. Nothing of ours uses the pool.
  QThreadPool::globalInstance()->setMaxThreadCount(1);
  InitResources();
  IniProfileStore profile(kOrganisation, GetApplicationName());
  auto window = std::make_unique<MainWindow>(profile, GetDataDir(), m_tray);
  window->Run();

  // The pages save their caches as they are destroyed (a fetch still running reports to no
  // one); running downloads get a moment to finish.
  window.reset();
  m_tray.Conceal();
  profile.Sync();
  net::WaitForWorkers(kWorkerWaitMs);
}

}  // namespace ts::app
