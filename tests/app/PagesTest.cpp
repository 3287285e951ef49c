#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>

#include <gtest/gtest.h>

#include "app/CAbout.h"
#include "app/CInfo.h"
#include "app/CSheet.h"
#include "app/ShellFixtures.h"
#include "net/OpenAddress.h"
#include "core/AppInfo.h"
#include "platform/MessageBox.h"
#include "support/TestUtil.h"

namespace ts {

TEST(HelpPage, ShowsTheCompiledInDocumentReadOnly) {
  CInfo page;
  page.Create(nullptr);
  QTextBrowser* text = page.TextView();
  EXPECT_EQ(page.Caption(), "Help!");
  EXPECT_EQ(page.GetDlgItem(CInfo::IDC_HELP_TEXT), text);
  EXPECT_TRUE(text->isReadOnly());
  const QString plain = text->toPlainText();
  // The points a reader needs to find.
  for (const char* topic : {"Overture", "Lycos", "Teoma", "Double-click", "cache", "Wipe Cache",
                            "kPad", "up", "down", "Ctrl", "META", "nine search engines",
                            "Link Pop", "Alexa traffic rank", "column heading", "Right-click"})
    EXPECT_TRUE(plain.contains(topic)) << topic;
  delete page.Widget();
}

TEST(HelpPage, MissingDocumentLeavesAnEmptyViewWithoutAMessage) {
  int boxes = 0;
  auto previous = SetMessageBoxResponder([&](const std::string&, unsigned) { return ++boxes, IDOK; });
  CInfo page(":/termscout/no-such-document.html");
  page.Create(nullptr);
  EXPECT_TRUE(page.TextView()->toPlainText().isEmpty());
  EXPECT_TRUE(page.TextView()->isReadOnly());
  EXPECT_EQ(boxes, 0);
  SetMessageBoxResponder(previous);
  delete page.Widget();
}

TEST(AboutPage, TextsStayAcrossActivationsAndEachButtonOpensItsPage) {
  std::vector<std::string> opened;
  auto previous = SetOpenAddressResponder([&](const std::string& a, int show) {
    EXPECT_EQ(show, SW_SHOW);
    opened.push_back(a);
    return SE_ERR_NOASSOC;  // a failure is not reported here
  });
  int boxes = 0;
  auto previousBox = SetMessageBoxResponder([&](const std::string&, unsigned) { return ++boxes, IDOK; });
  MemoryProfileStore profile;
  test::TempDataDir data;
  test::FakeTrayShell shell;
  CSystemTray tray(shell);
  CSheet sheet(profile, data.path(), tray);
  sheet.Create();
  CAbout& about = sheet.AboutPage();
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(sheet.SetActivePage(&about));
    EXPECT_EQ(about.GetDlgItemText(CAbout::IDC_VERSION), "Termscout! v1.5e brought to you by");
    EXPECT_EQ(about.GetDlgItemText(CAbout::IDC_MAKER), "Quillmere Technologies");
    EXPECT_NE(about.GetDlgItemText(CAbout::IDC_COPYRIGHT).find("Quillmere Technologies"),
              std::string::npos);
    EXPECT_NE(about.GetDlgItemText(CAbout::IDC_NOTICE), "-");
    EXPECT_FALSE(about.GetDlgItemText(CAbout::IDC_NOTICE).empty());
    ASSERT_TRUE(sheet.SetActivePage(&sheet.OptionsPage()));
  }
  ASSERT_TRUE(sheet.SetActivePage(&about));
  EXPECT_EQ(about.GetDlgItemText(CAbout::IDC_PARTNER), "&Partner with us ");
  EXPECT_EQ(about.GetDlgItemText(CAbout::IDC_PRODUCT), "&Termscout ");
  EXPECT_EQ(about.GetDlgItemText(CAbout::IDC_MAKER_HOME), "&Quillmere Technologies  ");
  EXPECT_TRUE(about.GetDlgItem(CAbout::IDC_PARTNER)->font().bold());

  struct Case { int id; std::string page; };
  for (const Case& c : {Case{CAbout::IDC_PARTNER, "partner"}, Case{CAbout::IDC_OTHER_PRODUCT, "tagsmith"},
                        Case{CAbout::IDC_PRODUCT, "more"}, Case{CAbout::IDC_MAKER_HOME, "home"}}) {
    opened.clear();
    QTest::mouseClick(qobject_cast<QPushButton*>(about.GetDlgItem(c.id)), Qt::LeftButton);
    EXPECT_EQ(opened, std::vector<std::string>{MakerPageAddress(c.page)}) << c.page;
  }
  EXPECT_EQ(MakerPageAddress("home"), std::string(kMakerBaseAddress) + "tsw&page=home");
  EXPECT_EQ(boxes, 0);
  SetOpenAddressResponder(previous);
  SetMessageBoxResponder(previousBox);
}

}  // namespace ts
