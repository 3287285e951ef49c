#include "net/Fetch.h"

#include <curl/curl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

#include "core/Text.h"
#include "net/NetTexts.h"
#include "net/Workers.h"

namespace ts::net {

namespace {

constexpr int kDefaultConnectMs = 60000;
constexpr int kDefaultStallSeconds = 60;
constexpr int kWaitMs = 20;
std::atomic<int> g_connectMs{kDefaultConnectMs};
std::atomic<int> g_stallSeconds{kDefaultStallSeconds};

bool MustEncode(unsigned char c) {
  return c <= 0x20 || c >= 0x7F || std::strchr("\"<>\\^`{|}", c) != nullptr;
}

// A part of an address (CURLUPART_SCHEME, CURLUPART_HOST, ...), lower case; empty when the
// address cannot be parsed.
std::string PartOf(const std::string& url, CURLUPart part) {
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> parsed(curl_url(), curl_url_cleanup);
  char* value = nullptr;
  if (!parsed ||
      curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) !=
          CURLUE_OK ||
      curl_url_get(parsed.get(), part, &value, 0) != CURLUE_OK)
    return {};
  std::string result = core::ToLower(value);
  curl_free(value);
  return result;
}

// Resolves the Location value against the address that was asked for; false when the result
// is no address.
bool ResolveRedirect(const std::string& base, std::string_view location, std::string& target) {
  const std::string value = EncodeAddress(core::TrimRight(location));
  if (value.empty()) return false;
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> url(curl_url(), curl_url_cleanup);
  if (!url) return false;
  const unsigned flags = CURLU_NON_SUPPORT_SCHEME;
  curl_url_set(url.get(), CURLUPART_URL, base.c_str(), flags);
  char* full = nullptr;
  if (curl_url_set(url.get(), CURLUPART_URL, value.c_str(), flags) != CURLUE_OK ||
      curl_url_get(url.get(), CURLUPART_URL, &full, 0) != CURLUE_OK)
    return false;
  target = full;
  curl_free(full);
  return true;
}

Failure FailureOf(CURLcode res) {
  switch (res) {
    case CURLE_COULDNT_RESOLVE_HOST: return Failure::Resolve;
    case CURLE_COULDNT_RESOLVE_PROXY: return Failure::ResolveProxy;
    case CURLE_COULDNT_CONNECT: return Failure::Connect;
    case CURLE_PROXY: return Failure::Proxy;
    case CURLE_OPERATION_TIMEDOUT: return Failure::Timeout;
    case CURLE_PEER_FAILED_VERIFICATION: return Failure::Certificate;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_USE_SSL_FAILED: return Failure::Secure;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
    case CURLE_GOT_NOTHING:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM: return Failure::Lost;
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_BAD_CONTENT_ENCODING:
    case CURLE_TOO_MANY_REDIRECTS: return Failure::BadAnswer;
    default: return Failure::Other;
  }
}

// The value of the first header line that starts "Location: " (exactly so), if any.
bool FindLocation(const std::vector<std::string>& lines, std::string_view& value) {
  for (const std::string& line : lines) {
    if (!line.starts_with(kLocationHeader)) continue;
    value = std::string_view(line).substr(kLocationHeader.size());
    value = value.substr(0, value.find('\r'));
    return true;
  }
  return false;
}

// The status codes that send the request on: followed once, like a browser would.
bool IsRedirect(long code) { return (code >= 301 && code <= 303) || code == 307 || code == 308; }

bool IsOneOf(std::string_view word, std::initializer_list<std::string_view> words) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

long StatusCodeOf(std::string_view statusLine) {
  const std::size_t blank = statusLine.find(' ');
  return blank == std::string_view::npos ? 0 : core::ReadLeadingInt(statusLine.substr(blank + 1));
}

}  // namespace

RedirectTarget KindOfRedirectTarget(std::string_view address) {
  const std::string url(address);
  const std::string host = PartOf(url, CURLUPART_HOST);
  const std::string firstLabel = host.substr(0, host.find('.'));
  const std::string path = PartOf(url, CURLUPART_PATH);
  if (IsOneOf(firstLabel, {"consent", "guce"})) return RedirectTarget::Consent;
  if (IsOneOf(firstLabel, {"login", "signin", "accounts", "auth", "sso"}))
    return RedirectTarget::Login;
  // The first segment of the path names what the page is for; a sign-in page may also sit
  // deeper ("/ap/signin").
  bool first = true;
  for (std::size_t at = path.starts_with('/') ? 1 : 0; at < path.size(); first = false) {
    const std::size_t end = std::min(path.find('/', at), path.size());
    const std::string_view segment = std::string_view(path).substr(at, end - at);
    if (first && IsOneOf(segment, {"consent", "collectconsent"})) return RedirectTarget::Consent;
    if (first && IsOneOf(segment, {"login", "log-in", "sign-in", "accounts", "oauth", "authorize"}))
      return RedirectTarget::Login;
    if (IsOneOf(segment, {"signin", "servicelogin"})) return RedirectTarget::Login;
    at = end + 1;
  }
  return RedirectTarget::Page;
}

std::string EncodeAddress(std::string_view address) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(address.size());
  for (char ch : address) {
    const auto c = static_cast<unsigned char>(ch);
    if (MustEncode(c)) {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    } else {
      out += ch;
    }
  }
  return out;
}

std::string StatusPrefixOf(std::string_view progressFormat) {
  const std::size_t colon = progressFormat.find(':');
  if (colon == std::string_view::npos) return std::string(progressFormat);
  return std::string(progressFormat.substr(0, std::min(colon + 2, progressFormat.size())));
}

void SetFetchTimeoutsForTesting(int connectMs, int stallSeconds) {
  g_connectMs.store(connectMs);
  g_stallSeconds.store(stallSeconds);
}

void ResetFetchTimeouts() { SetFetchTimeoutsForTesting(kDefaultConnectMs, kDefaultStallSeconds); }

std::string FetchResult::Header(std::string_view name) const {
  for (const std::string& line : head) {
    if (line.size() > name.size() && line[name.size()] == ':' &&
        core::EqualsNoCase(std::string_view(line).substr(0, name.size()), name))
      return core::Trim(std::string_view(line).substr(name.size() + 1));
  }
  return {};
}

// One call of Fetch: one easy handle, at most two requests on it.
class FetchOperation {
 public:
  FetchOperation(const FetchRequest& request, FetchObserver* observer)
      : m_request(request), m_observer(observer), m_generation(TransferGeneration()) {}
  ~FetchOperation() { CloseHandle(); }
  FetchResult Run();

 private:
  enum class Stop { None, Limit, TooLarge, Redirect, Denied, BadStatus, SinkStopped };

  bool Open();
  CURLcode Perform(const std::string& url);
  // The observer has asked to stop, or the program is ending.
  bool Cancelled() const;
  FetchResult Fail(FetchStatus status, std::string_view detail, Failure failure);
  // A redirect to a consent or login page ends the fetch so; empty when target is neither.
  std::optional<FetchResult> RefuseInterstitial(const std::string& target);
  FetchResult Complete();
  std::string ErrorText(CURLcode res) const;
  Failure FailureFor(CURLcode res) const;
  // The HTTPS proxy's own certificate did not verify.
  bool ProxyCertificateFailed(CURLcode res) const;
  std::string ReasonFor(Failure failure) const;
  void Phase(int code);
  void Report(const std::string& text);
  void ReportPendingCloses();
  void CloseHandle();
  template <typename Value>
  void Set(CURLoption option, Value value) {
    curl_easy_setopt(m_curl, option, value);
  }

  size_t OnHeader(std::string_view line);
  size_t OnWrite(const char* data, size_t size);
  void TakePiece(const char* data, size_t size);
  void ReserveContent();
  void OnClose();

  static int ResolverStart(void*, void*, void* self);
  static curl_socket_t OpenSocket(void* self, curlsocktype, curl_sockaddr* address);
  static int CloseSocket(void* self, curl_socket_t fd);
  static int Prereq(void* self, char*, char*, int, int);
  static int Debug(CURL*, curl_infotype type, char*, size_t, void* self);
  static size_t Header(char* data, size_t size, size_t count, void* self);
  static size_t Write(char* data, size_t size, size_t count, void* self);
  static int Progress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t);

  const FetchRequest& m_request;
  FetchObserver* m_observer;
  FetchResult m_result;
  CURLM* m_multi = nullptr;  // holds the connection between a redirect and its target
  CURL* m_curl = nullptr;
  curl_slist* m_headers = nullptr;
  char m_error[CURL_ERROR_SIZE] = {};
  const int m_generation;  // of the program's transfers when this one began
  std::string m_prefix;    // of the phase texts
  std::string m_format;
  std::string m_url;  // of the request running
  long m_code = 0;
  bool m_silent = false;  // phases are not reported while the body flows
  bool m_inHeaders = false;
  bool m_redirected = false;
  bool m_body = false;
  int m_pendingCloses = 0;
  long long m_total = 0;
  long long m_announced = -1;
  Stop m_stop = Stop::None;
};

void FetchOperation::CloseHandle() {
  if (m_curl) curl_easy_cleanup(m_curl);
  m_curl = nullptr;
  if (m_multi) curl_multi_cleanup(m_multi);
  m_multi = nullptr;
  if (m_headers) curl_slist_free_all(m_headers);
  m_headers = nullptr;
}

bool FetchOperation::Open() {
  m_prefix = StatusPrefixOf(m_request.progressFormat);
  m_format = m_request.progressFormat.empty() ? std::string(kDefaultProgressFormat)
                                              : m_request.progressFormat;
  m_multi = curl_multi_init();
  m_curl = curl_easy_init();
  if (!m_multi || !m_curl) return false;
  if (m_request.headers.empty()) {
    m_headers = curl_slist_append(m_headers, std::string(kHeaderAccept).c_str());
    m_headers = curl_slist_append(m_headers, std::string(kHeaderUserAgent).c_str());
  }
  for (const std::string& line : m_request.headers) {
    curl_slist* more = curl_slist_append(m_headers, line.c_str());
    if (!more) return false;
    m_headers = more;
  }
  if (!m_headers) return false;

  Set(CURLOPT_NOSIGNAL, 1L);
  Set(CURLOPT_PROTOCOLS_STR, "http,https");
  Set(CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  Set(CURLOPT_HTTPGET, 1L);
  Set(CURLOPT_FOLLOWLOCATION, 0L);
  Set(CURLOPT_HTTPHEADER, m_headers);
  Set(CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  Set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(g_connectMs.load()));
  Set(CURLOPT_LOW_SPEED_LIMIT, 1L);
  Set(CURLOPT_LOW_SPEED_TIME, static_cast<long>(g_stallSeconds.load()));
  Set(CURLOPT_ERRORBUFFER, m_error);
  // Certificates are always checked, an HTTPS proxy's too, with the same trust: SSL_CERT_FILE
  // and SSL_CERT_DIR each take the place of the system's file or folder of trusted
  // certificates, as in OpenSSL programs.
  Set(CURLOPT_SSL_VERIFYPEER, 1L);
  Set(CURLOPT_SSL_VERIFYHOST, 2L);
  Set(CURLOPT_PROXY_SSL_VERIFYPEER, 1L);
  Set(CURLOPT_PROXY_SSL_VERIFYHOST, 2L);
  if (const char* file = std::getenv("SSL_CERT_FILE"); file && *file) {
    Set(CURLOPT_CAINFO, file);
    Set(CURLOPT_PROXY_CAINFO, file);
  }
  if (const char* dir = std::getenv("SSL_CERT_DIR"); dir && *dir) {
    Set(CURLOPT_CAPATH, dir);
    Set(CURLOPT_PROXY_CAPATH, dir);
  }
  // Fewer, larger reads, as the curl tool does; Fetch cuts them into pieces itself.
  Set(CURLOPT_BUFFERSIZE, kReceiveBufferSize);

  Set(CURLOPT_RESOLVER_START_FUNCTION, &FetchOperation::ResolverStart);
  Set(CURLOPT_RESOLVER_START_DATA, this);
  Set(CURLOPT_OPENSOCKETFUNCTION, &FetchOperation::OpenSocket);
  Set(CURLOPT_OPENSOCKETDATA, this);
  Set(CURLOPT_CLOSESOCKETFUNCTION, &FetchOperation::CloseSocket);
  Set(CURLOPT_CLOSESOCKETDATA, this);
  Set(CURLOPT_PREREQFUNCTION, &FetchOperation::Prereq);
  Set(CURLOPT_PREREQDATA, this);
  // The request-sent phase is known only to the debug callback.
  Set(CURLOPT_VERBOSE, 1L);
  Set(CURLOPT_DEBUGFUNCTION, &FetchOperation::Debug);
  Set(CURLOPT_DEBUGDATA, this);
  Set(CURLOPT_HEADERFUNCTION, &FetchOperation::Header);
  Set(CURLOPT_HEADERDATA, this);
  Set(CURLOPT_WRITEFUNCTION, &FetchOperation::Write);
  Set(CURLOPT_WRITEDATA, this);
  Set(CURLOPT_NOPROGRESS, 0L);
  Set(CURLOPT_XFERINFOFUNCTION, &FetchOperation::Progress);
  Set(CURLOPT_XFERINFODATA, this);
  return true;
}

CURLcode FetchOperation::Perform(const std::string& url) {
  m_url = url;
  m_code = 0;
  m_result.httpCode = 0;
  m_result.head.clear();
  m_inHeaders = false;
  m_stop = Stop::None;
  m_error[0] = '\0';
  Set(CURLOPT_URL, url.c_str());
  if (curl_multi_add_handle(m_multi, m_curl) != CURLM_OK) return CURLE_OUT_OF_MEMORY;
  // libcurl's own wait may last a second when nothing arrives; this one is short, so that an
  // abort ends the transfer at once whatever the server does.
  CURLcode result = CURLE_ABORTED_BY_CALLBACK;
  int running = 1;
  while (running > 0 && !Cancelled()) {
    if (curl_multi_perform(m_multi, &running) != CURLM_OK) break;
    if (running > 0) curl_multi_poll(m_multi, nullptr, 0, kWaitMs, nullptr);
  }
  int left = 0;
  if (const CURLMsg* message = curl_multi_info_read(m_multi, &left);
      message && message->msg == CURLMSG_DONE)
    result = message->data.result;
  curl_multi_remove_handle(m_multi, m_curl);
  return result;
}

bool FetchOperation::Cancelled() const {
  return (m_observer && m_observer->Cancelled()) || TransferCutShort(m_generation);
}

FetchResult FetchOperation::Run() {
  if (Cancelled()) return Fail(FetchStatus::Aborted, kAborted, Failure::None);
  if (!Open())
    return Fail(FetchStatus::NetworkError, curl_easy_strerror(CURLE_OUT_OF_MEMORY), Failure::Other);
  const std::string address = EncodeAddress(m_request.url);
  CURLcode res = Perform(address);
  if (Cancelled()) return Fail(FetchStatus::Aborted, kAborted, Failure::None);
  if (m_stop == Stop::Denied) return Fail(FetchStatus::Denied, kAccessDenied, Failure::Denied);
  if (m_stop == Stop::Redirect) {
    std::string_view location;
    if (!FindLocation(m_result.head, location))
      return Fail(FetchStatus::Redirect, kNoLocation, Failure::Redirect);
    std::string target;
    if (!ResolveRedirect(address, location, target))
      return Fail(FetchStatus::Redirect, kBadRedirectUrl, Failure::Redirect);
    if (std::optional<FetchResult> refused = RefuseInterstitial(target)) return *refused;
    // A redirect keeps to the scheme the fetch began with: a secure fetch is never
    // continued in the clear.
    const std::string scheme = PartOf(address, CURLUPART_SCHEME);
    if (PartOf(target, CURLUPART_SCHEME) != scheme)
      return Fail(FetchStatus::Redirect, scheme == "https" ? kRedirectNotHttps : kRedirectNotHttp,
                  Failure::Redirect);
    m_redirected = true;
    res = Perform(target);
    if (Cancelled()) return Fail(FetchStatus::Aborted, kAborted, Failure::None);
    if (m_stop == Stop::BadStatus) {
      if (m_code >= 400) return Fail(FetchStatus::HttpError, kBadStatusCode, Failure::ErrorStatus);
      // A second hop is not followed, but one to a consent or login page says so.
      std::string_view again;
      std::string next;
      if (IsRedirect(m_code) && FindLocation(m_result.head, again) &&
          ResolveRedirect(target, again, next))
        if (std::optional<FetchResult> refused = RefuseInterstitial(next)) return *refused;
      return Fail(FetchStatus::Redirect, kBadStatusCode, Failure::Redirect);
    }
  }
  if (m_stop == Stop::TooLarge) return Fail(FetchStatus::TooLarge, kTooLarge, Failure::TooLarge);
  if (m_stop == Stop::SinkStopped)
    return Fail(FetchStatus::SinkStopped, kSinkStopped, Failure::Other);
  if (res != CURLE_OK && m_stop != Stop::Limit)
    return Fail(FetchStatus::NetworkError, ErrorText(res), FailureFor(res));
  return Complete();
}

FetchResult FetchOperation::Complete() {
  m_silent = false;
  // Closing the handle closes a connection the server kept alive; its phases count too.
  CloseHandle();
  ReportPendingCloses();
  m_result.cutShort = m_stop == Stop::Limit;
  // Decoded once, here: from now on every page is UTF-8.
  m_result.body = DecodePage(m_result.body, m_result.Header("Content-Type"), m_result.cutShort);
  if (m_result.httpCode >= 400) {
    m_result.status = FetchStatus::HttpError;
    m_result.failure = Failure::ErrorStatus;
    m_result.reason = ReasonFor(Failure::ErrorStatus);
  } else {
    m_result.status = FetchStatus::Ok;
  }
  return std::move(m_result);
}

std::optional<FetchResult> FetchOperation::RefuseInterstitial(const std::string& target) {
  switch (KindOfRedirectTarget(target)) {
    case RedirectTarget::Page: return std::nullopt;
    case RedirectTarget::Consent:
      return Fail(FetchStatus::ConsentPage, kRedirectToConsent, Failure::Consent);
    case RedirectTarget::Login:
      return Fail(FetchStatus::LoginPage, kRedirectToLogin, Failure::Login);
  }
  return std::nullopt;
}

FetchResult FetchOperation::Fail(FetchStatus status, std::string_view detail, Failure failure) {
  m_result.status = status;
  m_result.detail = std::string(detail);
  m_result.failure = failure;
  m_result.reason = ReasonFor(failure);
  if (status != FetchStatus::Aborted) ReportPendingCloses();
  return std::move(m_result);
}

bool FetchOperation::ProxyCertificateFailed(CURLcode res) const {
  long proxyVerify = 0;
  return (res == CURLE_PEER_FAILED_VERIFICATION || res == CURLE_SSL_CONNECT_ERROR) &&
         curl_easy_getinfo(m_curl, CURLINFO_PROXY_SSL_VERIFYRESULT, &proxyVerify) == CURLE_OK &&
         proxyVerify != 0;
}

Failure FetchOperation::FailureFor(CURLcode res) const {
  // The proxy's own certificate is the proxy's fault, not the service's.
  if (ProxyCertificateFailed(res)) return Failure::ProxyCertificate;
  // libcurl reports a proxy that refused the tunnel as a failed read.
  long tunnelStatus = 0;
  curl_easy_getinfo(m_curl, CURLINFO_HTTP_CONNECTCODE, &tunnelStatus);
  return tunnelStatus >= 300 ? Failure::Proxy : FailureOf(res);
}

std::string FetchOperation::ReasonFor(Failure failure) const {
  const std::string_view text = FailureText(failure);
  if (failure == Failure::ErrorStatus) return core::FormatInt(text, m_result.httpCode);
  if (failure == Failure::Certificate)
    return core::FormatString(text, PartOf(m_url, CURLUPART_HOST));
  if (failure == Failure::TooLarge) return core::FormatInt(text, m_request.maxBytes >> 20);
  return std::string(text);
}

std::string FetchOperation::ErrorText(CURLcode res) const {
  if (ProxyCertificateFailed(res)) return std::string(kProxyCertificateNotVerified);
  if (res == CURLE_PEER_FAILED_VERIFICATION)
    return core::FormatString(kCertificateNotVerified, PartOf(m_url, CURLUPART_HOST));
  std::string text = m_error[0] != '\0' ? std::string(m_error) : curl_easy_strerror(res);
  if (text.size() > kMaxErrorText) text.resize(kMaxErrorText);
  return text;
}

void FetchOperation::Report(const std::string& text) {
  if (m_observer) m_observer->OnStatus(text);
}

void FetchOperation::Phase(int code) {
  if (m_silent) return;
  Report(m_prefix + std::string(PhaseText(code)));
}

void FetchOperation::ReportPendingCloses() {
  for (; m_pendingCloses > 0; --m_pendingCloses) {
    Phase(kStatusClosing);
    Phase(kStatusClosed);
  }
}

size_t FetchOperation::OnHeader(std::string_view line) {
  if (m_body) return line.size();  // trailers of a chunked body
  if (!m_inHeaders) {
    if (!line.starts_with("HTTP/")) return line.size();
    m_inHeaders = true;
    m_result.head.clear();
    m_code = StatusCodeOf(line);
    Phase(kStatusReceiving);
  }
  std::string_view text = line;
  if (text.ends_with('\n')) text.remove_suffix(1);
  if (text.ends_with('\r')) text.remove_suffix(1);
  if (!text.empty()) {
    m_result.head.emplace_back(text);
    return line.size();
  }
  m_inHeaders = false;
  if (m_code >= 100 && m_code < 200) return line.size();  // the real response follows
  m_result.httpCode = m_code;
  Phase(kStatusReceived);
  if (m_redirected) {
    if (m_code != 200) m_stop = Stop::BadStatus;
  } else if (m_code == 401) {
    m_stop = Stop::Denied;
  } else if (IsRedirect(m_code)) {
    m_stop = Stop::Redirect;
  }
  if (m_stop != Stop::None) return 0;  // ends the transfer before its body
  m_result.body.clear();
  ReserveContent();
  m_silent = true;
  m_body = true;
  return line.size();
}

size_t FetchOperation::OnWrite(const char* data, size_t size) {
  if (!m_body || m_stop != Stop::None) return 0;
  for (size_t at = 0; at < size; at += kPieceSize) {
    TakePiece(data + at, std::min(kPieceSize, size - at));
    if (m_stop != Stop::None) return 0;
  }
  return size;
}

void FetchOperation::TakePiece(const char* data, size_t size) {
  if (m_request.bodySink) {
    if (m_total + static_cast<long long>(size) > m_request.maxBytes) {
      m_stop = Stop::TooLarge;
      return;
    }
    if (!m_request.bodySink(std::string_view(data, size), m_announced)) {
      m_stop = Stop::SinkStopped;
      return;
    }
  } else {
    const void* zero = std::memchr(data, '\0', size);
    m_result.body.append(data, zero ? static_cast<const char*>(zero) - data : size);
  }
  m_total += static_cast<long long>(size);
  Report(core::FormatInt(m_format, m_total));
  if (m_request.byteLimit != 0) {
    if (m_total > m_request.byteLimit) m_stop = Stop::Limit;
  } else if (!m_request.bodySink && m_total > m_request.maxBytes) {
    m_stop = Stop::TooLarge;
  }
}

void FetchOperation::ReserveContent() {
  curl_off_t announced = -1;
  m_announced = -1;
  if (curl_easy_getinfo(m_curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) != CURLE_OK ||
      announced < 0)
    return;
  m_announced = announced;
  if (announced == 0 || m_request.bodySink) return;
  // Never more than the request can keep, whatever the server announces.
  const long long most =
      (m_request.byteLimit > 0 ? m_request.byteLimit : m_request.maxBytes) + kPieceSize;
  m_result.body.reserve(static_cast<std::size_t>(std::min<long long>(announced, most)));
}

void FetchOperation::OnClose() {
  // While the body flows phases are silent; the close is reported once reading is done.
  if (m_body) {
    ++m_pendingCloses;
    return;
  }
  Phase(kStatusClosing);
  Phase(kStatusClosed);
}

int FetchOperation::ResolverStart(void*, void*, void* self) {
  static_cast<FetchOperation*>(self)->Phase(kStatusResolving);
  return 0;
}

curl_socket_t FetchOperation::OpenSocket(void* self, curlsocktype, curl_sockaddr* address) {
  auto* op = static_cast<FetchOperation*>(self);
  op->Phase(kStatusResolved);
  op->Phase(kStatusConnecting);
  const int fd = ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
  return fd < 0 ? CURL_SOCKET_BAD : fd;
}

int FetchOperation::CloseSocket(void* self, curl_socket_t fd) {
  const int result = ::close(fd);
  static_cast<FetchOperation*>(self)->OnClose();
  return result;
}

int FetchOperation::Prereq(void* self, char*, char*, int, int) {
  auto* op = static_cast<FetchOperation*>(self);
  op->Phase(kStatusConnected);
  op->Phase(kStatusSending);
  return CURL_PREREQFUNC_OK;
}

int FetchOperation::Debug(CURL*, curl_infotype type, char*, size_t, void* self) {
  if (type == CURLINFO_HEADER_OUT) static_cast<FetchOperation*>(self)->Phase(kStatusSent);
  return 0;
}

size_t FetchOperation::Header(char* data, size_t size, size_t count, void* self) {
  return static_cast<FetchOperation*>(self)->OnHeader(std::string_view(data, size * count));
}

size_t FetchOperation::Write(char* data, size_t size, size_t count, void* self) {
  return static_cast<FetchOperation*>(self)->OnWrite(data, size * count);
}

int FetchOperation::Progress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  // Non-zero ends the transfer, also in the middle of a burst of data.
  return static_cast<FetchOperation*>(self)->Cancelled() ? 1 : 0;
}

FetchResult Fetch(const FetchRequest& request, FetchObserver* observer) {
  return FetchOperation(request, observer).Run();
}

}  // namespace ts::net
