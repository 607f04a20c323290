#pragma once
// Whole-buffer reads and writes on a pipe, for tests that talk to a child
// process (retrying short transfers and interrupted calls).
#include <cstddef>

namespace testing_support {

// False if the pipe closed or failed before everything was written.
bool WriteAll(int fd, const void* data, size_t size);
// False at end of stream or on failure before the buffer was filled.
bool ReadAll(int fd, void* data, size_t size);

}  // namespace testing_support
