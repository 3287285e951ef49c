#pragma once
// The yardstick of a fetch: libcurl alone, in this process, fetching an address into memory
// through the proxy the environment names (libcurl reads http_proxy itself).
// curl_global_init must have run.
#include <curl/curl.h>

#include <string>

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
  static std::size_t Keep(char* data, std::size_t size, std::size_t count, void* body) {
    static_cast<std::string*>(body)->append(data, size * count);
    return size * count;
  }

  CURL* m_curl;
  std::string m_body;
};

}  // namespace ts::bench
