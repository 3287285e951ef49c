#pragma once
// The "More" tab: program, version, maker, copyright, the distribution notice, and four
// buttons that open the maker's pages in the browser.
#include <QFont>

#include "platform/Page.h"

namespace ts {

class CAbout : public CPropertyPage {
public:
  static constexpr int IDC_VERSION = 1011;
  static constexpr int IDC_MAKER = 1045;
  static constexpr int IDC_COPYRIGHT = 1042;
  static constexpr int IDC_NOTICE = 1033;
  static constexpr int IDC_PARTNER = 1031;
  static constexpr int IDC_OTHER_PRODUCT = 1034;
  static constexpr int IDC_PRODUCT = 1007;
  static constexpr int IDC_MAKER_HOME = 1008;

  CAbout();

  bool OnInitDialog() override;
  bool OnSetActive() override;
  bool OnCommand(int id) override;
  // The maker's page each button opens.
  static std::string ButtonAddress(int id);

protected:
  void BuildControls(QWidget* page) override;

private:
  QFont m_pageFont;
};

}  // namespace ts
