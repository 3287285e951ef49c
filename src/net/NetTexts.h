#pragma once
// Texts and fixed values of the download engine.
#include <array>
#include <cstddef>
#include <string_view>

namespace ts::net {

// Added to every request. Its User-Agent is the only one sent: the session's own agent
// (kSessionAgent) would name this program to servers that serve browsers only.
inline constexpr std::string_view kHeaderAccept = "Accept: */*";
inline constexpr std::string_view kHeaderUserAgent =
    "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; Q312461; .NET CLR 1.0.3705)";
inline constexpr std::string_view kHeaderBlock =
    "Accept: */*\r\n"
    "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; Q312461; .NET CLR "
    "1.0.3705)\r\n";
static_assert(kHeaderBlock.size() == 105);
inline constexpr std::string_view kSessionAgent = "DODIZ - Quillmere";

inline constexpr std::string_view kDefaultProgressFormat = "%d bytes transferred";
inline constexpr std::size_t kPieceSize = 512;
inline constexpr long kReceiveBufferSize = 100 * 1024;
// Fetches that read to the end stop here unless their request says otherwise, so a server that
// streams forever cannot fill memory.
inline constexpr std::size_t kMaxContentBytes = 32u * 1024u * 1024u;
inline constexpr std::size_t kMaxErrorText = 1024;

inline constexpr std::string_view kAccessDenied = "Access denied: Invalid password";
inline constexpr std::string_view kNoLocation = "Error: Site redirects with no new location";
inline constexpr std::string_view kBadRedirectUrl =
    "Error: the redirected URL could not be parsed.";
inline constexpr std::string_view kRedirectNotHttp =
    "Error: the redirected URL does not reference a HTTP resource.";
inline constexpr std::string_view kRedirectNotHttps =
    "Error: the redirected URL does not reference a HTTPS resource.";
inline constexpr std::string_view kBadStatusCode = "Error: Bad status code";
inline constexpr std::string_view kRedirectToConsent =
    "Error: the site redirects to a consent page";
inline constexpr std::string_view kRedirectToLogin = "Error: the site redirects to a login page";
// Ends an aborted fetch; no page shows it.
inline constexpr std::string_view kAborted = "Error: the download was aborted";
inline constexpr std::string_view kTooLarge = "Error: the body passed its size cap";
inline constexpr std::string_view kSinkStopped = "Error: the download was not taken";
// Shown for a certificate that does not verify, with the server's name for %s.
inline constexpr std::string_view kCertificateNotVerified =
    "The certificate of %s could not be verified";
inline constexpr std::string_view kProxyCertificateNotVerified =
    "The certificate of the proxy could not be verified";

// Why a fetch failed, for the pages to add to their status.
enum class Failure {
  None,
  Resolve,
  ResolveProxy,
  Connect,
  Proxy,
  Timeout,
  Certificate,
  ProxyCertificate,
  Secure,
  Lost,
  BadAnswer,
  ErrorStatus,  // the text holds %d for the status code
  Redirect,
  Consent,
  Login,
  Denied,
  TooLarge,
  Other,
};

// The advice that ends some of the failure texts below ("...: try again later."), so that a
// page listing many failures can give shared advice once.
inline constexpr std::array<std::string_view, 4> kFailureHints{
    "check the network or the proxy settings", "check the proxy settings", "try again later",
    "try again"};

inline constexpr std::string_view FailureText(Failure failure) {
  switch (failure) {
    case Failure::None: return {};
    case Failure::Resolve:
      return "Could not resolve the server's name: check the network or the proxy settings.";
    case Failure::ResolveProxy:
      return "Could not resolve the proxy's name: check the proxy settings.";
    case Failure::Connect:
      return "Could not connect to the server: check the network or the proxy settings.";
    case Failure::Proxy: return "The proxy refused the connection: check the proxy settings.";
    case Failure::Timeout: return "The server did not answer in time: try again later.";
    case Failure::Certificate:  // the text holds %s for the server's name
      return "The certificate of %s could not be verified, so no secure connection was made.";
    case Failure::ProxyCertificate:
      return "The certificate of the HTTPS proxy could not be verified, so no secure connection "
             "was made: check the proxy settings.";
    case Failure::Secure: return "No secure connection could be made with the server.";
    case Failure::Lost:
      return "The connection to the server was lost before the page arrived: try again.";
    case Failure::BadAnswer: return "The server's answer could not be read.";
    case Failure::ErrorStatus: return "The server answered with an error (HTTP status %d).";
    case Failure::Redirect:
      return "The server sent the request on to an address that is not followed.";
    case Failure::Consent:
      return "The server sent the request on to a consent page instead of answering.";
    case Failure::Login:
      return "The server sent the request on to a login page instead of answering.";
    case Failure::Denied: return "The server asks for a password, which cannot be given here.";
    case Failure::TooLarge: return "The page is larger than %d MB.";
    case Failure::Other: return "The page could not be downloaded.";
  }
  return {};
}

// Found at the start of a raw header line, exactly in this case.
inline constexpr std::string_view kLocationHeader = "Location: ";

// Connection phases, by the code of the old Internet functions' status callback.
inline constexpr int kStatusResolving = 10;
inline constexpr int kStatusResolved = 11;
inline constexpr int kStatusConnecting = 20;
inline constexpr int kStatusConnected = 21;
inline constexpr int kStatusSending = 30;
inline constexpr int kStatusSent = 31;
inline constexpr int kStatusReceiving = 40;
inline constexpr int kStatusReceived = 41;
inline constexpr int kStatusClosing = 50;
inline constexpr int kStatusClosed = 51;

// Connection phase texts, by phase code.
inline constexpr std::string_view PhaseText(int code) {
  switch (code) {
    case 10: return "Looking up server";
    case 11: return "Server located";
    case 20: return "Connecting to server";
    case 21: return "Connected to server";
    case 30: return "Sending request to server";
    case 31: return "Request sent to server";
    case 40: return "Receiving response from server";
    case 41: return "Received response from server";
    case 50: return "Closing connection";
    case 51: return "Connection closed";
    default: return {};
  }
}

}  // namespace ts::net
