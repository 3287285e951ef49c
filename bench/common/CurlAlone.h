#pragma once
// The yardstick of a fetch: libcurl alone, in this process, fetching an address through the
// proxy the environment names (libcurl reads http_proxy itself). curl_global_init must have
// run. Returns the bytes received, or -1 when the transfer failed.
#include <curl/curl.h>

#include <string>

namespace ts::bench {

class CurlAlone {
public:
  explicit CurlAlone(const std::string& address) : m_curl(curl_easy_init()) {
    curl_easy_setopt(m_curl, CURLOPT_URL, address.c_str());
    curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, Count);
    curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, &m_received);
  }
  ~CurlAlone() { curl_easy_cleanup(m_curl); }
  CurlAlone(const CurlAlone&) = delete;
  CurlAlone& operator=(const CurlAlone&) = delete;

  long long Fetch() {
    m_received = 0;
    return curl_easy_perform(m_curl) == CURLE_OK ? m_received : -1;
  }

private:
  static std::size_t Count(char*, std::size_t size, std::size_t count, void* received) {
    *static_cast<long long*>(received) += static_cast<long long>(size * count);
    return size * count;
  }

  CURL* m_curl;
  long long m_received = 0;
};

}  // namespace ts::bench
