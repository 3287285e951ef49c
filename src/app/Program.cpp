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
#include "net/DownloadJob.h"
#include "pad/Constants.h"
#include "res/Resources.h"
#include "sitepop/Constants.h"

namespace ts::app {

Program::Program() = default;
Program::~Program() = default;

bool Program::Start() {
  // Qt's painter hands any fill more than about a hundred rows tall (a one-pixel line too) to
  // the global pool, a task per 64 rows. At this window's size the first paint started eight
  // threads for that and waited on them ten times, the longer the busier the machine; one
  // pool thread is enough. Nothing of ours uses the pool.
  QThreadPool::globalInstance()->setMaxThreadCount(1);
  res::InitResources();
  // A second start shows the running program's window instead of writing the same files.
  const std::string dataDir = core::GetDataDir();
  m_instance = std::make_unique<core::SingleInstance>(dataDir);
  if (m_instance->TryClaim() == core::SingleInstance::Claim::HeldElsewhere) {
    if (m_instance->AskRunningToShow()) return false;
    controls::ShowWarning(core::kAlreadyRunningMessage);
    m_exitCode = 1;
    return false;
  }
  core::MoveEarlierDataFiles(core::GetProgramDir(), dataDir,
                             {std::string("*") + keywords::kCacheExtension, linkpop::kCacheFileName,
                              sitepop::kSiteListFile, pad::kPadFileName});
  m_profile =
      std::make_unique<core::IniProfileStore>(core::kOrganisation, core::GetApplicationName());
  m_window = std::make_unique<MainWindow>(*m_profile, dataDir, m_tray);
  m_instance->OnShowRequested([this] {
    if (m_window) m_window->ShowFromTray();
  });
  // Queued: the window is destroyed there, which it must not be inside its own signal.
  QObject::connect(
      m_window.get(), &MainWindow::ended, qApp, [this] { Finish(); }, Qt::QueuedConnection);
  m_window->Show();
  return true;
}

void Program::Finish() {
  // The pages save their caches as they are destroyed (a fetch still running reports to no
  // one); running downloads get a moment to finish.
  m_window.reset();
  m_tray.Conceal();
  m_profile->Sync();
  // Told once: which files kept their previous contents because a save failed.
  if (const std::string failed = core::FailedSavesMessage(); !failed.empty()) {
    controls::ShowWarning(failed);
    m_exitCode = 1;
  }
  net::WaitForWorkers(kWorkerWaitMs);
  m_instance.reset();
  QCoreApplication::exit(m_exitCode);
}

}  // namespace ts::app
