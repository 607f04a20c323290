/*
 * Converts byte strings to and from complete in-memory zlib streams with the zlib library. Inflate
 * screens the two header bytes first, then decodes through a fixed 16 KiB buffer, and hands back
 * its output only if the end of the stream was reached with no input left over. Deflate compresses
 * in one call into a string sized for the worst case.
 */
#include "engine/zlib_stream.h"

#include <zlib.h>

#include <cstdint>

namespace engine {

namespace {
void SetError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}
}  // namespace

bool LooksLikeZlib(std::string_view data) {
  if (data.size() < 2) return false;
  const auto b0 = static_cast<unsigned char>(data[0]);
  const auto b1 = static_cast<unsigned char>(data[1]);
  // For example 0x78 0x9C passes: the low nibble is 8, the high nibble 7, bit 0x20 is clear, and
  // 120 * 256 + 156 = 30876 = 31 * 996.
  return (b0 & 0x0F) == 8 && (b0 >> 4) <= 7 && (b1 & 0x20) == 0 && (b0 * 256u + b1) % 31u == 0;
}

std::optional<std::string> Inflate(std::string_view data, std::string* error, std::size_t limit) {
  if (!LooksLikeZlib(data)) {
    SetError(error, "not a zlib stream");
    return std::nullopt;
  }
  z_stream z{};
  if (inflateInit(&z) != Z_OK) {
    SetError(error, "inflate could not start");
    return std::nullopt;
  }
  std::string out;
  char buffer[16384];
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  int rc = Z_OK;
  while (rc == Z_OK) {
    z.next_out = reinterpret_cast<Bytef*>(buffer);
    z.avail_out = sizeof buffer;
    rc = inflate(&z, Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END) break;
    const std::size_t produced = sizeof buffer - z.avail_out;
    // Checked before the append, so `out` never grows past the limit, however far a small input
    // would expand.
    if (out.size() + produced > limit) {
      inflateEnd(&z);
      SetError(error, "inflated data larger than " + std::to_string(limit) + " bytes");
      return std::nullopt;
    }
    out.append(buffer, produced);
    if (rc == Z_OK && produced == 0 && z.avail_in == 0) {
      rc = Z_BUF_ERROR;  // the input ended inside the stream
      break;
    }
  }
  const std::size_t rest = z.avail_in;
  inflateEnd(&z);
  if (rc != Z_STREAM_END) {
    SetError(error, rc == Z_BUF_ERROR ? "truncated zlib stream" : "corrupt zlib stream");
    return std::nullopt;
  }
  if (rest != 0) {
    SetError(error, "bytes after the end of the zlib stream");
    return std::nullopt;
  }
  return out;
}

std::string Deflate(std::string_view data) {
  // `size` goes in as the capacity of the buffer and comes back as the length written, which the
  // resize then trims to.
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  std::string out(size, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
            static_cast<uLong>(data.size()), Z_DEFAULT_COMPRESSION);
  out.resize(size);
  return out;
}

}  // namespace engine
