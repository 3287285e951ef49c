#pragma once
// Downloads the top-site lists and installs them in the data directory on a worker thread,
// one list after the other. A list that arrives damaged or cut short is refused and the one
// in use stays; nothing half-written is ever read.
//
//   auto* update = new TopListsUpdate(GetDataDir(), this);
//   connect(update, &TopListsUpdate::progress, this, &Page::showListProgress);
//   connect(update, &TopListsUpdate::installed, this, [this] { m_lists.Reload(); });
//   connect(update, &TopListsUpdate::failed, this, &Page::showListProblem);
//   connect(update, &TopListsUpdate::finished, this, &Page::listsUpdated);
//   update->start();
//   ...
//   update->abort();  // nothing more is reported; what was half-fetched is removed
#include <QObject>
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "toplists/TopLists.h"

namespace ts::toplists {

class TopListsUpdate : public QObject {
  Q_OBJECT

 public:
  // dataDir ends with "/".
  explicit TopListsUpdate(std::string dataDir, QObject* parent = nullptr);
  ~TopListsUpdate() override;

  // Where the lists come from; both real lists unless set. Takes effect at the next start().
  void setSources(std::vector<ListSource> sources);
  // Starts a run unless one is running.
  void start();
  bool isRunning() const;

 public slots:
  void abort();

 signals:
  // How far the list being fetched is: percent, or -1 while its size is unknown; text says
  // which list and how many megabytes.
  void progress(int percent, const QString& text);
  // A list was put in place; TopLists::Reload() opens it.
  void installed(ts::toplists::TopList list);
  // A list could not be fetched or was refused; the one in use stays.
  void failed(const QString& message);
  // The run has ended (not sent after abort()).
  void finished();

 private:
  struct Run;
  static void Work(Run& run, const std::string& dataDir, const std::vector<ListSource>& sources);
  static bool UpdateList(Run& run, const std::string& dataDir, const ListSource& source,
                         std::string& problem);
  // A run's reports reach the page only while it is the current run.
  bool IsCurrent(int generation) const { return m_run && generation == m_generation; }

  std::string m_dataDir;
  std::vector<ListSource> m_sources;
  std::shared_ptr<Run> m_run;
  int m_generation = 0;
};

}  // namespace ts::toplists
