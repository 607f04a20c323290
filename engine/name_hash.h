#pragma once
// The engine's 32-bit hash of a name (FNV-1a over its bytes), the hash its
// animation system gives state and parameter names. Equal names give equal
// hashes; it lives only in memory and is never stored.
#include <cstdint>
#include <string_view>

namespace engine {

constexpr std::int32_t NameHash(std::string_view name) {
  std::uint32_t h = 2166136261u;
  for (char c : name) {
    h ^= static_cast<std::uint8_t>(c);
    h *= 16777619u;
  }
  return static_cast<std::int32_t>(h);
}

}  // namespace engine
