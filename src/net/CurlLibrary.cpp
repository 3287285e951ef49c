#include "net/CurlLibrary.h"

#include <dlfcn.h>

#include <atomic>

#include "net/NetTexts.h"

namespace ts::net {

namespace {

std::atomic<CurlLibrary*> g_testLibrary{nullptr};

template <typename Function>
bool Bind(void* handle, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(handle, name));
  return function != nullptr;
}

}  // namespace

const CurlApi* CurlLibrary::Get() {
  std::call_once(once_, [this] { Load(); });
  return ready_ ? &api_ : nullptr;
}

void CurlLibrary::Load() {
  // Never closed: libcurl keeps state (TLS, resolver threads) for the life of the process.
  void* handle = dlopen(soname_.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    error_ = std::string(kCurlMissing) + soname_ + (why ? std::string(" (") + why + ")" : "");
    return;
  }
  const bool bound = Bind(handle, "curl_global_init", api_.global_init) &&
                     Bind(handle, "curl_global_cleanup", api_.global_cleanup) &&
                     Bind(handle, "curl_easy_init", api_.easy_init) &&
                     Bind(handle, "curl_easy_cleanup", api_.easy_cleanup) &&
                     Bind(handle, "curl_easy_setopt", api_.easy_setopt) &&
                     Bind(handle, "curl_easy_getinfo", api_.easy_getinfo) &&
                     Bind(handle, "curl_easy_perform", api_.easy_perform) &&
                     Bind(handle, "curl_easy_strerror", api_.easy_strerror) &&
                     Bind(handle, "curl_slist_append", api_.slist_append) &&
                     Bind(handle, "curl_slist_free_all", api_.slist_free_all) &&
                     Bind(handle, "curl_url", api_.url) &&
                     Bind(handle, "curl_url_cleanup", api_.url_cleanup) &&
                     Bind(handle, "curl_url_set", api_.url_set) &&
                     Bind(handle, "curl_url_get", api_.url_get) &&
                     Bind(handle, "curl_free", api_.free);
  if (!bound) {
    error_ = std::string(kCurlTooOld) + soname_;
    return;
  }
  if (api_.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
    error_ = std::string(kCurlInitFailed);
    return;
  }
  ready_ = true;
}

void CurlLibrary::CleanUp() {
  if (!ready_ || cleaned_) return;
  cleaned_ = true;
  api_.global_cleanup();
}

CurlLibrary& Curl() {
  if (CurlLibrary* test = g_testLibrary.load()) return *test;
  static CurlLibrary library("libcurl.so.4");
  return library;
}

void SetCurlLibraryForTesting(CurlLibrary* library) { g_testLibrary.store(library); }

}  // namespace ts::net
