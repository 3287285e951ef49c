// Preloaded into the real program by start_without_curl.sh: libcurl's global set-up fails,
// as it does when the library cannot start its TLS or resolver back ends, and the text of
// every message box goes to standard error as well, for the script to read.
#include <curl/curl.h>
#include <dlfcn.h>

#include <QMessageBox>
#include <cstdio>

extern "C" CURLcode curl_global_init(long) { return CURLE_FAILED_INIT; }

void QMessageBox::setText(const QString& text) {
  std::fprintf(stderr, "message box: %s\n", text.toUtf8().constData());
  using SetText = void (*)(QMessageBox*, const QString&);
  static const auto real =
      reinterpret_cast<SetText>(dlsym(RTLD_NEXT, "_ZN11QMessageBox7setTextERK7QString"));
  real(this, text);
}
