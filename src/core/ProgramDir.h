#pragma once
#include <string>
#include <vector>

namespace ts::core {

// Directory of the running executable with a trailing "/"; "/" when the path has none.
std::string GetProgramDir();
// The same rule on a given executable path.
std::string ProgramDirOf(const std::string& executablePath);
// File name of the executable without directory and extension ("termscout").
std::string GetApplicationName();

// Where the data files live, always: the per-user data directory
// ($XDG_DATA_HOME/<organisation>/<application>/, QStandardPaths' application data location),
// created when needed. Ends with "/".
std::string GetDataDir();
std::string UserDataDir();

// Files from an earlier run kept next to the executable: each file in fromDir whose name
// matches one of the patterns ("*.qmk", "mywords.txt") is moved into toDir, unless toDir
// already holds a file of that name (both are then left as they are). Returns the names
// moved.
std::vector<std::string> MoveEarlierDataFiles(const std::string& fromDir, const std::string& toDir,
                                              const std::vector<std::string>& patterns);

}  // namespace ts::core
