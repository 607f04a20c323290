// Fuzz target for the table splitter: any text must split, parse numbers and
// keep every cell inside its text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "config/csv_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  auto block = config::ParseTableText(text);
  if (block->text != text) std::abort();
  for (const auto& row : block->rows) {
    for (uint32_t slot = 0; slot < block->slotCount; ++slot) {
      auto cell = block->CellAt(row, slot);
      if (!cell) continue;
      if (cell->data() < block->text.data() || cell->data() + cell->size() > block->text.data() + block->text.size())
        std::abort();
      (void)config::ParseInt(*cell);
      (void)config::ParseFloat(*cell);
      for (std::string_view part : config::SplitArray(*cell)) (void)config::ParseFloat(part);
    }
  }
  // Cells of a line joined by commas give the line back.
  for (std::string_view line : config::SplitLines(text)) {
    std::string joined;
    auto cells = config::SplitCells(line);
    for (size_t i = 0; i < cells.size(); ++i) {
      if (i) joined += ',';
      joined += cells[i];
    }
    if (joined != line) std::abort();
  }
  return 0;
}
