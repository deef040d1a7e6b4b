// The catalogue parse under fuzzing: any bytes go in as a downloaded workbook would, and every
// recipe that comes out goes through the accessors the screens call. A crash, a sanitizer
// report or a hang is a finding; empty lists are the expected answer to most inputs.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/CatalogueWorkbook.h"
#include "platform/log/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Broken input logs a line each time; keep the fuzzer's own output readable.
  platform::log::ScopedLogCapture quiet;
  ombri::CatalogueContents contents =
      ombri::parseCatalogueWorkbook(std::string(reinterpret_cast<const char*>(data), size));
  std::size_t seen = 0;
  for (const ombri::Recipe& recipe : contents.recipes) {
    seen += recipe.id().size() + recipe.cameras().size() + recipe.photographURLs().size();
    seen += static_cast<std::size_t>(recipe.orderType());
  }
  for (const ombri::CustomRecipeOptionList& list : contents.options) seen += list.options.size();
  return seen == SIZE_MAX ? -1 : 0;
}
