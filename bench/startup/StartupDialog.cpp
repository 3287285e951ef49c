// The yardstick: a trivial dialog with ten tabs (a label, an edit and a button each).
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "FirstPaint.h"

int main(int argc, char** argv) {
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
