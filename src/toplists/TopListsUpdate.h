#pragma once
// Downloads the top-site lists and installs them in the data directory on worker threads,
// one list after the other. A list that arrives damaged or cut short is refused and the one
// in use stays; nothing half-written is ever read.
//
//   auto* update = new TopListsUpdate(GetDataDir(), this);
//   connect(update, &TopListsUpdate::progress, this, &Page::showListProgress);
//   connect(update, &TopListsUpdate::installed, this, [this] { m_lists.Reload(); });
//   connect(update, &TopListsUpdate::failed, this, &Page::showListProblem);
//   connect(update, &TopListsUpdate::finished, this, &Page::listsUpdated);
//   update->Start();
//   ...
//   update->Abort();  // nothing more is reported; what was half-fetched is removed
#include <QObject>
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "toplists/TopLists.h"

namespace ts::toplists {

class ListDownload;

// What a list download may be at most (Majestic's CSV is about 80 MB, Tranco's zip under
// 10 MB; far more is not the list). For tests only; 512 MB unless set.
void SetListCapForTesting(long long bytes);
void ResetListCap();

class TopListsUpdate : public QObject {
  Q_OBJECT

 public:
  // dataDir ends with "/".
  explicit TopListsUpdate(std::string dataDir, QObject* parent = nullptr);
  ~TopListsUpdate() override;

  // Where the lists come from; both real lists unless set. Takes effect at the next Start().
  void SetSources(std::vector<ListSource> sources);
  // Starts a run unless one is running.
  void Start();
  bool IsRunning() const { return m_running; }

 public slots:
  void Abort();

 signals:
  // How far the list being fetched is: percent, or -1 while its size is unknown; text says
  // which list and how many megabytes.
  void progress(int percent, const QString& text);
  // A list was put in place; TopLists::Reload() opens it.
  void installed(ts::toplists::TopList list);
  // A list could not be fetched or was refused; the one in use stays.
  void failed(const QString& message);
  // The run has ended (not sent after Abort()).
  void finished();

 private:
  // Starts the download of m_sources[m_next], or ends the run.
  void StartNext();

  std::string m_dataDir;
  std::vector<ListSource> m_sources;
  std::shared_ptr<ListDownload> m_job;  // the running download
  // An aborted download still writing its file: the next run starts once it is gone, so two
  // never write the same file.
  std::weak_ptr<ListDownload> m_abandoned;
  std::size_t m_next = 0;
  bool m_running = false;
  int m_generation = 0;  // a download's reports count only while it is the current one
};

}  // namespace ts::toplists
