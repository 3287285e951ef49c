#pragma once
// The "More" tab: program, version, maker, copyright, the distribution notice, and four
// buttons that open the maker's pages in the browser.
#include <QFont>
#include <string>

#include "controls/TabPage.h"

class QLabel;
class QPushButton;

namespace ts::app {

class AboutPage : public controls::TabPage {
  Q_OBJECT

 public:
  // The buttons, in the order of kMakerButtons.
  enum Button { Partner, OtherProduct, Product, MakerHome, ButtonCount };

  AboutPage();

  void Enter() override;
  // The maker's page each button opens.
  static std::string ButtonAddress(Button button);
  QPushButton* MakerButton(Button button) const { return m_buttons[button]; }
  QLabel* VersionLabel() const { return m_version; }
  QLabel* MakerLabel() const { return m_maker; }
  QLabel* CopyrightLabel() const { return m_copyright; }
  QLabel* NoticeLabel() const { return m_notice; }

 protected:
  void Build() override;

 private:
  QFont m_pageFont;
  QPushButton* m_buttons[ButtonCount] = {};
  QLabel* m_version = nullptr;
  QLabel* m_maker = nullptr;
  QLabel* m_copyright = nullptr;
  QLabel* m_notice = nullptr;
};

}  // namespace ts::app
