#pragma once
// Fields of a packed table as its rows store them: little-endian int32 and
// texts as an int32 byte count followed by the bytes.
#include <cstdint>
#include <string>

namespace testing_support {

inline void PackInt(std::string& out, int32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(char((uint32_t(v) >> (8 * i)) & 0xff));
}
inline void PackText(std::string& out, const std::string& s) {
  PackInt(out, int32_t(s.size()));
  out += s;
}

}  // namespace testing_support
