#include "support/TestUtil.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace ts::test {

bool WaitUntil(const std::function<bool()>& pred, int timeoutMs) {
  QElapsedTimer timer;
  timer.start();
  while (!pred()) {
    if (timer.elapsed() > timeoutMs) return pred();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(1);
  }
  return true;
}

void Pump(int ms) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < ms) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(1);
  }
}

TempDataDir::TempDataDir() = default;

std::string TempDataDir::path() const { return m_dir.path().toStdString() + "/"; }

}  // namespace ts::test
