#include "net/FetchJob.h"

namespace ts::net {

FetchJob::FetchJob(FetchRequest request) : m_request(std::move(request)) {}

void FetchJob::Run() {
  FetchResult result = Fetch(m_request);
  if (!Aborted()) Finish(std::move(result));
}

void FetchJob::OnStatus(const std::string& text) {
  if (Aborted()) return;
  bool first = false;
  {
    std::lock_guard<std::mutex> guard(m_textsLock);
    first = m_textsWaiting++ == 0;
    (first ? m_firstText : m_latestText) = text;
  }
  if (first) emit statusTextsWaiting();
}

std::vector<std::string> FetchJob::TakeStatusTexts() {
  std::lock_guard<std::mutex> guard(m_textsLock);
  std::vector<std::string> texts;
  if (m_textsWaiting > 0) texts.push_back(std::move(m_firstText));
  if (m_textsWaiting > 1) texts.push_back(std::move(m_latestText));
  m_textsWaiting = 0;
  return texts;
}

}  // namespace ts::net
