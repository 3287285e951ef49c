#pragma once
// The top-site lists the pages read and the one update that fills them: the main window
// keeps one for Site Pop, Link Pop and Options, so an update started on one page is seen on
// all and two never write the same files.
//
//   connect(lists, &TopListsService::updateProgress, this, &Page::showListProgress);
//   connect(lists, &TopListsService::updateFinished, this, &Page::listsUpdated);  // Problems()
//   connect(lists, &TopListsService::listsChanged, this, &Page::refresh);
//   lists->StartUpdate();
#include <QObject>
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

#include "toplists/TopLists.h"
#include "toplists/TopListsUpdate.h"

namespace ts::toplists {

// What a page shows while the lists download.
inline constexpr const char* kFetchingLists = "Downloading the top-site lists...";
// What assistive tools call a page's bar of that download.
inline constexpr const char* kDownloadBarName = "Top-site lists downloaded";

class TopListsService : public QObject {
  Q_OBJECT

 public:
  // dataDir ends with "/".
  explicit TopListsService(std::string dataDir, QObject* parent = nullptr);

  const TopLists& Lists() const { return m_lists; }
  bool HasBoth() const { return m_lists.Has(TopList::Tranco) && m_lists.Has(TopList::Majestic); }
  // The note that offers a refresh, once a present list is a week old: empty when none is.
  std::string RefreshNote(std::int64_t nowMs) const;

  // Downloads both lists unless a download is running; the lists in use stay until each new
  // one is in place.
  void StartUpdate();
  // Nothing more of the running download is reported.
  void AbortUpdate() { m_update.Abort(); }
  bool IsUpdating() const { return m_update.IsRunning(); }
  // Where the lists come from; both real lists unless set.
  void SetSources(std::vector<ListSource> sources) { m_update.SetSources(std::move(sources)); }
  // Why lists of the latest download could not be fetched or were refused, a sentence naming
  // the list each; empty when none failed. Read when updateFinished comes.
  const std::vector<std::string>& Problems() const { return m_problems; }
  // The one message for all of them, a line each.
  std::string ProblemsMessage() const;

 signals:
  // The list being downloaded: percent, or -1 while its size is unknown, and what to show.
  void updateProgress(int percent, const QString& text);
  // The download has ended (not sent after AbortUpdate()).
  void updateFinished();
  // A list was put in place and is open now.
  void listsChanged();

 private:
  TopLists m_lists;
  TopListsUpdate m_update;
  std::vector<std::string> m_problems;
};

}  // namespace ts::toplists
