#include "keywords/KeywordPage.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "controls/Clipboard.h"
#include "controls/MessageBox.h"
#include "controls/PopupMenu.h"
#include "controls/ResultList.h"
#include "core/Archive.h"
#include "core/FileIo.h"
#include "core/Settings.h"
#include "keywords/Constants.h"
#include "keywords/Engines.h"
#include "net/OpenAddress.h"
#include "support/FakeWeb.h"
#include "support/NetFaults.h"
#include "support/TestUtil.h"

namespace ts::keywords {

namespace settings = core::settings;
namespace {

using Strings = std::vector<std::string>;
using controls::ClipboardText;
using controls::CopyTextToClipboard;
using net::RunningWorkers;

// Stands for the main window: holds the page, records the pad words and the Enter keys that
// reach it.
class TestWindow : public QWidget {
 public:
  void Hold(KeywordPage& page) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(&page);
    connect(&page, &KeywordPage::addToPad, this, [this](const Strings& words) {
      padWords.insert(padWords.end(), words.begin(), words.end());
      ++padMessages;
    });
  }
  Strings padWords;
  int padMessages = 0;
  int enterKeys = 0;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Return) ++enterKeys;
  }
};

// The texts of the greyed items.
std::set<std::string> Greyed(const controls::Menu& menu) {
  std::set<std::string> greyed;
  for (const controls::MenuItem& item : menu)
    if (!item.IsSeparator() && !item.enabled) greyed.insert(item.text);
  return greyed;
}

test::FakeWeb::Page Body(std::string body) {
  test::FakeWeb::Page page;
  page.body = std::move(body);
  return page;
}

struct EngineCase {
  const char* engine;
  const char* served;  // address prefix the engine's pages are served at
  std::string page;    // a page with two suggestions
  Strings words;
  Strings counts;
};

std::vector<EngineCase> EngineCases() {
  const std::string overture =
      "<table><tr><td>Search Term</font>&nbsp;</td></tr><tr><td>1,234</td><td>&nbsp;digital "
      "cameras&nbsp;</td></tr><tr><td>56</td><td>&nbsp;camera reviews&nbsp;</td></tr></table>";
  return {
      {kOverture,
       "http://inventory.overture.example/",
       overture,
       {"digital cameras", "camera reviews"},
       {"1,234", "56"}},
      {kOvertureUk,
       "http://inventory.overture-uk.example/",
       overture,
       {"digital cameras", "camera reviews"},
       {"1,234", "56"}},
      {kLycos,
       "http://search.lycos.example/",
       "<td class=\"refinebox\"><a href=1>digital cameras</a> <a href=2>camera reviews</a></table>",
       {"digital cameras", "camera reviews"},
       {"-", "-"}},
      {kTeoma,
       "http://search.teoma.example/",
       "<img src=\"resultsSectionHeadRefineText.gif\"><div class=\"txtBox\"><a>digital cameras</a>"
       "<a>camera reviews</a><a>Show All Refinements</a></div><table>",
       {"digital cameras", "camera reviews"},
       {"-", "-"}},
  };
}

class KeywordPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    oldBox = controls::SetMessageBoxHook([this](const controls::MessageRequest& request) {
      boxes.push_back(request.text);
      return boxAnswer;
    });
    oldOpen = net::SetOpenAddressResponder([this](const std::string& address) {
      opened.push_back(address);
      return net::OpenResult::Opened;
    });
  }
  void TearDown() override {
    DestroyPage();
    controls::SetMessageBoxHook(oldBox);
    net::SetOpenAddressResponder(oldOpen);
    controls::SetMenuHook(nullptr);
  }
  KeywordPage& MakePage(const std::string& engine) {
    window = std::make_unique<TestWindow>();
    page = new KeywordPage(profile, dir.path(), engine);
    window->Hold(*page);
    page->EnsureBuilt();
    page->Enter();
    window->resize(640, 480);
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    test::Pump(10);
    return *page;
  }
  void DestroyPage() {
    window.reset();  // and the page with it
    page = nullptr;
  }
  // Answers the next menus with the item of that text (none: dismissed), noting the greyed.
  void AnswerMenus(const std::string& text) {
    controls::SetMenuHook([this, text](const controls::Menu& menu, QPoint) {
      greyed.push_back(Greyed(menu));
      return text.empty() ? nullptr : controls::FindMenuItem(menu, text);
    });
  }
  // Chooses the item from the list's own menu.
  void ListCommand(const std::string& text) {
    AnswerMenus(text);
    controls::ShowPopupMenu(page->OptionsMenu(false), QPoint());
  }
  void Type(const std::string& text) {
    page->KeywordBox()->setEditText(QString::fromStdString(text));
  }
  void ClickGo() { QTest::mouseClick(GoButton(), Qt::LeftButton); }
  QPushButton* GoButton() { return page->GoButton(); }
  std::string Status() { return page->StatusLabel()->text().toStdString(); }
  std::string Shown() { return page->ShownKeywordLabel()->text().toStdString(); }
  Strings History() { return settings::LoadHistoryList(profile, page->Engine()); }
  Strings BoxItems() {
    Strings items;
    for (int i = 0; i < page->KeywordBox()->count(); ++i)
      items.push_back(page->KeywordBox()->itemText(i).toStdString());
    return items;
  }
  bool WaitIdle() {
    return test::WaitUntil([&] { return !page->Searching() && RunningWorkers() == 0; });
  }
  void SelectRow(int row) {
    page->List()->selectRow(row);
    ASSERT_TRUE(test::WaitUntil([&] { return page->List()->CurrentRow() == row; }));
  }

  core::MemoryProfileStore profile;
  test::TempDataDir dir;
  test::FakeWeb web;
  test::ScopedProxy proxy{web.ProxyUrl()};
  KeywordPage* page = nullptr;
  std::unique_ptr<TestWindow> window;
  std::vector<std::set<std::string>> greyed;
  Strings boxes;
  Strings opened;
  controls::Answer boxAnswer = controls::Answer::Yes;
  controls::MessageBoxHook oldBox;
  net::OpenAddressResponder oldOpen;
};

class EveryTab : public KeywordPageTest, public ::testing::WithParamInterface<EngineCase> {};

TEST_P(EveryTab, SearchShowsRowsThenAnswersFromCacheAndKeepsFileAndHistory) {
  const EngineCase& c = GetParam();
  web.Serve(c.served, Body(c.page));
  MakePage(c.engine);
  EXPECT_EQ(page->CaptionLabel()->text().toStdString(),
            std::string("Related Searches (") + c.engine + ")");

  Type("  camera & c++  ");
  ClickGo();
  EXPECT_EQ(GoButton()->text().toStdString(), kAbortText);
  ASSERT_TRUE(test::WaitUntil([&] { return test::RowCount(*page->List()) == 2; }));
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(GoButton()->text().toStdString(), kGoText);
  EXPECT_EQ(page->List()->Words(), c.words);
  EXPECT_EQ(page->List()->Counts(), c.counts);
  EXPECT_EQ(Status(), kResultsShown);
  EXPECT_EQ(Shown(), "camera & c++");
  ASSERT_EQ(web.Requests().size(), 1u);
  const bool uk = std::string(c.engine) == kOvertureUk;
  EXPECT_EQ(web.Requests()[0], SuggestionAddress(c.engine, uk, false, "camera & c++"));
  EXPECT_NE(web.Requests()[0].find("camera%20%26%20c%2B%2B"), std::string::npos);
  EXPECT_EQ(History(), Strings{"camera & c++"});

  // Again, in other letter case: from the cache, no request.
  page->List()->Empty();
  Type("CAMERA & C++");
  ClickGo();
  ASSERT_TRUE(test::WaitUntil([&] { return test::RowCount(*page->List()) == 2; }));
  EXPECT_EQ(web.Requests().size(), 1u);
  EXPECT_EQ(Shown(), "CAMERA & C++");
  EXPECT_EQ(History(), Strings{"CAMERA & C++"});

  const std::string file = page->CacheFileName();
  EXPECT_EQ(file, dir.path() + c.engine + ".qmk");
  DestroyPage();
  std::string bytes;
  ASSERT_TRUE(core::ReadWholeFile(file, bytes));
  KeywordCache saved;
  saved.Initialise(20);
  saved.Parse(bytes);
  ASSERT_EQ(saved.Count(), 1);
  EXPECT_EQ(saved.GetSlot(0)[0], "CAMERA & C++");  // the slot took the latest letter case

  // The next start shows the newest history keyword's cached rows at once.
  MakePage(c.engine);
  ASSERT_TRUE(test::WaitUntil([&] { return test::RowCount(*page->List()) == 2; }));
  EXPECT_EQ(web.Requests().size(), 1u);
  EXPECT_EQ(page->KeywordBox()->currentText().toStdString(), "CAMERA & C++");
}

TEST_P(EveryTab, APlaceholderAddressIsSaidUntilTheSettingsNameTheEnginesHost) {
  const EngineCase& c = GetParam();
  MakePage(c.engine);
  EXPECT_FALSE(page->AddressNote()->isHidden());
  EXPECT_EQ(test::PlainTextOf(*page->AddressNote()),
            "This engine's address is a placeholder; see Help: Engines");

  // The documented key is the engine's name.
  profile.WriteProfileString("Engine Hosts", c.engine, "http://suggest.mirror.test");
  page->Enter();
  EXPECT_EQ(test::PlainTextOf(*page->AddressNote()),
            "This engine's address in the settings file is not a host name; see Help: Engines");

  profile.WriteProfileString("Engine Hosts", c.engine, "suggest.mirror.test");
  page->Enter();
  EXPECT_TRUE(page->AddressNote()->isHidden());
  web.Serve("http://suggest.mirror.test/", Body(c.page));
  Type("camera");
  ClickGo();
  ASSERT_TRUE(WaitIdle());
  ASSERT_EQ(web.Requests().size(), 1u);
  EXPECT_EQ(web.Requests()[0].rfind("http://suggest.mirror.test/", 0), 0u) << web.Requests()[0];
  // The engine's own rule reads the page from the host it was given.
  EXPECT_EQ(page->List()->Words(), c.words);
  EXPECT_EQ(Status(), kResultsShown);
}

TEST_P(EveryTab, AbortStopsAndNothingArrivesLater) {
  const EngineCase& c = GetParam();
  test::FakeWeb::Page slow = Body(c.page);
  slow.pieceSize = 40;
  slow.pieceDelayMs = 25;
  web.Serve(c.served, slow);
  MakePage(c.engine);
  Type("lens");
  ClickGo();
  ASSERT_TRUE(
      test::WaitUntil([&] { return Status().find("bytes transferred") != std::string::npos; }));
  ClickGo();
  EXPECT_EQ(GoButton()->text().toStdString(), kGoText);
  EXPECT_EQ(Status(), kAborted);
  ASSERT_TRUE(test::WaitUntil([&] { return RunningWorkers() == 0; }, 10000));
  test::Pump(30);
  EXPECT_EQ(Status(), kAborted);
  EXPECT_EQ(test::RowCount(*page->List()), 0);
  EXPECT_EQ(History(), Strings{"lens"});
}

INSTANTIATE_TEST_SUITE_P(Tabs, EveryTab, ::testing::ValuesIn(EngineCases()), [](const auto& info) {
  std::string name = info.param.engine;
  std::erase(name, ' ');
  return name;
});

TEST_F(KeywordPageTest, FailuresShowTheirTexts) {
  web.Serve("http://search.lycos.example/", Body("<html>no block</html>"));
  web.Serve("http://inventory.overture.example/",
            Body("That feature of Overture is currently not available."));
  MakePage(kLycos);
  page->List()->Fill({"old"}, {"1"});
  Type("lens");
  ClickGo();
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(Status(), "Sorry!, the Lycos search engine has no suggestions for this word(s)");
  EXPECT_EQ(Shown(), "lens");
  EXPECT_EQ(test::RowCount(*page->List()), 0);
  // No suggestions are never cached: a second Go fetches again.
  ClickGo();
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(web.Requests().size(), 2u);

  DestroyPage();
  MakePage(kOverture);
  page->List()->Fill({"kept"}, {"1"});
  Type("lens");
  ClickGo();
  ASSERT_TRUE(WaitIdle());
  ASSERT_TRUE(test::WaitUntil([&] {
    return Status() == "The Overture tool seems to be down! Please try after some time.";
  }));
  EXPECT_EQ(web.Requests().size(), 4u);  // fetched twice
  EXPECT_EQ(page->List()->Words(), Strings{"kept"});
}

TEST_F(KeywordPageTest, RetryAfterTheUnavailableSentenceShowsTheSecondPage) {
  // The first answer is held back until the page has been swapped for a good one, which is
  // then what the retry gets.
  test::FakeWeb::Page unavailable = Body("That feature of Overture is currently not available.");
  unavailable.initialDelayMs = 200;
  web.Serve("http://inventory.overture.example/", unavailable);
  MakePage(kOverture);
  Type("lens");
  ClickGo();
  ASSERT_TRUE(test::WaitUntil([&] { return web.Requests().size() == 1; }));
  web.Serve("http://inventory.overture.example/", Body(EngineCases()[0].page));
  ASSERT_TRUE(test::WaitUntil([&] { return test::RowCount(*page->List()) == 2; }));
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(web.Requests().size(), 2u);
  EXPECT_EQ(page->List()->Words(), EngineCases()[0].words);
  EXPECT_EQ(Status(), kResultsShown);
}

class NetworkFailure : public KeywordPageTest,
                       public ::testing::WithParamInterface<test::NetFault> {};

// At the placeholder address nothing answers, and the tab says that rather than blame the
// engine or the network. An error page is an answer: the tool-down text stays, with the
// reason after it. Without an answer from a host the user set, the tab says so and why.
TEST_P(NetworkFailure, TheStatusSaysWhyNoPageCame) {
  test::FaultyNet net(GetParam(), web);
  const bool answered = GetParam().kind == test::NetFault::Kind::ErrorStatus;
  const std::string toolDown =
      "The Teoma tool seems to be down! Please try after some time. " + GetParam().reason;
  const struct {
    const char* host;  // in the settings file; nullptr: none
    std::string status;
  } cases[] = {
      {nullptr,
       answered ? toolDown
                : "No server answers the Teoma engine's placeholder address; see Help: Engines"},
      {"teoma.mirror.test",
       answered ? toolDown : "No answer from the Teoma engine. " + GetParam().reason},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.host ? c.host : "placeholder");
    if (c.host) profile.WriteProfileString("Engine Hosts", kTeoma, c.host);
    MakePage(kTeoma);
    page->List()->Fill({"kept"}, {"1"});
    Type("lens");
    ClickGo();
    ASSERT_TRUE(test::WaitUntil([&] { return !page->Searching(); }, 10000));
    test::Pump(50);  // a late phase text would land now
    EXPECT_EQ(Status(), c.status);
    EXPECT_EQ(page->List()->Words(), Strings{"kept"});
    // Nothing of a failure is cached: the next Go asks again.
    ClickGo();
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Status(), c.status);
    DestroyPage();
  }
}

INSTANTIATE_TEST_SUITE_P(Faults, NetworkFailure, ::testing::ValuesIn(test::NetFaults()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeywordPageTest, TheCountColumnShowsTheWidestCountWhole) {
  web.Serve("http://inventory.overture.example/",
            Body("<table><tr><td>Search Term</font>&nbsp;</td></tr><tr><td>4,331,234</td><td>"
                 "&nbsp;cameras&nbsp;</td></tr><tr><td>7</td><td>&nbsp;lens&nbsp;</td></tr>"
                 "</table>"));
  MakePage(kOverture);
  controls::ResultList* list = page->List();
  const int narrow = list->columnWidth(2);
  Type("cameras");
  ClickGo();
  ASSERT_TRUE(WaitIdle());
  ASSERT_EQ(list->Counts(), (Strings{"4,331,234", "7"}));
  const QFontMetrics metrics(list->font());
  const int insets = 4 * metrics.horizontalAdvance(QLatin1Char(' '));
  EXPECT_GE(list->columnWidth(2), metrics.horizontalAdvance("4,331,234") + insets);
  // The Words column gives the room up: the three still fit the list.
  EXPECT_LE(list->columnWidth(0) + list->columnWidth(1) + list->columnWidth(2),
            list->viewport()->width());
  EXPECT_GT(list->columnWidth(1), 0);
  // Short counts keep the usual width.
  web.Serve("http://inventory.overture.example/", Body(EngineCases()[0].page));
  Type("lens");
  ClickGo();
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(list->columnWidth(2), narrow);
}

TEST_F(KeywordPageTest, UseLocalChangesOnlyOvertureNoResultText) {
  settings::Write(profile, settings::kUseLocal, 1);
  web.Serve("http://inventory.overture.example/", Body("nothing"));
  web.Serve("http://search.lycos.example/", Body("nothing"));
  MakePage(kOverture);
  Type("x");
  ClickGo();
  ASSERT_TRUE(test::WaitUntil([&] { return Status() == kNoLocalResults; }));
  DestroyPage();
  MakePage(kLycos);
  Type("x");
  ClickGo();
  ASSERT_TRUE(test::WaitUntil([&] {
    return Status() == "Sorry!, the Lycos search engine has no suggestions for this word(s)";
  }));
}

TEST_F(KeywordPageTest, DamagedCacheFileGivesOneMessageAndIsDeleted) {
  const std::string file = dir.file("Lycos.qmk");
  ASSERT_TRUE(core::SaveWholeFile(file, std::string("\x02\x00\x01\x00\x05"
                                                    "ab",
                                                    7)));
  MakePage(kLycos);
  EXPECT_EQ(boxes, Strings{core::kArchiveEndOfFileMessage});
  std::string bytes;
  EXPECT_FALSE(core::ReadWholeFile(file, bytes));
  EXPECT_EQ(page->Cache().Count(), 0);
}

TEST_F(KeywordPageTest, ClearCacheAtStartSkipsTheFileAndNeverShownTabWritesNothing) {
  KeywordCache cache;
  cache.Initialise(20);
  cache.StoreInCache("ab", {"cd"}, {"1"});
  ASSERT_TRUE(core::SaveWholeFile(dir.file("Teoma.qmk"), cache.Serialize()));
  settings::Write(profile, settings::kClearCacheAtStart, 1);
  MakePage(kTeoma);
  EXPECT_EQ(page->Cache().Count(), 0);
  DestroyPage();
  std::string bytes;
  ASSERT_TRUE(core::ReadWholeFile(dir.file("Teoma.qmk"), bytes));
  EXPECT_EQ(bytes, std::string("\0\0", 2));

  { KeywordPage never(profile, dir.path(), kLycos); }
  EXPECT_FALSE(core::ReadWholeFile(dir.file("Lycos.qmk"), bytes));
}

TEST_F(KeywordPageTest, HistoryRules) {
  web.Serve("http://search.lycos.example/", Body("nothing"));
  MakePage(kLycos);
  for (int i = 1; i <= 25; ++i) {
    Type("k" + std::to_string(i));
    ClickGo();
    ASSERT_TRUE(WaitIdle());
  }
  EXPECT_EQ(BoxItems().size(), 21u);  // History Size 20 keeps at most 21
  EXPECT_EQ(BoxItems().front(), "k25");
  EXPECT_EQ(History(), BoxItems());
  Type("K24");
  ClickGo();
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(BoxItems()[0], "K24");
  EXPECT_EQ(BoxItems()[1], "k25");
  EXPECT_EQ(BoxItems().size(), 21u);
  // Blank text adds nothing.
  Type("   ");
  ClickGo();
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(BoxItems()[0], "K24");

  DestroyPage();
  settings::Write(profile, settings::kHistorySize, 1);
  profile.WriteProfileInt(kTeoma, settings::kCountKey, 0);
  web.Serve("http://search.teoma.example/", Body(EngineCases()[3].page));
  MakePage(kTeoma);
  for (const char* keyword : {"a", "b", "c"}) {
    Type(keyword);
    ClickGo();
    ASSERT_TRUE(WaitIdle());
  }
  EXPECT_EQ(BoxItems(), (Strings{"c", "b"}));
  EXPECT_EQ(page->Cache().Count(), 1);
  EXPECT_EQ(page->Cache().GetSlot(0)[0], "c");
}

TEST_F(KeywordPageTest, SharedListAndWipe) {
  settings::Write(profile, settings::kSharedDDL, 1);
  web.Serve("http://search.lycos.example/", Body(EngineCases()[2].page));
  MakePage(kLycos);
  Type("tripod");
  ClickGo();
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(settings::LoadHistoryList(profile, settings::kSharedListSection), Strings{"tripod"});
  EXPECT_FALSE(profile.Has(kLycos, settings::kCountKey));

  boxAnswer = controls::Answer::No;
  QTest::mouseClick(page->WipeButton(), Qt::LeftButton);
  EXPECT_EQ(boxes, Strings{kWipeQuestion});
  EXPECT_EQ(page->Cache().Count(), 1);
  EXPECT_EQ(BoxItems(), Strings{"tripod"});

  boxAnswer = controls::Answer::Yes;
  page->WipeCache();
  EXPECT_EQ(page->Cache().Count(), 0);
  EXPECT_TRUE(BoxItems().empty());
  EXPECT_EQ(page->KeywordBox()->currentText(), "");
  EXPECT_EQ(profile.GetProfileInt(settings::kSharedListSection, settings::kCountKey, -1), 0);
  EXPECT_EQ(test::RowCount(*page->List()), 2);  // the list on screen stays
}

TEST_F(KeywordPageTest, PickingCachedRecentKeywordShowsItUncachedDoesNothing) {
  web.Serve("http://search.lycos.example/", Body(EngineCases()[2].page));
  MakePage(kLycos);
  Type("cached");
  ClickGo();
  ASSERT_TRUE(WaitIdle());
  web.Serve("http://search.lycos.example/", Body("nothing"));
  Type("uncached");
  ClickGo();
  ASSERT_TRUE(WaitIdle());
  ASSERT_EQ(BoxItems(), (Strings{"uncached", "cached"}));
  const std::size_t requests = web.Requests().size();

  QComboBox* box = page->KeywordBox();
  box->setCurrentIndex(1);
  emit box->activated(1);
  ASSERT_TRUE(test::WaitUntil([&] { return test::RowCount(*page->List()) == 2; }));
  EXPECT_EQ(Shown(), "cached");
  box->setCurrentIndex(1);  // now "uncached" is second
  emit box->activated(1);
  test::Pump(50);
  EXPECT_EQ(Shown(), "cached");
  EXPECT_EQ(web.Requests().size(), requests);
}

// Typed by key, as a user does: the box keeps what was typed, and leaving it is not a pick.
TEST_F(KeywordPageTest, TypedKeywordStaysAsTypedAndIsShownAsText) {
  web.Serve("http://search.lycos.example/", Body(EngineCases()[2].page));
  MakePage(kLycos);
  window->activateWindow();
  Type("camera");
  ClickGo();
  ASSERT_TRUE(WaitIdle());
  QLineEdit* edit = page->KeywordBox()->lineEdit();
  const auto typeKeys = [&](const char* keys) {
    edit->setFocus();
    edit->clear();
    QTest::keyClicks(edit, keys);
  };

  typeKeys("cam");
  EXPECT_EQ(page->KeywordBox()->currentText(), "cam");  // no completion from the history

  // Enter in the box still reaches the main window (which clicks Go) and keeps the text.
  typeKeys("CAMERA");
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(window->enterKeys, 1);
  EXPECT_EQ(page->KeywordBox()->currentText(), "CAMERA");

  // The click takes the focus from the box; the new letter case is searched and kept.
  typeKeys("Camera");
  ClickGo();
  ASSERT_TRUE(WaitIdle());
  test::Pump(20);
  EXPECT_EQ(BoxItems(), Strings{"Camera"});
  EXPECT_EQ(page->Cache().GetSlot(0)[0], "Camera");
  EXPECT_EQ(Shown(), "Camera");

  // Typing a cached keyword and leaving the box does not abort the running search.
  test::FakeWeb::Page slow = Body(EngineCases()[2].page);
  slow.pieceSize = 40;
  slow.pieceDelayMs = 300;  // far longer than the checks below
  web.Serve("http://search.lycos.example/", slow);
  typeKeys("slow");
  ClickGo();
  ASSERT_TRUE(page->Searching());
  typeKeys("camera");
  page->List()->setFocus();
  test::Pump(20);
  EXPECT_TRUE(page->Searching());
  ClickGo();
  ASSERT_TRUE(WaitIdle());

  // A keyword that looks like markup is shown as typed, not rendered.
  web.Serve("http://search.lycos.example/", Body(EngineCases()[2].page));
  const std::string markup = "<b>bold</b>";
  Type(markup);
  ClickGo();
  ASSERT_TRUE(WaitIdle());
  ASSERT_TRUE(test::WaitUntil([&] { return Shown() == markup; }));
  EXPECT_EQ(page->ShownKeywordLabel()->textFormat(), Qt::PlainText);
}

TEST_F(KeywordPageTest, MenuGreyingClipboardPadAndOpen) {
  web.Serve("http://inventory.overture-uk.example/", Body(EngineCases()[0].page));
  MakePage(kOvertureUk);
  AnswerMenus("");
  QTest::mouseClick(page->MenuButton(), Qt::LeftButton);
  const std::set<std::string> needPhrase{
      "Copy &Selection", "Copy to &kPad",      "Open in &Overture", "Open in &Lycos",
      "Open in Teoma",   "Open in &Altavista", "Open in &DMOZ",     "Open in &Excite",
      "Open in &Google", "Open in Looks&mart", "Open in &Yahoo"};
  const std::set<std::string> needRows{"&Copy the List", "Copy All to kPad", "E&xport CSV..."};
  std::set<std::string> needEither = needPhrase;
  needEither.insert(needRows.begin(), needRows.end());
  ASSERT_EQ(greyed.size(), 1u);
  EXPECT_EQ(greyed[0], needEither);

  // On an empty list the list's own menu greys only what needs rows; the commands needing a
  // phrase do nothing.
  CopyTextToClipboard("before");
  for (const std::string& text : needEither) ListCommand(text);
  EXPECT_EQ(greyed.back(), needRows);
  EXPECT_EQ(ClipboardText(), "before");
  EXPECT_TRUE(opened.empty());
  EXPECT_TRUE(window->padWords.empty());

  Type("camera");
  ClickGo();
  ASSERT_TRUE(test::WaitUntil([&] { return test::RowCount(*page->List()) == 2; }));
  ASSERT_TRUE(WaitIdle());
  ListCommand("&Copy the List");
  EXPECT_TRUE(greyed.back().empty());
  EXPECT_EQ(ClipboardText(), "digital cameras,1,234\r\ncamera reviews,56\r\n");
  SelectRow(1);
  greyed.clear();
  AnswerMenus("Copy &Selection");
  QTest::mouseClick(page->MenuButton(), Qt::LeftButton);
  EXPECT_TRUE(greyed.at(0).empty());
  EXPECT_EQ(ClipboardText(), "camera reviews");

  // The selection goes; the commands still act on the row last shown selected.
  page->List()->clearSelection();
  test::Pump(30);
  ListCommand("Copy to &kPad");
  ListCommand("Copy All to kPad");
  EXPECT_EQ(window->padWords, (Strings{"camera reviews", "digital cameras", "camera reviews"}));
  EXPECT_EQ(window->padMessages, 2);  // the whole list goes in one message

  ListCommand("Open in &Overture");
  ListCommand("Open in &Google");
  EXPECT_EQ(opened,
            (Strings{"http://www.overture-uk.example/d/search/?type=home&Keywords=camera%20reviews",
                     "http://www.google.example/"
                     "search?q=camera%20reviews&meta=lr%3D%26hl%3Den&btnG=Google+Search"}));
}

TEST_F(KeywordPageTest, ExportCsvWritesTheListWithAHeader) {
  MakePage(kLycos);
  page->List()->Fill({"plain", "a, comma", "say \"hi\"", "two\nlines", "=cmd|'/c calc'!A0"},
                     {"1,234", "5", "-", "7", "8"});
  const std::string file = dir.path() + "list.csv";
  QString suggested;
  page->SetCsvPathChooser([&](const QString& s) {
    suggested = s;
    return QString::fromStdString(file);
  });
  ListCommand("E&xport CSV...");
  EXPECT_TRUE(suggested.endsWith(QStringLiteral("Lycos.csv"))) << suggested.toStdString();
  std::string bytes;
  ASSERT_TRUE(core::ReadWholeFile(file, bytes));
  EXPECT_EQ(
      bytes,
      "\xEF\xBB\xBFWords,Count\r\nplain,\"1,234\"\r\n\"a, comma\",5\r\n\"say \"\"hi\"\"\",'-\r\n"
      "\"two\nlines\",7\r\n'=cmd|'/c calc'!A0,8\r\n");

  // A cancelled dialog writes nothing.
  page->SetCsvPathChooser([](const QString&) { return QString(); });
  ASSERT_TRUE(core::SaveWholeFile(file, "kept"));
  ListCommand("E&xport CSV...");
  ASSERT_TRUE(core::ReadWholeFile(file, bytes));
  EXPECT_EQ(bytes, "kept");
}

TEST_F(KeywordPageTest, DoubleClickLooksUpCurrentRowFromCacheOrWeb) {
  web.Serve("http://search.lycos.example/", Body(EngineCases()[2].page));
  MakePage(kLycos);
  // Nothing current after a fill: a double click does nothing.
  page->List()->Fill({"x"}, {"-"});
  page->LookupCurrentRow();
  test::Pump(30);
  EXPECT_TRUE(web.Requests().empty());

  Type("camera");
  ClickGo();
  ASSERT_TRUE(test::WaitUntil([&] { return test::RowCount(*page->List()) == 2; }));
  ASSERT_TRUE(WaitIdle());
  SelectRow(0);
  const QRect row = page->List()->visualRect(page->List()->model()->index(0, 1));
  QTest::mouseDClick(page->List()->viewport(), Qt::LeftButton, {}, row.center());
  ASSERT_TRUE(test::WaitUntil([&] { return web.Requests().size() == 2; }));
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(web.Requests()[1], SuggestionAddress(kLycos, false, false, "digital cameras"));
  EXPECT_EQ(BoxItems()[0], "digital cameras");
  EXPECT_EQ(Shown(), "digital cameras");
}

}  // namespace
}  // namespace ts::keywords
