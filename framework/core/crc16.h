#pragma once
// 16-bit checksum over the CRC-16/CCITT table (polynomial 0x1021, most
// significant bit first), started at 0x0FFF, without a final XOR.
#include <array>
#include <cstdint>
#include <string_view>

class CRC16 {
 public:
  static const std::array<std::uint16_t, 256> crctab;

  // Checksum of the first `length` characters of `text` (the low 8 bits of
  // each); a length past the end of the text stops at its end.
  static std::uint16_t CalcCRC16(std::string_view text, int length);
  static std::uint16_t CalcCRC16(std::u16string_view text, int length);
};
