#pragma once
// SIGTERM, SIGINT and SIGHUP (a logout or shutdown, Ctrl+C in the terminal, a closed
// terminal) as the Quit command, so the program saves before it ends. The handler only
// writes a byte to a socket pair; the event loop reads it and emits quitRequested.
//
// Usage: one object while the main window runs; connect quitRequested to its Quit.
#include <QObject>
#include <csignal>

class QSocketNotifier;

namespace ts::app {

class QuitSignals : public QObject {
  Q_OBJECT

 public:
  explicit QuitSignals(QObject* parent = nullptr);
  // Puts the earlier handlers back.
  ~QuitSignals() override;

 signals:
  void quitRequested(int signal);

 private:
  void OnReadable();

  QSocketNotifier* m_notifier = nullptr;
  struct sigaction m_previous[3]{};
};

}  // namespace ts::app
