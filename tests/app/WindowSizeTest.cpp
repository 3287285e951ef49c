// Nothing the user types or a page sends changes the window's size limits: a long keyword,
// history entry, site or count is cut where its widget ends. The first size fits the screen
// and shows Suggest's table whole.
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include "app/MainWindow.h"
#include "app/ShellFixtures.h"
#include "app/Texts.h"
#include "app/TrayIcon.h"
#include "core/FileIo.h"
#include "core/Settings.h"
#include "keywords/KeywordPage.h"
#include "linkpop/Constants.h"
#include "linkpop/LinkCache.h"
#include "linkpop/LinkPopPage.h"
#include "sitepop/SitePopPage.h"
#include "suggest/Services.h"
#include "suggest/SuggestCache.h"
#include "suggest/SuggestPage.h"
#include "support/TestUtil.h"

namespace ts::app {

namespace settings = core::settings;

namespace {

const std::string kLongKeyword(249, 'k');
const std::string kPastedText(32767, 'p');
const std::string kLongCount(5000, '9');
const std::string kLongCachedCount(254, '7');

class WindowSizeTest : public ::testing::Test {
 protected:
  std::unique_ptr<MainWindow> Start() {
    auto window = std::make_unique<MainWindow>(profile, data.path(), tray);
    window->Create();
    window->show();
    // Every page built and shown, as after a user has visited them all: a page's first
    // showing may still settle its own layout.
    for (int round = 0; round < 2; ++round)
      for (int i = 0; i < window->PageCount(); ++i) {
        window->SetActivePage(i);
        Settle(*window);
      }
    window->SetActivePage(0);
    Settle(*window);
    return window;
  }
  static void Settle(MainWindow& window) {
    test::Pump(20);
    window.layout()->activate();
  }
  template <typename T>
  static T* PageOf(MainWindow& window) {
    for (int i = 0; i < window.PageCount(); ++i)
      if (auto* page = dynamic_cast<T*>(window.Page(i))) return page;
    return nullptr;
  }
  // What the window asks of the screen at the least, and would like.
  struct Limits {
    QSize minimumHint, minimum, hint;
  };
  static Limits LimitsOf(MainWindow& window) {
    return {window.minimumSizeHint(), window.minimumSize(), window.sizeHint()};
  }
  static void ExpectSame(const Limits& now, const Limits& before, const char* when) {
    EXPECT_EQ(now.minimumHint, before.minimumHint) << when;
    EXPECT_EQ(now.minimum, before.minimum) << when;
    EXPECT_LE(now.hint.width(), before.hint.width()) << when;
  }

  core::MemoryProfileStore profile;
  test::TempDataDir data;
  test::FakeTrayShell shell;
  TrayIcon tray{shell};
};

}  // namespace

TEST_F(WindowSizeTest, LongTextsTypedOrSentLeaveTheWindowAsItWas) {
  std::vector<Limits> before;  // per active tab
  const auto expectAsBefore = [&](MainWindow& window, const std::string& when) {
    for (int i = 0; i < window.PageCount(); ++i) {
      window.SetActivePage(i);
      Settle(window);
      ExpectSame(LimitsOf(window), before.at(static_cast<std::size_t>(i)),
                 (when + ", " + window.TabText(i)).c_str());
    }
  };
  {
    auto window = Start();
    for (int i = 0; i < window->PageCount(); ++i) {
      window->SetActivePage(i);
      Settle(*window);
      before.push_back(LimitsOf(*window));
      EXPECT_LT(before.back().minimumHint.width(), 1000);
    }

    for (keywords::KeywordPage* page : window->KeywordPages()) {
      page->KeywordBox()->addItem(QString::fromStdString(kLongKeyword));
      page->KeywordBox()->setEditText(QString::fromStdString(kPastedText));
      page->ShownKeywordLabel()->setText(QString::fromStdString(kPastedText));
      page->StatusLabel()->setText(QString::fromStdString(kPastedText));
    }
    auto* linkPop = PageOf<linkpop::LinkPopPage>(*window);
    ASSERT_NE(linkPop, nullptr);
    linkPop->SiteBox()->setEditText(QString::fromStdString(kPastedText));
    for (int engine = 0; engine < linkpop::kEngineCount; ++engine)
      linkPop->ShowLinkCount(engine, kLongCount, kLongKeyword);
    EXPECT_EQ(linkPop->CountLabel(3)->text().toStdString(),
              kLongCount);  // whole, only cut when drawn
    EXPECT_EQ(linkPop->ShownSiteLabel()->text().toStdString(), kLongKeyword);
    auto* sitePop = PageOf<sitepop::SitePopPage>(*window);
    ASSERT_NE(sitePop, nullptr);
    sitePop->ShowStatusText(kPastedText);
    expectAsBefore(*window, "typed and sent");
  }

  // The next start: the long keywords in the drop-down history, the long counts in the cache.
  profile.WriteProfileInt("Settings", "Shared DDL", 1);
  settings::SaveHistoryList(profile, settings::kSharedListSection, {kLongKeyword, kPastedText});
  settings::SaveHistoryList(profile, settings::kLinkPopSection, {"site.example"});
  linkpop::LinkCache cache;
  cache.Initialise(100);
  cache.StoreInCache("site.example", {"Altavista", "Lycos", "MSN", "Google"},
                     {kLongCachedCount, kLongCachedCount, kLongCachedCount, kLongCachedCount});
  ASSERT_TRUE(core::SaveWholeFile(data.file(linkpop::kCacheFileName), cache.Bytes()));
  auto window = Start();
  auto* linkPop = PageOf<linkpop::LinkPopPage>(*window);
  ASSERT_TRUE(test::WaitUntil(
      [&] { return linkPop->CountLabel(0)->text().toStdString() == kLongCachedCount; }));
  EXPECT_EQ(window->KeywordPages().front()->KeywordBox()->count(), 2);
  expectAsBefore(*window, "after a restart");
}

TEST_F(WindowSizeTest, TheFirstSizeFitsTheScreenAndShowsSuggestsColumnsWhole) {
  // Six services' answers, one phrase longer than any column, positions up to 10.
  const std::vector<std::string> services = {"Google",     "YouTube",   "Bing",
                                             "DuckDuckGo", "Wikipedia", "Amazon"};
  std::vector<suggest::MergedRow> rows;
  for (int i = 0; i < 20; ++i)
    rows.push_back({"coffee grinder " + std::to_string(i) + (i == 3 ? std::string(80, 'x') : ""),
                    {i % 10 + 1, 0, 2, i % 3, 10, 1},
                    0,
                    i == 0  ? "coffee grinder"
                    : i % 2 ? "a"
                            : "for"});
  suggest::SuggestCache cache;
  cache.Initialise(20);
  cache.Store({"coffee grinder", services, suggest::SystemMarket().Code(), false}, rows);
  ASSERT_TRUE(cache.Save(data.file(suggest::SuggestCache::kFileName)));

  auto window = Start();
  const QSize screen = window->screen()->availableGeometry().size();
  EXPECT_LE(window->height(), screen.height());
  EXPECT_EQ(window->height(), std::min(kSheetHeight, screen.height() * 9 / 10));

  auto* page = PageOf<suggest::SuggestPage>(*window);
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(window->SetActivePage(page));
  auto* list = page->findChild<QTableView*>(QStringLiteral("list"));
  ASSERT_NE(list, nullptr);
  const QFontMetrics metrics(list->font());
  int phraseWidth = 0;
  // The first size on a 1366x768 screen, then the size the window had before.
  for (const QSize size : {QSize(kSheetWidth, kSheetHeight), QSize(741, 500)}) {
    const std::string where = std::to_string(size.width()) + "x" + std::to_string(size.height());
    window->resize(size);
    Settle(*window);
    // Phrase, Group, Services and the six services.
    const int columns = list->model()->columnCount();
    ASSERT_EQ(columns, 9) << where;
    EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0) << where << ": columns off screen";
    const QHeaderView* header = list->horizontalHeader();
    int othersWidth = 0;
    for (int column = 1; column < columns; ++column) {
      const int width = header->sectionSize(column);
      // Narrow, yet the heading and the widest number or short group whole.
      EXPECT_LE(width, column == 1
                           ? 8 * metrics.averageCharWidth() + 4 * metrics.horizontalAdvance(' ')
                           : header->sectionSizeHint(column) + metrics.horizontalAdvance("00"))
          << where;
      EXPECT_GE(width, metrics.horizontalAdvance(
                           header->model()->headerData(column, Qt::Horizontal).toString()))
          << where;
      EXPECT_GE(width, metrics.horizontalAdvance(column == 1 ? "for" : "10") +
                           2 * metrics.horizontalAdvance(' '))
          << where;
      othersWidth += width;
    }
    // The phrases get what is left.
    EXPECT_EQ(header->sectionSize(0) + othersWidth, list->viewport()->width()) << where;
    if (size.width() == kSheetWidth) {
      phraseWidth = header->sectionSize(0);
      EXPECT_GE(phraseWidth, metrics.horizontalAdvance("coffee grinder for espresso")) << where;
      EXPECT_GE(list->viewport()->height() / list->rowHeight(0), 12) << where << ": rows in view";
    } else {
      EXPECT_LT(header->sectionSize(0), phraseWidth) << where;
    }
  }
}

}  // namespace ts::app
