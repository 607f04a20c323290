#pragma once
// zlib streams (RFC 1950: a two-byte header, deflate data, an Adler-32 check).
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The inflated bytes of a whole zlib stream; none, with `error` set, when the
// data is not one complete stream (bad header or check, truncated, trailing
// bytes) or would inflate to more than `limit` bytes.
std::optional<std::string> Inflate(std::string_view data, std::string* error = nullptr,
                                   std::size_t limit = std::size_t{64} << 20);
// A zlib stream of the bytes at the default level.
std::string Deflate(std::string_view data);
// Whether the first two bytes form a valid zlib header (method 8, window at
// most 32 KiB, check bits right, no preset dictionary).
bool LooksLikeZlib(std::string_view data);

}  // namespace engine
