// The end of a session: SIGTERM, SIGINT and SIGHUP reach the real program (a copy of this test
// program running app::Program in a child process) after an edit on the pad, and it saves
// before it ends; on a real full disk it says so when the save first fails and, at the end,
// asks until the user has made room.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "app/Program.h"
#include "controls/MessageBox.h"
#include "core/AppInfo.h"
#include "core/ProgramDir.h"
#include "pad/Constants.h"
#include "pad/PadPage.h"
#include "pad/PadRules.h"
#include "support/FullDisk.h"
#include "support/TestUtil.h"

namespace ts {
namespace {

constexpr const char* kDataVariable = "TS_SESSION_DATA";
constexpr const char* kFillerVariable = "TS_SESSION_FILLER";
constexpr const char* kDialogVariable = "TS_SESSION_DIALOG";
constexpr const char* kEditedLine = "session-edited";
constexpr const char* kWord = "espresso tamper";

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

pad::PadPage* FindPad() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible())
      if (auto* pad = w->findChild<pad::PadPage*>()) return pad;
  return nullptr;
}

// The child: the program itself. The pad gets a word that only the save at the end writes
// (on a full disk, leaving the tab twice tries to save it before).
TEST(SessionEndChild, DISABLED_EditsThePadAndWaitsForTheEnd) {
  const char* dataHome = std::getenv(kDataVariable);
  if (!dataHome) GTEST_SKIP() << "runs only as the child of SessionEndTest";
  setenv("XDG_DATA_HOME", dataHome, 1);
  const char* filler = std::getenv(kFillerVariable);
  std::vector<controls::MessageRequest> boxes;
  controls::SetMessageBoxHook([&](const controls::MessageRequest& request) {
    boxes.push_back(request);
    if (request.buttons != controls::Buttons::TryAgainOrQuit) return controls::Answer::Ok;
    // The user makes room, then tries again; without a filler nothing should have asked.
    if (!filler) return controls::Answer::QuitWithoutSaving;
    std::remove(filler);
    return controls::Answer::TryAgain;
  });
  QTimer::singleShot(0, [&] {
    pad::PadPage* pad = nullptr;
    ASSERT_TRUE(test::WaitUntil([&] { return (pad = FindPad()) != nullptr; }, 10000));
    auto* tabs = pad->window()->findChild<QTabWidget*>();
    tabs->setCurrentWidget(pad);
    test::Pump(10);
    pad->ManualEdit()->setText(QString::fromLatin1(kWord));
    pad->AddButton()->click();
    if (filler) {
      for (int i = 0; i < 2; ++i) {
        tabs->setCurrentIndex(0);
        tabs->setCurrentWidget(pad);
        test::Pump(50);
      }
    }
    if (!std::getenv(kDialogVariable)) {
      std::printf("%s\n", kEditedLine);
      std::fflush(stdout);
      return;
    }
    // The end comes while the META tag dialog runs its own loop.
    auto* shown = new QTimer(pad);
    QObject::connect(shown, &QTimer::timeout, [shown] {
      if (!QApplication::activeModalWidget()) return;
      shown->stop();
      std::printf("%s\n", kEditedLine);
      std::fflush(stdout);
    });
    shown->start(20);
    pad->MetaButton()->click();
  });
  app::Program program;
  ASSERT_TRUE(program.Start());
  EXPECT_EQ(QApplication::exec(), 0);
  controls::SetMessageBoxHook(nullptr);
  EXPECT_EQ(program.ExitCode(), 0);

  const std::string padFile = core::GetDataDir() + pad::kPadFileName;
  if (!filler) {
    for (const auto& box : boxes) ADD_FAILURE() << box.text;
    return;
  }
  // Told once, at the first failure, naming the file and why; asked once at the end.
  int told = 0, asked = 0;
  for (const auto& box : boxes) {
    if (!Has(box.text, padFile)) continue;
    if (box.buttons == controls::Buttons::TryAgainOrQuit) {
      ++asked;
    } else {
      ++told;
      EXPECT_TRUE(Has(box.text, "No space left on device")) << box.text;
      EXPECT_EQ(asked, 0) << "told only at the end";
    }
  }
  EXPECT_EQ(told, 1);
  EXPECT_EQ(asked, 1);
}

struct EndCase {
  int signal;
  bool fullDisk;
  const char* name;
  bool dialogOpen = false;
};

const EndCase kEndCases[] = {
    {SIGTERM, false, "Term"},
    {SIGINT, false, "Interrupt"},
    {SIGHUP, false, "HangUp"},
    {SIGTERM, true, "TermOnAFullDisk"},
    {SIGTERM, false, "TermWhileADialogIsOpen", true},
};

class SessionEndTest : public ::testing::TestWithParam<EndCase> {};

TEST_P(SessionEndTest, TheSignalSavesThePadThenEnds) {
  const EndCase& c = GetParam();
  QTemporaryDir work;
  ASSERT_TRUE(work.isValid());
  const std::string dataHome = work.path().toStdString() + "/data";
  const std::string dataDir =
      dataHome + "/" + core::kOrganisation + "/" + core::GetApplicationName() + "/";
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(dataHome)));
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(kDataVariable, QString::fromStdString(dataHome));
  if (c.dialogOpen) env.insert(kDialogVariable, "1");
  if (c.fullDisk) {
    // Mounted for this thread and the child it starts; gone with the process.
    if (!test::MountSmallFileSystem(dataHome, "1m"))
      GTEST_SKIP() << "cannot mount a small tmpfs here (needs root or a user namespace)";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(dataDir)));
    ASSERT_TRUE(test::FillFileSystem(dataHome));
    env.insert(kFillerVariable, QString::fromStdString(dataHome + "/filler"));
  }

  QProcess child;
  child.setProcessEnvironment(env);
  child.start(QString::fromStdString(core::GetProgramDir() + core::GetApplicationName()),
              {"--gtest_also_run_disabled_tests",
               "--gtest_filter=SessionEndChild.DISABLED_EditsThePadAndWaitsForTheEnd"});
  ASSERT_TRUE(child.waitForStarted(10000));
  std::string out;
  while (!Has(out, kEditedLine) && child.waitForReadyRead(60000))
    out += child.readAllStandardOutput().toStdString();
  ASSERT_TRUE(Has(out, kEditedLine)) << out << child.readAllStandardError().toStdString();
  ASSERT_EQ(kill(static_cast<pid_t>(child.processId()), c.signal), 0);
  const bool finished = child.waitForFinished(60000);
  if (!finished) child.kill(), child.waitForFinished(5000);
  out += child.readAllStandardOutput().toStdString();
  const std::string err = child.readAllStandardError().toStdString();
  ASSERT_TRUE(finished) << "the program did not end\n" << out << err;
  EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << err;
  EXPECT_EQ(child.exitCode(), 0) << out << err;
  EXPECT_TRUE(Has(out, "[  PASSED  ] 1 test")) << out << err;

  const pad::Entries entries = pad::LoadPadFile(dataDir + pad::kPadFileName);
  EXPECT_EQ(entries, pad::Entries{kWord});
  if (c.fullDisk) umount2(dataHome.c_str(), MNT_DETACH);
}

INSTANTIATE_TEST_SUITE_P(Signals, SessionEndTest, ::testing::ValuesIn(kEndCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ts
