#include "net/DownloadJob.h"

namespace ts::net {

void DownloadJob::RequestAbort() {
  std::lock_guard<std::mutex> guard(m_lock);
  abort.store(true);
  if (m_session) m_session->silent.store(true);
}

void DownloadJob::ReportStatus(const std::string& text) {
  if (!abort.load()) emit statusText(QString::fromStdString(text));
}

}  // namespace ts::net
