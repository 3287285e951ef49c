#include <QApplication>

#include "platform/Page.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ts::CPropertySheet sheet("Termscout");
  return sheet.DoModal() >= 0 ? 0 : 1;
}
