#pragma once
// The yardstick of a fetch: libcurl alone, in this process, fetching an address into memory
// through the proxy the environment names (libcurl reads http_proxy itself).
// curl_global_init must have run.
#include <curl/curl.h>

#include <memory>
#include <string>
#include <vector>

namespace ts::bench {

class CurlAlone {
 public:
  explicit CurlAlone(const std::string& address) : m_curl(curl_easy_init()) {
    curl_easy_setopt(m_curl, CURLOPT_URL, address.c_str());
    curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, Keep);
    curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, &m_body);
  }
  ~CurlAlone() { curl_easy_cleanup(m_curl); }
  CurlAlone(const CurlAlone&) = delete;
  CurlAlone& operator=(const CurlAlone&) = delete;

  // The bytes of the page, or -1 when the transfer failed. Each fetch keeps its page in a new
  // string, as Fetch does.
  long long Fetch() {
    m_body = std::string();
    if (curl_easy_perform(m_curl) != CURLE_OK) return -1;
    return static_cast<long long>(m_body.size());
  }

 private:
  friend class CurlAloneAtOnce;
  static std::size_t Keep(char* data, std::size_t size, std::size_t count, void* body) {
    static_cast<std::string*>(body)->append(data, size * count);
    return size * count;
  }

  CURL* m_curl;
  std::string m_body;
};

// Several addresses fetched at once by one libcurl multi handle, as a page's four workers
// fetch theirs side by side.
class CurlAloneAtOnce {
 public:
  explicit CurlAloneAtOnce(const std::vector<std::string>& addresses) {
    for (const std::string& address : addresses)
      m_fetches.push_back(std::make_unique<CurlAlone>(address));
  }

  // The bytes of all the pages, or -1 when a transfer failed.
  long long Fetch() {
    CURLM* multi = curl_multi_init();
    for (auto& fetch : m_fetches) {
      fetch->m_body = std::string();
      curl_multi_add_handle(multi, fetch->m_curl);
    }
    int running = 1;
    while (running > 0) {
      if (curl_multi_perform(multi, &running) != CURLM_OK) break;
      if (running > 0) curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    long long bytes = 0;
    int left = 0;
    while (const CURLMsg* message = curl_multi_info_read(multi, &left))
      if (message->msg == CURLMSG_DONE && message->data.result != CURLE_OK) bytes = -1;
    for (auto& fetch : m_fetches) {
      curl_multi_remove_handle(multi, fetch->m_curl);
      if (bytes >= 0) bytes += static_cast<long long>(fetch->m_body.size());
    }
    curl_multi_cleanup(multi);
    return bytes;
  }

 private:
  std::vector<std::unique_ptr<CurlAlone>> m_fetches;
};

}  // namespace ts::bench
