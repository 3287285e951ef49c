// Closing the program while every fetching tab has a fetch hanging: the real application
// object runs in a child process (a copy of this program, with data directories of its
// own), so the whole exit sequence and the process end are measured.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/Program.h"
#include "app/Texts.h"
#include "controls/MessageBox.h"
#include "controls/ResultList.h"
#include "core/AppInfo.h"
#include "core/ProfileStore.h"
#include "core/ProgramDir.h"
#include "core/Settings.h"
#include "keywords/Constants.h"
#include "keywords/Engines.h"
#include "keywords/KeywordCache.h"
#include "linkpop/Constants.h"
#include "linkpop/LinkCache.h"
#include "linkpop/LinkPopRules.h"
#include "net/FetchJob.h"
#include "reliability/EnginePages.h"
#include "sitepop/Constants.h"
#include "support/FakeWeb.h"
#include "support/TestUtil.h"

namespace ts {
namespace {

using net::RunningWorkers;

using Clock = std::chrono::steady_clock;

constexpr const char* kChildVariable = "TS_SHUTDOWN_CHILD";
constexpr const char* kQuitLine = "shutdown-quit-at-ns ";
constexpr const char* kExitedLine = "shutdown-exit-sequence-ms ";
// The bound on the end after Quit; generous for a loaded two-core machine under sanitizers.
constexpr int kExitBoundMs = 2000;

constexpr const char* kCachedKeyword = "cameras";
constexpr const char* kHangingKeyword = "lenses";
constexpr const char* kCachedSite = "cached.example";
constexpr const char* kHangingSite = "hanging.example";

using test::kOverturePage;
using test::LinkPage;

long long NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
      .count();
}

// One tab of the running main window, found by its tab text.
struct Tab {
  QWidget* page = nullptr;
  QPushButton* go = nullptr;
  QComboBox* box = nullptr;
  QLineEdit* edit = nullptr;

  void Type(const char* text) {
    if (box)
      box->setEditText(QString::fromLatin1(text));
    else if (edit)
      edit->setText(QString::fromLatin1(text));
  }
  std::string GoText() const { return go ? go->text().toStdString() : std::string(); }
};

QWidget* FindSheet() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->windowTitle() == QLatin1String(app::kSheetCaption) &&
        w->findChild<QTabWidget*>())
      return w;
  return nullptr;
}

// Shows the tab (which builds its page) and finds its Go button and input box.
Tab OpenTab(QTabWidget* tabs, const std::string& text, const std::vector<std::string>& goTexts) {
  Tab tab;
  for (int i = 0; i < tabs->count(); ++i) {
    if (tabs->tabText(i).toStdString() != text) continue;
    tabs->setCurrentIndex(i);
    test::Pump(10);
    tab.page = tabs->widget(i);
  }
  if (!tab.page) return tab;
  for (QPushButton* b : tab.page->findChildren<QPushButton*>())
    for (const std::string& goText : goTexts)
      if (b->text().toStdString() == goText) tab.go = b;
  for (QComboBox* b : tab.page->findChildren<QComboBox*>())
    if (b->isEditable() && !tab.box) tab.box = b;
  if (!tab.box) {
    const auto edits = tab.page->findChildren<QLineEdit*>();
    if (!edits.isEmpty()) tab.edit = edits.first();
  }
  return tab;
}

// Runs inside the main window's modal run: a cached result for one keyword tab and for Link
// Pop, then a hanging fetch on every fetching tab. The caller quits whatever happens here.
void DriveMainWindow(test::FakeWeb& web) {
  QWidget* sheet = nullptr;
  ASSERT_TRUE(test::WaitUntil([&] { return (sheet = FindSheet()) != nullptr; }, 10000));
  auto* tabs = sheet->findChild<QTabWidget*>();

  const std::vector<std::string> keywordGo = {keywords::kGoText};
  std::vector<Tab> keywordTabs;
  for (const char* text : app::kKeywordTabTexts) {
    keywordTabs.push_back(OpenTab(tabs, text, keywordGo));
    ASSERT_TRUE(keywordTabs.back().go && keywordTabs.back().box) << text;
  }
  Tab linkPop = OpenTab(tabs, linkpop::kPageCaption, {linkpop::kGoText});
  Tab sitePop = OpenTab(tabs, sitepop::kCaption, {sitepop::kGoCaption});
  ASSERT_TRUE(linkPop.go && linkPop.box);
  ASSERT_TRUE(sitePop.go && sitePop.edit);

  // Results that reach the caches of this run.
  Tab& overture = keywordTabs.front();
  overture.Type(kCachedKeyword);
  overture.go->click();
  linkPop.Type(kCachedSite);
  linkPop.go->click();
  ASSERT_TRUE(test::WaitUntil(
      [&] {
        return overture.GoText() == keywords::kGoText && linkPop.GoText() == linkpop::kGoText;
      },
      20000))
      << "the answered searches did not end";
  const std::size_t answered = web.Requests().size();
  ASSERT_EQ(answered, 5u);
  // The Go caption comes back before the rows arrive; the rows are what reach the cache.
  controls::ResultList* list = overture.page->findChild<controls::ResultList*>();
  ASSERT_TRUE(list);
  ASSERT_TRUE(test::WaitUntil([&] { return test::RowCount(*list) == 2; }, 5000));

  // Every fetching tab then waits on a server that never answers.
  for (Tab& tab : keywordTabs) {
    tab.Type(kHangingKeyword);
    tab.go->click();
    EXPECT_EQ(tab.GoText(), keywords::kAbortText);
  }
  linkPop.Type(kHangingSite);
  linkPop.go->click();
  EXPECT_EQ(linkPop.GoText(), linkpop::kAbortText);
  sitePop.Type(kHangingSite);
  sitePop.go->click();
  EXPECT_EQ(sitePop.GoText(), sitepop::kAbortCaption);
  // Four keyword tabs, four link engines, one site: all requests are out and unanswered.
  EXPECT_TRUE(test::WaitUntil([&] { return web.Requests().size() >= answered + 9; }, 20000))
      << web.Requests().size() - answered << " hanging requests arrived";
  EXPECT_GE(RunningWorkers(), 9);
}

QPushButton* QuitButton() {
  QWidget* sheet = FindSheet();
  if (!sheet) return nullptr;
  for (QPushButton* b : sheet->findChildren<QPushButton*>())
    if (b->text() == QLatin1String(app::kQuitButton)) return b;
  return nullptr;
}

// The child: the program itself, driven through its window.
TEST(ShutdownChild, DISABLED_RunsTheProgramAndQuitsWhileFetchesHang) {
  if (!std::getenv(kChildVariable)) GTEST_SKIP() << "runs only as the child of ShutdownTest";
  test::FakeWeb web;
  test::FakeWeb::Page silent;
  silent.silent = true;
  web.Serve("http://", silent);
  web.Serve(keywords::SuggestionAddress(keywords::kOverture, false, false, kCachedKeyword),
            {200, kOverturePage});
  for (int engine = 0; engine < linkpop::kEngineCount; ++engine)
    web.Serve(linkpop::BuildLinkQuery(engine, kCachedSite), {200, LinkPage(engine)});
  test::ScopedProxy proxy(web.ProxyUrl());
  std::vector<std::string> boxes;
  controls::SetMessageBoxHook([&](const controls::MessageRequest& request) {
    boxes.push_back(request.text);
    return controls::Answer::Ok;
  });

  Clock::time_point quitAt;
  QTimer::singleShot(0, [&] {
    DriveMainWindow(web);
    QPushButton* quit = QuitButton();
    quitAt = Clock::now();
    std::printf("%s%lld\n", kQuitLine, NowNs());
    std::fflush(stdout);
    if (quit)
      quit->click();
    else
      ADD_FAILURE() << "no Quit button";
  });
  {
    // Site Pop on the details page, whose fetch is one of those this test leaves hanging
    // (a fresh program would answer from the top-site lists).
    core::IniProfileStore store(core::kOrganisation, core::GetApplicationName());
    core::settings::ChooseSitePopSource(store, core::settings::kSourceDetailsPage);
    store.Sync();
  }
  app::Program program;
  if (program.Start()) QApplication::exec();
  const auto exitMs =
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - quitAt).count();
  std::printf("%s%lld\n", kExitedLine, static_cast<long long>(exitMs));
  std::fflush(stdout);
  controls::SetMessageBoxHook(nullptr);

  EXPECT_LT(exitMs, kExitBoundMs);
  EXPECT_EQ(RunningWorkers(), 0);
  EXPECT_TRUE(boxes.empty()) << boxes.front();

  // The caches of this run are in their files.
  const std::string dataDir = core::GetDataDir();
  // Loaded as the pages load them: with room for every slot.
  keywords::KeywordCache keywordCache;
  keywordCache.Initialise(keywords::kCacheSlots);
  ASSERT_EQ(keywordCache.LoadCache(dataDir + keywords::kOverture + keywords::kCacheExtension),
            keywords::KeywordCache::LoadResult::Loaded);
  std::vector<std::string> words, counts;
  EXPECT_TRUE(keywordCache.LookupCache(kCachedKeyword, words, counts));
  EXPECT_EQ(words, (std::vector<std::string>{"digital cameras", "camera reviews"}));
  EXPECT_FALSE(keywordCache.LookupCache(kHangingKeyword, words, counts));

  linkpop::LinkCache linkCache;
  linkCache.Initialise(linkpop::kCacheCapacity);
  std::string message;
  ASSERT_EQ(linkCache.LoadCache(dataDir + linkpop::kCacheFileName, &message),
            linkpop::LinkCache::LoadResult::Loaded);
  std::vector<std::string> names;
  EXPECT_TRUE(linkCache.LookupCache(kCachedSite, names, counts));
  EXPECT_EQ(counts.size(), static_cast<std::size_t>(linkpop::kEngineCount));
}

std::string ExecutablePath() {
  char buffer[4096];
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

long long ValueAfter(const std::string& text, const char* key) {
  const std::size_t at = text.find(key);
  return at == std::string::npos ? -1 : std::atoll(text.c_str() + at + std::strlen(key));
}

// The parent: starts the child, measures from its Quit to the end of its process.
TEST(ShutdownTest, ClosingWhileEveryFetchHangsEndsQuicklyAndKeepsTheCaches) {
  QTemporaryDir programDir;
  ASSERT_TRUE(programDir.isValid());
  const QString copy = programDir.path() + "/termscout-shutdown";
  ASSERT_TRUE(QFile::copy(QString::fromStdString(ExecutablePath()), copy));
  ASSERT_TRUE(QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(kChildVariable, "1");
  child.setProcessEnvironment(env);
  child.start(copy,
              {"--gtest_also_run_disabled_tests",
               "--gtest_filter=ShutdownChild.DISABLED_RunsTheProgramAndQuitsWhileFetchesHang"});
  ASSERT_TRUE(child.waitForStarted(10000));
  const bool finished = child.waitForFinished(90000);
  const long long endNs = NowNs();
  if (!finished) {
    child.kill();
    child.waitForFinished(5000);
  }
  const std::string out = child.readAllStandardOutput().toStdString();
  const std::string err = child.readAllStandardError().toStdString();
  ASSERT_TRUE(finished) << "the program did not end\n" << out << err;

  EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << err;
  EXPECT_EQ(child.exitCode(), 0) << out << err;
  EXPECT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << out << err;
  EXPECT_EQ(err.find("Sanitizer"), std::string::npos) << err;
  EXPECT_EQ(err.find("runtime error"), std::string::npos) << err;

  const long long quitNs = ValueAfter(out, kQuitLine);
  ASSERT_GT(quitNs, 0) << out;
  const long long processMs = (endNs - quitNs) / 1000000;
  std::printf("exit sequence %lld ms, process end %lld ms after Quit\n",
              ValueAfter(out, kExitedLine), processMs);
  EXPECT_LT(processMs, kExitBoundMs) << out;
}

}  // namespace
}  // namespace ts
