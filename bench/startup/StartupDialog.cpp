// The yardstick: a trivial dialog with ten tabs (a label, an edit and a button each). Built
// a second time with TS_DIALOG_WITH_LIBCURL, it links libcurl and sets it up first as the
// program's main does, which shows what libcurl alone adds to a start.
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "FirstPaint.h"

#ifdef TS_DIALOG_WITH_LIBCURL
#include <curl/curl.h>
#endif

int main(int argc, char** argv) {
#ifdef TS_DIALOG_WITH_LIBCURL
  if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return 1;
#endif
  QApplication app(argc, argv);
  ts::bench::FirstPaint probe;
  QDialog dialog;
  auto* tabs = new QTabWidget(&dialog);
  for (int i = 0; i < 10; ++i) {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("Label %1").arg(i + 1)));
    layout->addWidget(new QLineEdit);
    layout->addWidget(new QPushButton(QStringLiteral("Button %1").arg(i + 1)));
    tabs->addTab(page, QStringLiteral("Tab %1").arg(i + 1));
  }
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(tabs);
  return dialog.exec();
}
