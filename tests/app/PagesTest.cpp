#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>

#include <gtest/gtest.h>

#include "app/AboutPage.h"
#include "app/HelpPage.h"
#include "app/MainWindow.h"
#include "app/OptionsPage.h"
#include "app/ShellFixtures.h"
#include "app/TrayIcon.h"
#include "controls/MessageBox.h"
#include "core/AppInfo.h"
#include "net/OpenAddress.h"
#include "support/TestUtil.h"

namespace ts::app {

TEST(HelpPage, ShowsTheCompiledInDocumentReadOnly) {
  HelpPage page;
  page.EnsureBuilt();
  QTextBrowser* text = page.TextView();
  EXPECT_EQ(page.Caption(), "Help!");
  EXPECT_TRUE(page.isAncestorOf(text));
  EXPECT_TRUE(text->isReadOnly());
  const QString plain = text->toPlainText();
  // The points a reader needs to find.
  for (const char* topic : {"Overture", "Lycos", "Teoma", "Double-click", "cache", "Wipe Cache",
                            "kPad", "up", "down", "Ctrl", "META", "nine search engines", "Link Pop",
                            "Alexa traffic rank", "column heading", "Right-click"})
    EXPECT_TRUE(plain.contains(topic)) << topic;
}

TEST(HelpPage, MissingDocumentLeavesAnEmptyViewWithoutAMessage) {
  int boxes = 0;
  auto previous = controls::SetMessageBoxHook(
      [&](const controls::MessageRequest&) { return ++boxes, controls::Answer::Ok; });
  HelpPage page(":/termscout/no-such-document.html");
  page.EnsureBuilt();
  EXPECT_TRUE(page.TextView()->toPlainText().isEmpty());
  EXPECT_TRUE(page.TextView()->isReadOnly());
  EXPECT_EQ(boxes, 0);
  controls::SetMessageBoxHook(previous);
}

TEST(AboutPage, TextsStayAcrossActivationsAndEachButtonOpensItsPage) {
  std::vector<std::string> opened;
  auto previous = net::SetOpenAddressResponder([&](const std::string& a) {
    opened.push_back(a);
    return net::OpenResult::NoHandler;  // a failure is not reported here
  });
  int boxes = 0;
  auto previousBox = controls::SetMessageBoxHook(
      [&](const controls::MessageRequest&) { return ++boxes, controls::Answer::Ok; });
  core::MemoryProfileStore profile;
  test::TempDataDir data;
  test::FakeTrayShell shell;
  TrayIcon tray(shell);
  MainWindow sheet(profile, data.path(), tray);
  sheet.Create();
  AboutPage& about = sheet.About();
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(sheet.SetActivePage(&about));
    EXPECT_EQ(about.VersionLabel()->text(), "Termscout! v1.5e brought to you by");
    EXPECT_EQ(about.MakerLabel()->text(), "Quillmere Technologies");
    EXPECT_TRUE(about.CopyrightLabel()->text().contains("Quillmere Technologies"));
    EXPECT_NE(about.NoticeLabel()->text(), "-");
    EXPECT_FALSE(about.NoticeLabel()->text().isEmpty());
    ASSERT_TRUE(sheet.SetActivePage(&sheet.Options()));
  }
  ASSERT_TRUE(sheet.SetActivePage(&about));
  EXPECT_EQ(about.MakerButton(AboutPage::Partner)->text(), "&Partner with us ");
  EXPECT_EQ(about.MakerButton(AboutPage::OtherProduct)->text(), "Tagsmith ");
  EXPECT_EQ(about.MakerButton(AboutPage::Product)->text(), "T&ermscout ");
  EXPECT_EQ(about.MakerButton(AboutPage::MakerHome)->text(), "Quill&mere Technologies  ");
  EXPECT_TRUE(about.MakerButton(AboutPage::Partner)->font().bold());

  struct Case {
    AboutPage::Button button;
    std::string page;
  };
  for (const Case& c :
       {Case{AboutPage::Partner, "partner"}, Case{AboutPage::OtherProduct, "tagsmith"},
        Case{AboutPage::Product, "more"}, Case{AboutPage::MakerHome, "home"}}) {
    opened.clear();
    QTest::mouseClick(about.MakerButton(c.button), Qt::LeftButton);
    EXPECT_EQ(opened, std::vector<std::string>{core::MakerPageAddress(c.page)}) << c.page;
  }
  EXPECT_EQ(core::MakerPageAddress("home"), std::string(core::kMakerBaseAddress) + "tsw&page=home");
  EXPECT_EQ(boxes, 0);
  net::SetOpenAddressResponder(previous);
  controls::SetMessageBoxHook(previousBox);
}

}  // namespace ts::app
