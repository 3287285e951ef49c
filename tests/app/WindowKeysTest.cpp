// The window's keys as a desktop user expects them: Escape leaves the program running, every
// tab's mnemonics are its own, Tab leaves a list and Shift+F10 opens its menu, and a later
// start opens on the tab the user left.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <map>

#include <gtest/gtest.h>

#include "app/MainWindow.h"
#include "app/ShellFixtures.h"
#include "controls/PopupMenu.h"
#include "controls/ResultList.h"
#include "controls/TabPage.h"
#include "core/ProfileStore.h"
#include "keywords/KeywordPage.h"
#include "sitepop/SitePopPage.h"
#include "suggest/Services.h"
#include "suggest/SuggestCache.h"
#include "support/TestUtil.h"

namespace ts::app {
namespace {

// Runs whole windows on an in-memory profile and a temporary data directory. Both belong to the
// fixture, so they outlive a window, and a second window in the same test finds what the first one
// left.
class WindowKeys : public ::testing::Test {
 protected:
  // Every list with two rows: Suggest's search in its cache, the others filled once built.
  std::unique_ptr<MainWindow> MakeWindowWithRows() {
    // Saved into the data directory before the window is made, since the window is given only that
    // directory and not this cache object.
    suggest::SuggestCache cache;
    cache.Initialise(20);
    cache.Store({"pen", {"Google"}, suggest::SystemMarket().Code(), false},
                {{"pen holder", {1}}, {"fountain pen", {2}}});
    EXPECT_TRUE(cache.Save(data.file(suggest::SuggestCache::kFileName)));
    auto window = MakeWindow();
    // Each page is activated and the events are run before its list is filled, because the list
    // exists only once the page is built.
    for (int i = 0; i < window->PageCount(); ++i) {
      EXPECT_TRUE(window->SetActivePage(i));
      test::Pump();
      controls::TabPage* page = window->Page(i);
      if (auto* keywords = dynamic_cast<keywords::KeywordPage*>(page))
        keywords->List()->Fill({"pen holder", "fountain pen"}, {"12", "34"});
      if (auto* sites = dynamic_cast<sitepop::SitePopPage*>(page)) {
        sites->RecordSiteResult("one.example", 1, 2, false);
        sites->RecordSiteResult("two.example", 3, 4, false);
      }
    }
    // The pad is filled through the window, after every page has been activated.
    window->AddToPad({"pen holder", "fountain pen"});
    return window;
  }
  std::unique_ptr<MainWindow> MakeWindow() {
    auto window = std::make_unique<MainWindow>(profile, data.path(), tray);
    window->Show();
    // Waits until the window is really on screen, as the tests depend on focus and on clicks sent
    // through the window system.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    return window;
  }

  core::MemoryProfileStore profile;
  test::TempDataDir data;
  test::FakeTrayShell shell;
  TrayIcon tray{shell};
};

// The letter after a lone '&', lower-cased; 0 when the text has none.
QChar Mnemonic(const QString& text) {
  // Stops one short of the end, so a trailing '&' with no letter after it counts as no mnemonic.
  // "T&ermscout" gives 'e'.
  for (qsizetype i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] == '&') {
      // "&&" is a literal ampersand. Both characters are skipped, or the second would be taken for
      // a marker: "A && &B" gives 'b'.
      ++i;
      continue;
    }
    return text[i + 1].toLower();
  }
  return QChar();
}

TEST_F(WindowKeys, EscapeInTheWindowDoesNotEndTheProgram) {
  auto window = MakeWindow();
  bool ended = false;
  QObject::connect(window.get(), &MainWindow::ended, [&] { ended = true; });
  for (int i = 0; i < window->PageCount(); ++i) {
    ASSERT_TRUE(window->SetActivePage(i));
    // The key goes to the control that has the focus, as it would for a user, or to the window
    // itself when none has it.
    QTest::keyClick(window->focusWidget() ? window->focusWidget() : window.get(), Qt::Key_Escape);
    test::Pump();
    EXPECT_FALSE(ended) << window->TabText(i);
    EXPECT_TRUE(window->isVisible()) << window->TabText(i);
  }
}

TEST_F(WindowKeys, NoTwoControlsOfATabShareAMnemonicWithEachOtherOrQuitAndTray) {
  auto window = MakeWindow();
  for (int i = 0; i < window->PageCount(); ++i) {
    ASSERT_TRUE(window->SetActivePage(i));
    test::Pump();  // a page's new children are shown from the event loop
    // Quit and Tray belong to the window and stay reachable on every tab, so their letters are
    // taken before the page's own are collected. The map starts afresh for each tab, so two tabs
    // may use the same letter.
    std::map<QChar, QString> taken = {{Mnemonic(window->QuitButton()->text()), "Quit"},
                                      {Mnemonic(window->TrayButton()->text()), "Tray"}};
    auto take = [&](const QString& text) {
      const QChar key = Mnemonic(text);
      if (key.isNull()) return;
      // When the letter is already there, emplace changes nothing and returns the earlier entry,
      // so the message can name both texts.
      const auto [at, isNew] = taken.emplace(key, text);
      EXPECT_TRUE(isNew) << window->TabText(i) << ": \"" << text.toStdString() << "\" and \""
                         << at->second.toStdString() << "\" both take Alt+"
                         << QString(key).toStdString();
    };
    controls::TabPage* page = window->Page(i);
    // Visibility is asked relative to the page, so controls the page hides do not claim a letter.
    for (auto* button : page->findChildren<QAbstractButton*>())
      if (button->isVisibleTo(page)) take(button->text());
    // A label's mnemonic works only through its buddy; without one, '&' is not a shortcut.
    for (auto* label : page->findChildren<QLabel*>())
      if (label->buddy() && label->isVisibleTo(page)) take(label->text());
    for (auto* box : page->findChildren<QGroupBox*>())
      if (box->isVisibleTo(page)) take(box->title());
  }
}

// The lists of the page the user sees (a tab's header and scroll bars are not lists).
std::vector<QAbstractItemView*> ListsOf(controls::TabPage* page) {
  std::vector<QAbstractItemView*> lists;
  // A QHeaderView is itself a QAbstractItemView, so it has to be left out by its type.
  for (auto* list : page->findChildren<QAbstractItemView*>())
    if (list->isVisibleTo(page) && !qobject_cast<QHeaderView*>(list)) lists.push_back(list);
  return lists;
}

bool Inside(const QWidget* widget, const QWidget* area) {
  // A null widget is not inside, so having no focus widget at all counts as having left the list.
  return widget == area || (widget && area->isAncestorOf(widget));
}

TEST_F(WindowKeys, ArrowsMoveInEveryListAndTabAndShiftTabLeaveIt) {
  auto window = MakeWindowWithRows();
  int lists = 0;
  for (int i = 0; i < window->PageCount(); ++i) {
    ASSERT_TRUE(window->SetActivePage(i));
    test::Pump();
    for (QAbstractItemView* list : ListsOf(window->Page(i))) {
      ++lists;
      const std::string where = window->TabText(i) + " " + list->objectName().toStdString();
      // With fewer than two rows the Down key would have nowhere to go and the check would prove
      // nothing.
      ASSERT_GE(list->model()->rowCount(), 2) << where;
      list->setFocus();
      ASSERT_TRUE(test::WaitUntil([&] { return list->hasFocus(); }));
      list->setCurrentIndex(list->model()->index(0, 0));
      QTest::keyClick(list, Qt::Key_Down);
      EXPECT_EQ(list->currentIndex().row(), 1) << where;
      EXPECT_TRUE(list->hasFocus()) << where;
      for (const auto key : {Qt::Key_Tab, Qt::Key_Backtab}) {
        // The previous key moved the focus away, so each key starts again from the first row of
        // the focused list.
        list->setFocus();
        ASSERT_TRUE(test::WaitUntil([&] { return list->hasFocus(); }));
        list->setCurrentIndex(list->model()->index(0, 0));
        // Shift+Tab arrives from a keyboard as Backtab with Shift held, so it is sent that way.
        QTest::keyClick(list, key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        EXPECT_FALSE(Inside(QApplication::focusWidget(), list))
            << window->TabText(i) << ": " << (key == Qt::Key_Tab ? "Tab" : "Shift+Tab")
            << " stays in " << list->objectName().toStdString();
      }
    }
  }
  // Guards against passing on nothing: the loop would succeed without a single check if no list
  // were found.
  EXPECT_GE(lists, 7);  // four keyword tabs, Suggest, Site Pop, kPad
}

// The letters of one menu level, each taken once; sub-menus are levels of their own.
void ExpectOwnMnemonics(const controls::Menu& menu, const std::string& where) {
  // Local to this call, so a sub-menu may reuse a letter of its parent. The recursion ends at
  // items that have no items of their own.
  std::map<QChar, std::string> taken;
  for (const controls::MenuItem& item : menu) {
    if (item.IsSeparator()) continue;
    const QChar key = Mnemonic(QString::fromStdString(item.text));
    if (!key.isNull()) {
      const auto [at, isNew] = taken.emplace(key, item.text);
      EXPECT_TRUE(isNew) << where << ": \"" << item.text << "\" and \"" << at->second
                         << "\" both take " << QString(key).toStdString();
    }
    ExpectOwnMnemonics(item.items, where + " > " + item.text);
  }
}

std::vector<std::string> Texts(const controls::Menu& menu) {
  std::vector<std::string> texts;
  for (const controls::MenuItem& item : menu) texts.push_back(item.text);
  return texts;
}

TEST_F(WindowKeys, ShiftF10AndTheMenuKeyOpenTheMenuARightClickOpens) {
  auto window = MakeWindowWithRows();
  std::vector<controls::Menu> shown;
  const controls::MenuHook before =
      controls::SetMenuHook([&](const controls::Menu& menu, QPoint) -> const controls::MenuItem* {
        shown.push_back(menu);
        return nullptr;
      });
  int menus = 0;
  for (int i = 0; i < window->PageCount(); ++i) {
    ASSERT_TRUE(window->SetActivePage(i));
    test::Pump();
    for (QAbstractItemView* list : ListsOf(window->Page(i))) {
      const std::string where = window->TabText(i) + " " + list->objectName().toStdString();
      shown.clear();
      // Through the window, as the window system delivers it, so a context-menu event follows.
      QTest::mouseClick(window->windowHandle(), Qt::RightButton, {},
                        list->viewport()->mapTo(window.get(), QPoint(5, 5)));
      test::Pump();
      const bool hasMenu = !shown.empty();
      // The right click is the reference: its item texts are kept and later compared with those
      // the keyboard brings up. A list that shows no menu here must show none for the keys either.
      const std::vector<std::string> clicked =
          hasMenu ? Texts(shown.back()) : std::vector<std::string>();
      if (hasMenu) ExpectOwnMnemonics(shown.back(), where);
      menus += hasMenu;

      list->setFocus();
      ASSERT_TRUE(test::WaitUntil([&] { return list->hasFocus(); }));
      shown.clear();
      QTest::keyClick(list, Qt::Key_F10, Qt::ShiftModifier);
      test::Pump();
      // The window system turns the Menu key into this event for the focused control.
      const QPoint at = list->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
      QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, at, list->mapToGlobal(at));
      QApplication::sendEvent(list, &menuKey);
      test::Pump();
      // Two menus are expected, one for Shift+F10 and one for the Menu key; a list without a menu
      // must have stayed silent both times.
      ASSERT_EQ(shown.size(), hasMenu ? 2u : 0u) << where;
      for (const controls::Menu& menu : shown) EXPECT_EQ(Texts(menu), clicked) << where;
    }
  }
  controls::SetMenuHook(before);
  // Ensures that the comparison ran on real menus, since lists without one pass the checks above
  // as well.
  EXPECT_GE(menus, 6);  // four keyword tabs, Suggest, Site Pop
}

TEST_F(WindowKeys, ALaterStartOpensOnTheTabThatWasOpen) {
  std::string left;
  {
    // The first window lives only in this block, so it is ended and destroyed before the later one
    // is built on the same profile.
    auto first = MakeWindow();
    EXPECT_EQ(first->TabText(first->ActiveIndex()), "Help!") << "the very first start";
    // The last but one tab is chosen by position and remembered by its text, which is what the
    // later window is compared with.
    ASSERT_TRUE(first->SetActivePage(first->PageCount() - 2));
    left = first->TabText(first->ActiveIndex());
    first->End();
  }
  auto later = MakeWindow();
  EXPECT_EQ(later->TabText(later->ActiveIndex()), left);
  // The restored tab must be truly opened, with its controls built, and not just marked as the
  // active one.
  EXPECT_TRUE(later->ActivePage()->IsBuilt());
}

}  // namespace
}  // namespace ts::app
