/*
 * Joins the open lists to the one update that replaces them. A list put in place is reopened
 * before listsChanged goes out, so a slot that reads Lists() then finds the new state. Problems
 * gather until the next StartUpdate clears them, which is why they can still be read when
 * updateFinished comes.
 */
#include "toplists/TopListsService.h"

#include <algorithm>
#include <optional>

namespace ts::toplists {

TopListsService::TopListsService(std::string dataDir, QObject* parent)
    : QObject(parent), m_lists(dataDir), m_update(dataDir) {
  connect(&m_update, &TopListsUpdate::installed, this, [this] {
    m_lists.Reload();
    emit listsChanged();
  });
  connect(&m_update, &TopListsUpdate::progress, this, &TopListsService::updateProgress);
  // The one in use stays; the pages tell the user once the download ended.
  connect(&m_update, &TopListsUpdate::failed, this,
          [this](const QString& message) { m_problems.push_back(message.toStdString()); });
  connect(&m_update, &TopListsUpdate::finished, this, &TopListsService::updateFinished);
}

void TopListsService::StartUpdate() {
  // Returning before the clear keeps the problems a running download has gathered so far.
  if (m_update.IsRunning()) return;
  m_problems.clear();
  m_update.Start();
}

std::string TopListsService::ProblemsMessage() const {
  std::string message;
  for (const std::string& problem : m_problems) message += (message.empty() ? "" : "\n") + problem;
  return message;
}

std::string TopListsService::RefreshNote(std::int64_t nowMs) const {
  std::optional<std::int64_t> age;  // of the oldest stale list
  for (TopList list : {TopList::Tranco, TopList::Majestic}) {
    if (!m_lists.Has(list) || !ListIsStale(m_lists.DownloadedAtMs(list), nowMs)) continue;
    const std::int64_t listAge = nowMs - m_lists.DownloadedAtMs(list);
    // The larger age wins: lists 8 and 10 days old give 10. A list dated ahead has a negative age,
    // which survives only when no other stale list has a positive one.
    age = age ? std::max(*age, listAge) : listAge;
  }
  if (!age) return {};
  if (*age < 0) return "The top-site lists are dated ahead of this computer's clock.";
  return "The top-site lists are " + std::to_string(*age / (24LL * 60 * 60 * 1000)) + " days old.";
}

}  // namespace ts::toplists
