#pragma once
// Whole-file reads and safe whole-file writes for the data files.
#include <string>

namespace ts {

// Reads the whole file. False when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string& bytes);
// Writes the file so that it replaces the old one only when complete (QSaveFile). On failure
// the old file is untouched and error (if given) says why.
bool SaveWholeFile(const std::string& path, const std::string& bytes, std::string* error = nullptr);
bool RemoveFile(const std::string& path);

}  // namespace ts
