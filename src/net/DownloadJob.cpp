#include "net/DownloadJob.h"

namespace ts::net {

void DownloadJob::RequestAbort() {
  std::lock_guard<std::mutex> guard(m_lock);
  abort.store(true);
  if (m_session) m_session->silent.store(true);
}

void DownloadJob::ReportStatus(const std::string& text) {
  if (abort.load()) return;
  emit statusText(QString::fromStdString(text));
  bool first = false;
  {
    std::lock_guard<std::mutex> guard(m_textsLock);
    first = m_textsWaiting++ == 0;
    (first ? m_firstText : m_latestText) = text;
  }
  if (first) emit statusTextsWaiting();
}

std::vector<std::string> DownloadJob::TakeStatusTexts() {
  std::lock_guard<std::mutex> guard(m_textsLock);
  std::vector<std::string> texts;
  if (m_textsWaiting > 0) texts.push_back(std::move(m_firstText));
  if (m_textsWaiting > 1) texts.push_back(std::move(m_latestText));
  m_textsWaiting = 0;
  return texts;
}

}  // namespace ts::net
