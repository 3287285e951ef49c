#include "app/TrayIcon.h"

#include <gtest/gtest.h>
#include <QSignalSpy>

#include "app/ShellFixtures.h"

namespace ts::app {

namespace {

struct TrayIconTest : ::testing::Test {
  test::FakeTrayShell shell;
  TrayIcon tray{shell};
  bool Install(const std::string& tip = "Termscout") { return tray.Install(tip, QIcon()); }
  void TearDown() override { controls::SetMenuHook(nullptr); }
};

}  // namespace

TEST_F(TrayIconTest, ConcealAndRevealAskTheShellOnceEach) {
  ASSERT_TRUE(Install());
  EXPECT_EQ(shell.adds, 1);
  EXPECT_TRUE(shell.last.reportsClicks);
  tray.Conceal();
  tray.Conceal();
  EXPECT_EQ(shell.deletes, 1);
  EXPECT_TRUE(tray.IsHidden());
  tray.Reveal();
  tray.Reveal();
  EXPECT_EQ(shell.adds, 2);
  EXPECT_FALSE(tray.IsHidden());
  tray.Uninstall();
  tray.Uninstall();
  EXPECT_EQ(shell.deletes, 2);
  EXPECT_FALSE(tray.IsInstalled());
  tray.Reveal();
  tray.Conceal();
  EXPECT_EQ(shell.adds + shell.deletes, 4) << "nothing once uninstalled";
}

TEST_F(TrayIconTest, InstallFailsWithoutANotificationAreaOrWhenRefused) {
  for (bool available : {false, true}) {
    test::FakeTrayShell refusing;
    refusing.available = available;
    refusing.accept = false;
    TrayIcon other(refusing);
    EXPECT_FALSE(other.Install("Termscout", QIcon()));
    EXPECT_FALSE(other.IsInstalled());
    other.Conceal();
    other.Reveal();
    other.Uninstall();
    EXPECT_EQ(refusing.deletes, 0);
    EXPECT_EQ(refusing.adds, available ? 1 : 0);
  }
}

TEST_F(TrayIconTest, TipIsCutTo63Characters) {
  struct Case {
    std::string tip;
    std::string expected;
  };
  const std::string long70(70, 'x');
  const std::string wide = std::string(62, 'a') + "\xC3\xA9\xC3\xA9";  // 64 characters
  for (const Case& c : {Case{"Termscout", "Termscout"}, Case{long70, std::string(63, 'x')},
                        Case{wide, std::string(62, 'a') + "\xC3\xA9"}}) {
    TrayIcon other(shell);
    ASSERT_TRUE(other.Install(c.tip, QIcon()));
    EXPECT_EQ(shell.last.tip, c.expected);
  }
}

TEST_F(TrayIconTest, ClicksOnTheIconBecomeTheMainWindowsCommands) {
  ASSERT_TRUE(Install());
  QSignalSpy show(&tray, &TrayIcon::showRequested);
  QSignalSpy exit(&tray, &TrayIcon::exitRequested);
  for (TrayClick click : {TrayClick::Left, TrayClick::Middle}) shell.Click(click);
  EXPECT_EQ(show.count() + exit.count(), 0);
  shell.Click(TrayClick::Double);
  EXPECT_EQ(show.count(), 1) << "the default item, by its place";

  // Another default item: "&Exit", after the separator.
  tray.SetDefaultItem(4);
  shell.Click(TrayClick::Double);
  EXPECT_EQ(exit.count(), 1);

  // A dismissed menu asks for nothing.
  tray.SetDefaultItem(0);
  std::vector<std::string> texts;
  std::string defaultText;
  controls::SetMenuHook([&](const controls::Menu& menu, QPoint) -> const controls::MenuItem* {
    for (const controls::MenuItem& item : menu) {
      texts.push_back(item.text);
      if (item.isDefault) defaultText = item.text;
    }
    return nullptr;
  });
  shell.Click(TrayClick::Right);
  EXPECT_EQ(texts,
            (std::vector<std::string>{"&Show...", "Minimize to &tray", "&Help", "", "&Exit"}));
  EXPECT_EQ(defaultText, "&Show...");
  EXPECT_EQ(show.count() + exit.count(), 2);

  // A concealed icon reports no clicks.
  tray.Conceal();
  shell.Click(TrayClick::Double);
  EXPECT_EQ(show.count(), 1);
}

}  // namespace ts::app
