#pragma once
#include <string>

namespace ts {

// Directory of the running executable with a trailing "/"; "/" when the path has none.
std::string GetProgramDir();
// The same rule on a given executable path.
std::string ProgramDirOf(const std::string& executablePath);
// File name of the executable without directory and extension ("termscout").
std::string GetApplicationName();

// Where the data files live: the program directory when it can be written, otherwise the
// per-user data directory ($XDG_DATA_HOME/<organisation>/<application>/, created when
// needed). Ends with "/".
std::string GetDataDir();
std::string DataDirFor(const std::string& programDir, const std::string& userDataDir);
std::string UserDataDir();

}  // namespace ts
