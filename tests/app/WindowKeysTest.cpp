// The window's keys as a desktop user expects them: Escape leaves the program running, every
// tab's mnemonics are its own, and a later start opens on the tab the user left.
#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <map>

#include <gtest/gtest.h>

#include "app/MainWindow.h"
#include "app/ShellFixtures.h"
#include "controls/TabPage.h"
#include "core/ProfileStore.h"
#include "support/TestUtil.h"

namespace ts::app {
namespace {

class WindowKeys : public ::testing::Test {
 protected:
  std::unique_ptr<MainWindow> MakeWindow() {
    auto window = std::make_unique<MainWindow>(profile, data.path(), tray);
    window->Show();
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
  for (qsizetype i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] == '&') {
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
    std::map<QChar, QString> taken = {{Mnemonic(window->QuitButton()->text()), "Quit"},
                                      {Mnemonic(window->TrayButton()->text()), "Tray"}};
    auto take = [&](const QString& text) {
      const QChar key = Mnemonic(text);
      if (key.isNull()) return;
      const auto [at, isNew] = taken.emplace(key, text);
      EXPECT_TRUE(isNew) << window->TabText(i) << ": \"" << text.toStdString() << "\" and \""
                         << at->second.toStdString() << "\" both take Alt+"
                         << QString(key).toStdString();
    };
    controls::TabPage* page = window->Page(i);
    for (auto* button : page->findChildren<QAbstractButton*>())
      if (button->isVisibleTo(page)) take(button->text());
    for (auto* label : page->findChildren<QLabel*>())
      if (label->buddy() && label->isVisibleTo(page)) take(label->text());
    for (auto* box : page->findChildren<QGroupBox*>())
      if (box->isVisibleTo(page)) take(box->title());
  }
}

TEST_F(WindowKeys, ALaterStartOpensOnTheTabThatWasOpen) {
  std::string left;
  {
    auto first = MakeWindow();
    EXPECT_EQ(first->TabText(first->ActiveIndex()), "Help!") << "the very first start";
    ASSERT_TRUE(first->SetActivePage(first->PageCount() - 2));
    left = first->TabText(first->ActiveIndex());
    first->End();
  }
  auto later = MakeWindow();
  EXPECT_EQ(later->TabText(later->ActiveIndex()), left);
  EXPECT_TRUE(later->ActivePage()->IsBuilt());
}

}  // namespace
}  // namespace ts::app
