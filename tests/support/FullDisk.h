#pragma once
// A real full file system for tests: a small tmpfs in a mount namespace of the process's own,
// filled to the last block.
#include <cstddef>
#include <functional>
#include <string>

namespace ts::test {

// Runs body in a forked child (30 s at most), so that its mounts and limits stay its own; its
// exit status, or 100 + the signal that ended it.
int InChild(const std::function<int()>& body);

// Writes text to path (a /proc file among others). False when it could not.
bool WriteText(const std::string& path, const std::string& text);
// Moves this process into a private mount namespace (as root, or as the root of a new user
// namespace, which only a single-threaded process can enter) and mounts a tmpfs of the given
// size on dir. False where that cannot be done here.
bool MountSmallFileSystem(const std::string& dir, const std::string& size = "2m");
// Fills the file system of dir with dir/filler, then frees room bytes again.
bool FillFileSystem(const std::string& dir, std::size_t room = 0);

}  // namespace ts::test
