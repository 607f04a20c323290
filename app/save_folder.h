#pragma once
// The save folder of a run: opened (and locked) before anything is started, and
// refused at once when another process holds it or it cannot take writes, so
// that no battle is played for progress that could not be kept.
#include <string>

namespace app {

// Exit status when another process holds the save folder.
constexpr int kExitSaveFolderInUse = 4;
// Exit status when the save folder cannot hold the store (not writable, not a folder...).
constexpr int kExitSaveFolderUnusable = 5;

// Opens the store in `saveDir` for this run. Answers 0, or the exit status
// above after printing the cause and what to do on standard error.
int OpenSaveFolder(const std::string& saveDir);

}  // namespace app
