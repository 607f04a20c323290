#pragma once
// The check of the content the game cannot play without, made at start before
// any scene: every behaviour tree, animator controller, object template and
// scene the data folder ships is loaded once through its loader, which checks
// it and keeps the result (or the refusal) for the game to use. A refused one
// stops the start with the file and the reason, instead of a battle that goes
// on without it.
#include <string>
#include <vector>

namespace app {

// Exit status when content of the data folder is refused.
constexpr int kExitContentRefused = 6;

// The refused files of the data folder, one "<file>: <reason>" each; empty
// when all are sound.
std::vector<std::string> RefusedContent();

// Prints the refused files on standard error and answers kExitContentRefused,
// or answers 0 when all are sound.
int CheckContent();

}  // namespace app
