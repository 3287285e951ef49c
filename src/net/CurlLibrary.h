#pragma once
// libcurl, loaded when the first download needs it rather than linked: linking it brings in
// dozens of shared libraries (TLS, HTTP/2, SSH, LDAP, Kerberos) whose symbol look-ups would
// slow every start of the program.
#include <curl/curl.h>

#include <mutex>
#include <string>

namespace ts::net {

// The libcurl functions the program calls.
struct CurlApi {
  decltype(&::curl_global_init) global_init;
  decltype(&::curl_global_cleanup) global_cleanup;
  decltype(&::curl_easy_init) easy_init;
  decltype(&::curl_easy_cleanup) easy_cleanup;
  decltype(&::curl_easy_setopt) easy_setopt;
  decltype(&::curl_easy_getinfo) easy_getinfo;
  decltype(&::curl_easy_perform) easy_perform;
  decltype(&::curl_easy_strerror) easy_strerror;
  decltype(&::curl_slist_append) slist_append;
  decltype(&::curl_slist_free_all) slist_free_all;
  decltype(&::curl_url) url;
  decltype(&::curl_url_cleanup) url_cleanup;
  decltype(&::curl_url_set) url_set;
  decltype(&::curl_url_get) url_get;
  decltype(&::curl_free) free;
};

class CurlLibrary {
public:
  explicit CurlLibrary(std::string soname) : soname_(std::move(soname)) {}
  CurlLibrary(const CurlLibrary&) = delete;
  CurlLibrary& operator=(const CurlLibrary&) = delete;

  // Loads the library and runs its global initialisation, once, whichever thread asks first;
  // null when either failed, and then Error() says why.
  const CurlApi* Get();
  const std::string& Error() const { return error_; }
  // The global clean-up, when the initialisation ran; for the end of the program.
  void CleanUp();

private:
  void Load();

  std::string soname_;
  std::once_flag once_;
  CurlApi api_{};
  bool ready_ = false;
  bool cleaned_ = false;
  std::string error_;
};

// The program's libcurl.
CurlLibrary& Curl();
// Makes Curl() answer with library until it is called again with null. For tests only.
void SetCurlLibraryForTesting(CurlLibrary* library);

}  // namespace ts::net
