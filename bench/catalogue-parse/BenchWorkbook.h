// Generated catalogue workbooks for the parse benchmark: every catalogue column filled, about
// four new shared strings per row (name, id, feature picture, photographs) and the rest drawn
// from small pools, plus an option sheet. Made once per row count into a cache folder.
//
//   auto path = benchWorkbook(100'000);  // <cache>/catalogue-100000.xlsx, generated if missing
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "platform/base/Expected.h"

namespace ombri::bench {

// The folder generated workbooks are kept in (the build's bench-data folder, or the
// OMBRI_BENCH_DATA environment variable when set).
std::filesystem::path benchDataFolder();

// The path of the workbook with `rows` recipe rows, writing it first when it is not cached.
platform::Expected<std::filesystem::path, std::string> benchWorkbook(std::size_t rows);

}  // namespace ombri::bench
