#include "app/Program.h"

#include <QApplication>
#include <QSessionManager>
#include <QThreadPool>
#include <memory>

#include "app/MainWindow.h"
#include "app/QuitSignals.h"
#include "app/Texts.h"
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

namespace {

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

void Program::TellFailedSaves() {
  for (const core::FailedSave& failed : core::TakeUntoldSaveFailures()) {
    // An export the user chose a place for says so itself, at once.
    if (!StartsWith(failed.path, m_dataDir) && failed.path != m_settingsFile) continue;
    controls::ShowWarning(kSaveFailedIntro + failed.path + "\n(" + failed.reason + ")" +
                          kSaveFailedOutro);
  }
}

bool Program::SaveAtQuit(core::IniProfileStore& profile) {
  // Quit is a save point: what failed before is written again before anyone is asked.
  profile.Sync();
  core::RetryFailedSaves();
  while (true) {
    const std::string failed = core::FailedSavesMessage();
    if (failed.empty()) return true;
    if (controls::ShowMessage(failed + kSaveAtQuitQuestion, controls::Buttons::TryAgainOrQuit,
                              controls::Icon::Warning) == controls::Answer::QuitWithoutSaving)
      return false;
    profile.Sync();
    core::RetryFailedSaves();
  }
}

void Program::Run() {
  // Qt's painter hands any fill more than about a hundred rows tall (a one-pixel line too) to
  // the global pool, a task per 64 rows. At this window's size the first paint started eight
  // threads for that and waited on them ten times, the longer the busier the machine; one
  // pool thread is enough. Nothing of ours uses the pool.
  QThreadPool::globalInstance()->setMaxThreadCount(1);
  res::InitResources();
  // A second start shows the running program's window instead of writing the same files.
  m_dataDir = core::GetDataDir();
  core::SingleInstance instance(m_dataDir);
  switch (instance.TryClaim()) {
    case core::SingleInstance::Claim::Held: break;
    case core::SingleInstance::Claim::HeldElsewhere:
      if (instance.AskRunningToShow()) return;
      controls::ShowWarning(core::kAlreadyRunningMessage);
      m_exitCode = 1;
      return;
    case core::SingleInstance::Claim::NoLock:
      // Running unguarded could make two writers of the same files; nothing is lost by ending.
      qWarning("%s", instance.Problem().c_str());
      controls::ShowWarning(core::kNoLockMessage + instance.Problem());
      m_exitCode = 1;
      return;
  }
  core::MoveEarlierDataFiles(core::GetProgramDir(), m_dataDir,
                             {std::string("*") + keywords::kCacheExtension, linkpop::kCacheFileName,
                              sitepop::kSiteListFile, pad::kPadFileName});
  core::IniProfileStore profile(core::kOrganisation, core::GetApplicationName());
  m_settingsFile = profile.FileName();
  // Told on the user-interface thread, after the save that failed has returned.
  QObject reports;
  core::SetSaveFailureListener([&reports, this] {
    QMetaObject::invokeMethod(
        &reports, [this] { TellFailedSaves(); }, Qt::QueuedConnection);
  });
  auto window = std::make_unique<MainWindow>(profile, m_dataDir, m_tray);
  instance.OnShowRequested([&window] {
    if (window) window->ShowFromTray();
  });
  // The end of the session, and the signals that end a program, are Quit: save, then end.
  QuitSignals quitSignals;
  const auto quit = [&window] {
    if (window) window->Quit();
  };
  QObject::connect(&quitSignals, &QuitSignals::quitRequested, &quitSignals, quit);
  QObject::connect(qApp, &QGuiApplication::commitDataRequest, &quitSignals, quit);
  window->Run();

  // The pages save their caches as they are destroyed (a fetch still running reports to no
  // one); running downloads get a moment to finish. What still fails is asked about below.
  core::SetSaveFailureListener(nullptr);
  window.reset();
  m_tray.Conceal();
  if (!SaveAtQuit(profile)) m_exitCode = 1;
  net::WaitForWorkers(kWorkerWaitMs);
}

}  // namespace ts::app
