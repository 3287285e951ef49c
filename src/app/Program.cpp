#include "app/Program.h"

#include <QApplication>
#include <QEvent>
#include <QThreadPool>
#include <QWidget>
#include <functional>
#include <memory>

#include "app/MainWindow.h"
#include "app/Texts.h"
#include "controls/GroupBoxStyle.h"
#include "controls/MessageBox.h"
#include "core/AppInfo.h"
#include "core/FileIo.h"
#include "core/ProfileStore.h"
#include "core/ProgramDir.h"
#include "core/SingleInstance.h"
#include "keywords/Constants.h"
#include "linkpop/Constants.h"
#include "net/CurlLibrary.h"
#include "net/DownloadJob.h"
#include "pad/Constants.h"
#include "sitepop/Constants.h"
#include "res/Resources.h"

namespace ts::app {

namespace {

// Runs a call once the first window has been painted (or hidden unpainted, as a start in the
// tray does) and the events already waiting have been handled, so that it holds up neither
// what the user first sees nor the rest of that first pass.
class AfterFirstPaint : public QObject {
public:
  explicit AfterFirstPaint(std::function<void()> call) : m_call(std::move(call)) {
    qApp->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    const bool painted = event->type() == QEvent::Paint || event->type() == QEvent::Hide;
    if (!m_posted && painted && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->isWindow()) {
      m_posted = true;
      qApp->removeEventFilter(this);
      QCoreApplication::postEvent(this, new QEvent(kRunEvent), Qt::LowEventPriority);
    }
    return false;
  }

  bool event(QEvent* event) override {
    if (event->type() != kRunEvent) return QObject::event(event);
    m_call();
    return true;
  }

private:
  static constexpr QEvent::Type kRunEvent = QEvent::User;

  std::function<void()> m_call;
  bool m_posted = false;
};

}  // namespace

void Program::Run() {
  // Qt's painter hands any fill more than about a hundred rows tall (a one-pixel line too) to
  // the global pool, a task per 64 rows. At this window's size the first paint started eight
  // threads for that and waited on them ten times, the longer the busier the machine; one
  // pool thread is enough. Nothing of ours uses the pool.
  QThreadPool::globalInstance()->setMaxThreadCount(1);
  UseGroupBoxStyle();
  InitResources();
  // A second start shows the running program's window instead of writing the same files.
  const std::string dataDir = GetDataDir();
  SingleInstance instance(dataDir);
  if (instance.TryClaim() == SingleInstance::Claim::HeldElsewhere) {
    if (instance.AskRunningToShow()) return;
    controls::ShowWarning(kAlreadyRunningMessage);
    m_exitCode = 1;
    return;
  }
  MoveEarlierDataFiles(GetProgramDir(), dataDir,
                       {std::string("*") + keywords::kCacheExtension, linkpop::kCacheFileName,
                        sitepop::kSiteListFile, pad::kPadFileName});
  IniProfileStore profile(kOrganisation, GetApplicationName());
  auto window = std::make_unique<MainWindow>(profile, dataDir, m_tray);
  instance.OnShowRequested([&window] {
    if (window) window->ShowFromTray();
  });
  // Loading libcurl costs as much as the rest of the start, so it waits until the window is
  // up (a download that came first would load it itself).
  AfterFirstPaint check([this, &window] { CheckSockets(*window); });
  window->Run();

  // The pages save their caches as they are destroyed (a fetch still running reports to no
  // one); running downloads get a moment to finish.
  window.reset();
  m_tray.Conceal();
  profile.Sync();
  // Told once: which files kept their previous contents because a save failed.
  if (const std::string failed = FailedSavesMessage(); !failed.empty()) {
    controls::ShowWarning(failed);
    m_exitCode = 1;
  }
  if (net::WaitForWorkers(kWorkerWaitMs)) net::Curl().CleanUp();
}

void Program::CheckSockets(MainWindow& window) {
  if (net::Curl().Get()) return;
  controls::ShowMessage(kSocketsFailed);
  m_exitCode = 1;
  window.End();
}

}  // namespace ts::app
