#include "net/NetTestUtil.h"

#include <algorithm>

#include "net/FetchJob.h"
#include "support/TestUtil.h"

namespace ts::net {

void PrintTo(FetchStatus status, std::ostream* os) { *os << test::StatusName(status); }

}  // namespace ts::net

namespace ts::test {

std::string StatusName(net::FetchStatus status) {
  switch (status) {
    case net::FetchStatus::Ok: return "Ok";
    case net::FetchStatus::HttpError: return "HttpError";
    case net::FetchStatus::Denied: return "Denied";
    case net::FetchStatus::Redirect: return "Redirect";
    case net::FetchStatus::ConsentPage: return "ConsentPage";
    case net::FetchStatus::LoginPage: return "LoginPage";
    case net::FetchStatus::TooLarge: return "TooLarge";
    case net::FetchStatus::SinkStopped: return "SinkStopped";
    case net::FetchStatus::NetworkError: return "NetworkError";
    case net::FetchStatus::Aborted: return "Aborted";
  }
  return std::to_string(static_cast<int>(status));
}

void RecordingPage::OnStatus(const std::string& text) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_texts.push_back(text);
}

std::vector<std::string> RecordingPage::Texts() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_texts;
}

std::size_t RecordingPage::Count() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_texts.size();
}

bool RecordingPage::Has(const std::string& text) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return std::find(m_texts.begin(), m_texts.end(), text) != m_texts.end();
}

FetchFixture::FetchFixture() { net::SetFetchTimeoutsForTesting(5000, 5); }

FetchFixture::~FetchFixture() {
  WaitUntil([] { return net::RunningWorkers() == 0; }, 15000);
  net::ResetFetchTimeouts();
}

}  // namespace ts::test
