#pragma once
// Names and addresses of the program that more than one subsystem shows or uses.
#include <QLocale>
#include <QStringList>
#include <string>
#include <vector>

#include "core/Version.h"

namespace ts::core {

inline constexpr const char* kProductName = "Termscout";
inline constexpr const char* kOrganisation = "Quillmere Technologies";
// The launcher's file name without ".desktop"; also the metainfo id (cmake/Install.cmake).
inline constexpr const char* kDesktopAppId = "example.quillmere.Termscout";

// The maker's pages: base address, product code, "&page=" and the page name.
inline constexpr const char* kMakerBaseAddress = "http://www.quillmere.example/goto.php?prod=";
inline constexpr const char* kProductCode = "tsw";

inline std::string MakerPageAddress(const std::string& pageName) {
  return std::string(kMakerBaseAddress) + kProductCode + "&page=" + pageName;
}

// The program's own page, which the About page's product button opens.
inline constexpr const char* kProductPageName = "more";

// The User-Agent of the program's own requests to today's services: its name, version and
// where to read about it, as services that publish an agent policy ask.
inline std::string ProgramUserAgent() {
  return std::string(kProductName) + "/" + kVersion + " (+" + MakerPageAddress(kProductPageName) +
         ")";
}
// An Accept-Language value for a language and region: "de-DE,de;q=0.9".
inline std::string AcceptLanguage(const std::string& language, const std::string& region) {
  return language + "-" + region + "," + language + ";q=0.9";
}
// The header lines of a request to today's services, for the given language and region.
inline std::vector<std::string> ProgramRequestHeaders(const std::string& language,
                                                      const std::string& region) {
  return {"User-Agent: " + ProgramUserAgent(),
          "Accept-Language: " + AcceptLanguage(language, region)};
}
// ... in the language and region of the system's locale ("en-US" when it names none).
inline std::vector<std::string> ProgramRequestHeaders() {
  const QStringList parts = QLocale::system().name().split(QLatin1Char('_'));
  if (parts.size() != 2 || parts[0].size() < 2 || parts[1].size() < 2)
    return ProgramRequestHeaders("en", "US");
  return ProgramRequestHeaders(parts[0].toStdString(), parts[1].toStdString());
}

}  // namespace ts::core
