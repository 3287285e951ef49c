#include "app/Program.h"

#include <QApplication>
#include <QDialog>
#include <QSessionManager>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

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
#include "net/FetchJob.h"
#include "pad/Constants.h"
#include "res/Resources.h"
#include "sitepop/Constants.h"

namespace ts::app {

namespace {

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

Program::Program() = default;
Program::~Program() { core::SetSaveFailureListener(nullptr); }

bool Program::Start() {
  // Qt's painter hands any fill more than about a hundred rows tall (a one-pixel line too) to
  // the global pool, a task per 64 rows. At this window's size the first paint started eight
  // threads for that and waited on them ten times, the longer the busier the machine; one
  // pool thread is enough. Nothing of ours uses the pool.
  QThreadPool::globalInstance()->setMaxThreadCount(1);
  res::InitResources();
  // A second start shows the running program's window instead of writing the same files.
  m_dataDir = core::GetDataDir();
  m_instance = std::make_unique<core::SingleInstance>(m_dataDir);
  switch (m_instance->TryClaim()) {
    case core::SingleInstance::Claim::Held: break;
    case core::SingleInstance::Claim::HeldElsewhere:
      if (m_instance->AskRunningToShow()) return false;
      controls::ShowWarning(core::kAlreadyRunningMessage);
      m_exitCode = 1;
      return false;
    case core::SingleInstance::Claim::NoLock:
      // Running unguarded could make two writers of the same files; nothing is lost by ending.
      qWarning("%s", m_instance->Problem().c_str());
      controls::ShowWarning(core::kNoLockMessage + m_instance->Problem());
      m_exitCode = 1;
      return false;
  }
  core::MoveEarlierDataFiles(core::GetProgramDir(), m_dataDir,
                             {std::string("*") + keywords::kCacheExtension, linkpop::kCacheFileName,
                              sitepop::kSiteListFile, pad::kPadFileName});
  m_profile =
      std::make_unique<core::IniProfileStore>(core::kOrganisation, core::GetApplicationName());
  // Told on the user-interface thread, after the save that failed has returned.
  core::SetSaveFailureListener([this] {
    QMetaObject::invokeMethod(
        &m_reports, [this] { TellFailedSaves(); }, Qt::QueuedConnection);
  });
  m_window = std::make_unique<MainWindow>(*m_profile, m_dataDir, m_tray);
  m_instance->OnShowRequested([this] {
    if (m_window) m_window->ShowFromTray();
  });
  // The end of the session, and the signals that end a program, are Quit: save, then end.
  m_quitSignals = std::make_unique<QuitSignals>();
  const auto quit = [this] {
    if (m_window) m_window->Quit();
  };
  QObject::connect(m_quitSignals.get(), &QuitSignals::quitRequested, m_quitSignals.get(), quit);
  QObject::connect(qApp, &QGuiApplication::commitDataRequest, m_quitSignals.get(), quit);
  // Queued: the window is destroyed there, which it must not be inside its own signal.
  QObject::connect(
      m_window.get(), &MainWindow::ended, qApp, [this] { Finish(); }, Qt::QueuedConnection);
  m_window->Show();
  return true;
}

void Program::TellFailedSaves() {
  for (const core::FailedSave& failed : core::TakeUntoldSaveFailures()) {
    // An export the user chose a place for says so itself, at once.
    if (!StartsWith(failed.path, m_dataDir) && failed.path != m_profile->FileName()) continue;
    controls::ShowWarning(kSaveFailedIntro + failed.path + "\n(" + failed.reason + ")" +
                          kSaveFailedOutro);
  }
}

bool Program::SaveAtQuit() {
  // Quit is a save point: what failed before is written again before anyone is asked.
  m_profile->Sync();
  core::RetryFailedSaves();
  while (true) {
    const std::string failed = core::FailedSavesMessage();
    if (failed.empty()) return true;
    if (controls::ShowMessage(failed + kSaveAtQuitQuestion, controls::Buttons::TryAgainOrQuit,
                              controls::Icon::Warning) == controls::Answer::QuitWithoutSaving)
      return false;
    m_profile->Sync();
    core::RetryFailedSaves();
  }
}

void Program::Finish() {
  // Ended from inside a dialog's or a menu's own loop (a signal, the tray): the window must
  // outlive that loop, so what runs one is closed as by Escape, and the end waits for the
  // loop to return.
  if (QThread::currentThread()->loopLevel() > 1) {
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isVisible())
        dialog->reject();
    QTimer::singleShot(10, qApp, [this] { Finish(); });
    return;
  }
  // The pages save their caches as they are destroyed (a fetch still running reports to no
  // one); running downloads get a moment to finish. What still fails is asked about here, so
  // the reports stop.
  core::SetSaveFailureListener(nullptr);
  m_window.reset();
  m_tray.Conceal();
  if (!SaveAtQuit()) m_exitCode = 1;
  net::WaitForWorkers(kWorkerWaitMs);
  m_instance.reset();
  QCoreApplication::exit(m_exitCode);
}

}  // namespace ts::app
