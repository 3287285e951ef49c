#include "controls/GroupBoxStyle.h"

#include <QApplication>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QStyleFactory>
#include <QVBoxLayout>
#include <memory>

#include <gtest/gtest.h>

namespace ts {

namespace {

struct BoxCase {
  const char* title;
  bool checkable;
  bool flat;
};

// The box as it is drawn by style, in a window of its own.
QImage Draw(QStyle* style, const BoxCase& c) {
  QWidget window;
  window.setStyle(style);
  auto* layout = new QVBoxLayout(&window);
  auto* box = new QGroupBox(c.title, &window);
  box->setStyle(style);
  box->setCheckable(c.checkable);
  box->setFlat(c.flat);
  (new QVBoxLayout(box))->addWidget(new QLabel("inside", box));
  layout->addWidget(box);
  window.resize(240, 120);
  window.show();
  QApplication::processEvents();
  return box->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

}  // namespace

TEST(GroupBoxStyle, DrawsEveryKindOfBoxAsFusionDoes) {
  const std::unique_ptr<QStyle> fusion(QStyleFactory::create("fusion"));
  GroupBoxStyle ours;
  for (const BoxCase& c : {BoxCase{"Keyword to search", false, false}, BoxCase{"", false, false},
                           BoxCase{"", true, false}, BoxCase{"Cache", true, false},
                           BoxCase{"Flat", false, true}}) {
    SCOPED_TRACE(std::string("title \"") + c.title + "\" checkable " +
                 std::to_string(c.checkable) + " flat " + std::to_string(c.flat));
    const QImage expected = Draw(fusion.get(), c);
    EXPECT_TRUE(Draw(&ours, c) == expected);
    // There is a frame to compare: its bottom edge is darker than the box inside it.
    const int x = expected.width() / 2;
    const int bottom = expected.height() - 1;
    EXPECT_LT(qGray(expected.pixel(x, bottom)), qGray(expected.pixel(x, bottom - 3)));
  }
}

TEST(GroupBoxStyle, TakesThePlaceOfFusionOnly) {
  QApplication::setStyle("windows");
  UseGroupBoxStyle();
  EXPECT_EQ(dynamic_cast<GroupBoxStyle*>(QApplication::style()), nullptr);
  QApplication::setStyle("fusion");
  UseGroupBoxStyle();
  const auto* ours = dynamic_cast<GroupBoxStyle*>(QApplication::style());
  ASSERT_NE(ours, nullptr);
  EXPECT_EQ(ours->baseStyle()->name(), "fusion");
  QApplication::setStyle("fusion");
}

}  // namespace ts
