/*
 * Computes a 16-bit checksum one byte at a time through a 256-entry table; both overloads run the
 * same template, Calc.
 */
#include "framework/core/crc16.h"

#include <algorithm>

namespace {

constexpr std::array<std::uint16_t, 256> MakeTable() {
  std::array<std::uint16_t, 256> table{};
  for (unsigned i = 0; i < 256; ++i) {
    unsigned crc = i << 8;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x8000u) ? (crc << 1) ^ 0x1021u : crc << 1;
    table[i] = static_cast<std::uint16_t>(crc & 0xFFFFu);
  }
  return table;
}

template <class Text>
std::uint16_t Calc(Text text, int length) {
  // A zero or negative length takes no characters, so the result is the start value 0x0FFF.
  const size_t n = length <= 0 ? 0 : std::min(text.size(), static_cast<size_t>(length));
  unsigned crc = 0x0FFF;
  for (size_t i = 0; i < n; ++i) {
    // The mask drops the sign extension of a negative char and the high byte of a UTF-16 unit:
    // 0x0141 counts as 0x41.
    const unsigned b = static_cast<unsigned>(text[i]) & 0xFFu;
    crc = ((crc << 8) & 0xFFFFu) ^ CRC16::crctab[(b ^ (crc >> 8)) & 0xFFu];
  }
  return static_cast<std::uint16_t>(crc);
}

}  // namespace

const std::array<std::uint16_t, 256> CRC16::crctab = MakeTable();

std::uint16_t CRC16::CalcCRC16(std::string_view text, int length) { return Calc(text, length); }

std::uint16_t CRC16::CalcCRC16(std::u16string_view text, int length) { return Calc(text, length); }
