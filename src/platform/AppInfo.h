#pragma once
// Names and texts of the program that more than one subsystem shows or uses.
namespace ts {

inline constexpr const char* kProductName = "Termscout";
inline constexpr const char* kOrganisation = "Quillmere Technologies";

}  // namespace ts
