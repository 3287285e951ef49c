#include "app/Program.h"

#include <QApplication>
#include <QThreadPool>
#include <memory>

#include "app/MainWindow.h"
#include "controls/MessageBox.h"
#include "core/AppInfo.h"
#include "core/FileIo.h"
#include "core/ProfileStore.h"
#include "core/ProgramDir.h"
#include "core/SingleInstance.h"
#include "keywords/Constants.h"
#include "linkpop/Constants.h"
#include "net/FetchJob.h"
#include "pad/Constants.h"
#include "res/Resources.h"
#include "sitepop/Constants.h"

namespace ts::app {

void Program::Run() {
  // Qt's painter hands any fill more than about a hundred rows tall (a one-pixel line too) to
  // the global pool, a task per 64 rows. At this window's size the first paint started eight
  // threads for that and waited on them ten times, the longer the busier the machine; one
  // pool thread is enough. Nothing of ours uses the pool.
  QThreadPool::globalInstance()->setMaxThreadCount(1);
  res::InitResources();
  // A second start shows the running program's window instead of writing the same files.
  const std::string dataDir = core::GetDataDir();
  core::SingleInstance instance(dataDir);
  if (instance.TryClaim() == core::SingleInstance::Claim::HeldElsewhere) {
    if (instance.AskRunningToShow()) return;
    controls::ShowWarning(core::kAlreadyRunningMessage);
    m_exitCode = 1;
    return;
  }
  core::MoveEarlierDataFiles(core::GetProgramDir(), dataDir,
                             {std::string("*") + keywords::kCacheExtension, linkpop::kCacheFileName,
                              sitepop::kSiteListFile, pad::kPadFileName});
  core::IniProfileStore profile(core::kOrganisation, core::GetApplicationName());
  auto window = std::make_unique<MainWindow>(profile, dataDir, m_tray);
  instance.OnShowRequested([&window] {
    if (window) window->ShowFromTray();
  });
  window->Run();

  // The pages save their caches as they are destroyed (a fetch still running reports to no
  // one); running downloads get a moment to finish.
  window.reset();
  m_tray.Conceal();
  profile.Sync();
  // Told once: which files kept their previous contents because a save failed.
  if (const std::string failed = core::FailedSavesMessage(); !failed.empty()) {
    controls::ShowWarning(failed);
    m_exitCode = 1;
  }
  net::WaitForWorkers(kWorkerWaitMs);
}

}  // namespace ts::app
