#include "app/CSystemTray.h"

#include <gtest/gtest.h>

#include "app/ShellFixtures.h"

namespace ts {

namespace {

// Stands for the main window: records the commands it gets.
class MainWindow : public CWnd {
public:
  MainWindow() { AttachWindow(); }
  bool OnCommand(int id) override {
    commands.push_back(id);
    return true;
  }
  std::vector<int> commands;
};

struct TrayTest : ::testing::Test {
  test::FakeTrayShell shell;
  CSystemTray tray{shell};
  MainWindow main;
  void SetUp() override { tray.SetMainWindow(main.GetSafeHwnd()); }
  bool Install(const std::string& tip = "Termscout") {
    return tray.Install(nullptr, WM_TRAY_NOTIFY, tip, QIcon(), 129);
  }
};

}  // namespace

TEST_F(TrayTest, ConcealAndRevealAskTheShellOnceEach) {
  ASSERT_TRUE(Install());
  EXPECT_EQ(shell.adds, 1);
  EXPECT_EQ(shell.last.flags, NIF_MESSAGE | NIF_ICON | NIF_TIP);
  EXPECT_EQ(shell.last.window, tray.GetSafeHwnd()) << "no owner: the tray's own window";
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

TEST_F(TrayTest, InstallFailsWithoutANotificationAreaOrWhenRefused) {
  for (bool available : {false, true}) {
    test::FakeTrayShell refusing;
    refusing.available = available;
    refusing.accept = false;
    CSystemTray other(refusing);
    EXPECT_FALSE(other.Install(nullptr, WM_TRAY_NOTIFY, "Termscout", QIcon(), 129));
    EXPECT_FALSE(other.IsInstalled());
    other.Conceal();
    other.Reveal();
    other.Uninstall();
    EXPECT_EQ(refusing.deletes, 0);
    EXPECT_EQ(refusing.adds, available ? 1 : 0);
  }
}

TEST_F(TrayTest, TipIsCutTo63Characters) {
  struct Case { std::string tip; std::string expected; };
  const std::string long70(70, 'x');
  const std::string wide = std::string(62, 'a') + "\xC3\xA9\xC3\xA9";  // 64 characters
  for (const Case& c : {Case{"Termscout", "Termscout"}, Case{long70, std::string(63, 'x')},
                        Case{wide, std::string(62, 'a') + "\xC3\xA9"}}) {
    CSystemTray other(shell);
    ASSERT_TRUE(other.Install(nullptr, WM_TRAY_NOTIFY, c.tip, QIcon(), 129));
    EXPECT_EQ(shell.last.tip, c.expected);
  }
}

TEST_F(TrayTest, IconMessagesBecomeCommandsOfTheMainWindow) {
  ASSERT_TRUE(Install());
  ASSERT_TRUE(tray.SetDoubleClickItem(0, true));
  EXPECT_EQ(SendMessage(tray.GetSafeHwnd(), WM_TRAY_NOTIFY, 128, WM_LBUTTONDBLCLK), 0)
      << "another icon";
  EXPECT_EQ(SendMessage(tray.GetSafeHwnd(), WM_TRAY_NOTIFY, 129, WM_LBUTTONUP), 1);
  EXPECT_TRUE(main.commands.empty());
  EXPECT_EQ(SendMessage(tray.GetSafeHwnd(), WM_TRAY_NOTIFY, 129, WM_LBUTTONDBLCLK), 1);
  EXPECT_EQ(main.commands, std::vector<int>{ID_SHOW});

  // The default item by command id instead of by position.
  tray.SetDoubleClickItem(ID_EXIT, false);
  SendMessage(tray.GetSafeHwnd(), WM_TRAY_NOTIFY, 129, WM_LBUTTONDBLCLK);
  EXPECT_EQ(main.commands.back(), ID_EXIT);

  // A dismissed menu sends nothing.
  tray.SetDoubleClickItem(0, true);
  auto previous = SetMenuResponder([](const MenuRequest& r) {
    EXPECT_EQ(r.defaultId, ID_SHOW);
    EXPECT_EQ(r.menu[0].text, "&Show...");
    EXPECT_EQ(r.menu[1].text, "Minimize to &tray");
    EXPECT_EQ(r.menu[2].text, "&Help");
    EXPECT_TRUE(r.menu[3].IsSeparator());
    EXPECT_EQ(r.menu[4].text, "&Exit");
    return 0;
  });
  const std::size_t before = main.commands.size();
  EXPECT_EQ(SendMessage(tray.GetSafeHwnd(), WM_TRAY_NOTIFY, 129, WM_RBUTTONUP), 1);
  EXPECT_EQ(main.commands.size(), before);
  SetMenuResponder(previous);
}

}  // namespace ts
