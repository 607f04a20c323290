#pragma once
// Whole-buffer reads and writes on a pipe, for tests that talk to a child
// process (retrying short transfers and interrupted calls).
#include <cstddef>
#include <string>

namespace testing_support {

struct CommandOutcome {
  int status = -1;     // exit status, or -1 when it did not exit normally
  std::string output;  // what the command wrote to its standard output
};
// Runs a shell command to its end.
CommandOutcome RunCommand(const std::string& command);

// False if the pipe closed or failed before everything was written.
bool WriteAll(int fd, const void* data, size_t size);
// False at end of stream or on failure before the buffer was filled.
bool ReadAll(int fd, void* data, size_t size);

}  // namespace testing_support
