#pragma once
// Names and addresses of the program that more than one subsystem shows or uses.
#include <string>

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

}  // namespace ts::core
