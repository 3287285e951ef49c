#include "controls/LinkLabel.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QTest>

#include <gtest/gtest.h>

#include "controls/MessageBox.h"
#include "net/OpenAddress.h"

namespace ts::controls {

namespace {

class LinkLabelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_previousOpen = net::SetOpenAddressResponder([this](const std::string& a) {
      opened.push_back(a);
      return outcome;
    });
    m_previousBox = SetMessageBoxHook([this](const MessageRequest& request) {
      boxes.push_back(request.text);
      return Answer::Ok;
    });
    parent.resize(400, 200);
  }
  void TearDown() override {
    net::SetOpenAddressResponder(m_previousOpen);
    SetMessageBoxHook(m_previousBox);
  }

  QWidget parent;
  net::OpenResult outcome = net::OpenResult::Opened;
  std::vector<std::string> opened;
  std::vector<std::string> boxes;

 private:
  net::OpenAddressResponder m_previousOpen;
  MessageBoxHook m_previousBox;
};

}  // namespace

TEST_F(LinkLabelTest, TooltipIsTheTextUntilTheAddressIsSet) {
  LinkLabel label("Tips && Tricks", &parent);
  EXPECT_EQ(label.toolTip(), "Tips && Tricks");
  EXPECT_EQ(label.Address(), "Tips && Tricks");
  label.SetAddress("http://tips.example/?a=1&b=2");
  EXPECT_EQ(label.toolTip(), "http://tips.example/?a=1&b=2") << "shown with one \"&\"";
  EXPECT_TRUE(label.font().underline());
  EXPECT_EQ(label.cursor().shape(), Qt::PointingHandCursor);
  label.SetAddress("http://tips.example/<b>");
  EXPECT_TRUE(label.toolTip().contains("&lt;b&gt;")) << "markup is shown as written";
}

// Whether accessibility was on when the label was made or not: Qt may make a label's
// interface while the text is first set.
TEST_F(LinkLabelTest, AssistiveToolsSeeALinkThatTheirPressOpens) {
  for (const bool active : {false, true}) {
    if (active) QAccessible::setActive(true);
    LinkLabel label("Tips & Tricks", &parent);
    label.SetAddress("http://tips.example/");
    QAccessibleInterface* link = QAccessible::queryAccessibleInterface(&label);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->role(), QAccessible::Link) << active;
    EXPECT_EQ(link->text(QAccessible::Name), "Tips & Tricks");
    EXPECT_EQ(link->text(QAccessible::Value), "http://tips.example/");
    QAccessibleActionInterface* actions = link->actionInterface();
    ASSERT_NE(actions, nullptr);
    ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    opened.clear();
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(opened, std::vector<std::string>{"http://tips.example/"}) << active;
  }
  QAccessible::setActive(false);
}

TEST_F(LinkLabelTest, FitsToItsTextKeepingTheAlignmentEdge) {
  struct Case {
    Qt::Alignment align;
  };
  for (Case c : {Case{Qt::AlignRight | Qt::AlignTop}, Case{Qt::AlignLeft | Qt::AlignTop},
                 Case{Qt::AlignHCenter | Qt::AlignVCenter}}) {
    LinkLabel label("Tips && Tricks", &parent);
    label.setAlignment(c.align);
    const QRect box(50, 40, 300, 60);
    label.setGeometry(box);
    label.FitToText();
    const QSize text = QFontMetrics(label.font()).size(0, label.text());
    const QRect fitted = label.geometry();
    // Centred, both edges move by half the difference rounded down.
    EXPECT_NEAR(fitted.width(), text.width(), (c.align & Qt::AlignHCenter) ? 1 : 0) << c.align;
    if (c.align & Qt::AlignVCenter) {
      EXPECT_NEAR(fitted.center().y(), box.center().y(), 1);
      EXPECT_NEAR(fitted.height(), text.height(), 1);
    } else {
      EXPECT_EQ(fitted.top(), box.top());
      EXPECT_EQ(fitted.height(), text.height());
    }
    if (c.align & Qt::AlignRight) {
      EXPECT_EQ(fitted.right(), box.right());
    } else if (c.align & Qt::AlignHCenter) {
      EXPECT_NEAR(fitted.center().x(), box.center().x(), 1);
    } else {
      EXPECT_EQ(fitted.left(), box.left());
    }
  }
}

TEST_F(LinkLabelTest, HotWhileTheMouseIsOver) {
  LinkLabel label("link", &parent);
  EXPECT_EQ(label.TextColor(), QColor(0, 0, 238));
  QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
  QCoreApplication::sendEvent(&label, &enter);
  EXPECT_TRUE(label.IsHot());
  EXPECT_EQ(label.TextColor(), label.palette().color(QPalette::Highlight));
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(&label, &leave);
  EXPECT_FALSE(label.IsHot());
  EXPECT_EQ(label.TextColor(), QColor(0, 0, 238));
}

TEST_F(LinkLabelTest, ClickOpensAndColoursOrBeepsAndSaysWhy) {
  LinkLabel label("Tips && Tricks", &parent);
  label.SetAddress("http://tips.example/");
  QTest::mouseClick(&label, Qt::LeftButton, {}, QPoint(2, 2));
  EXPECT_EQ(opened, std::vector<std::string>{"http://tips.example/"});
  EXPECT_TRUE(label.IsOpened());
  EXPECT_EQ(label.TextColor(), QColor(85, 26, 139));
  EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(85, 26, 139));
  EXPECT_TRUE(boxes.empty());

  outcome = net::OpenResult::NoHandler;
  QTest::mouseClick(&label, Qt::LeftButton, {}, QPoint(2, 2));
  EXPECT_FALSE(label.IsOpened());
  EXPECT_EQ(label.TextColor(), QColor(0, 0, 238));
  EXPECT_EQ(boxes, std::vector<std::string>{"Unable to open hyperlink:\n\nThere is no application "
                                            "associated\nwith the given filename extension."});
  QTest::mouseClick(&label, Qt::RightButton, {}, QPoint(2, 2));
  EXPECT_EQ(opened.size(), 2u) << "only the left button opens";
}

}  // namespace ts::controls
