#pragma once
// The top-site lists the pages read and the one update that fills them: the main window
// keeps one for Site Pop, Link Pop and Options, so an update started on one page is seen on
// all and two never write the same files.
#include <QObject>
#include <string>

#include "sitepop/TopLists.h"
#include "sitepop/TopListsUpdate.h"

namespace ts::sitepop {

class TopListsService : public QObject {
  Q_OBJECT

 public:
  // dataDir ends with "/".
  explicit TopListsService(std::string dataDir, QObject* parent = nullptr);

  const TopLists& Lists() const { return m_lists; }
  TopListsUpdate& Update() { return m_update; }
  bool HasBoth() const { return m_lists.Has(TopList::Tranco) && m_lists.Has(TopList::Majestic); }

  // The note that offers a refresh, once a present list is a week old: empty when none is.
  std::string RefreshNote(std::int64_t nowMs) const;

 signals:
  // A list was put in place and is open now.
  void listsChanged();

 private:
  TopLists m_lists;
  TopListsUpdate m_update;
};

}  // namespace ts::sitepop
