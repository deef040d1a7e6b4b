/*
 * Writes a synthetic catalogue workbook and caches it by row count. benchWorkbook returns the
 * cached file when it exists. Otherwise writeWorkbook creates a WorkbookWriter, fills Sheet1 with
 * a header row and one generated row per recipe, fills Sheet2 with option lists and closes the
 * writer. The file is written under a .partial name and then renamed into place, and every writer
 * error reaches the caller as text.
 */
#include "bench/catalogue-parse/BenchWorkbook.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string_view>
#include <system_error>

#include "core/ExcelHeader.h"
#include "core/OrderType.h"
#include "tools/demo/WorkbookWriter.h"

namespace ombri::bench {
namespace {

using platform::Expected;
using platform::Unexpected;
using tools::WorkbookWriter;
using Outcome = Expected<void, std::string>;

// Small pools that the generated rows draw from, so these columns repeat values instead of adding
// new strings to the workbook.
constexpr std::array kCollections = {"Street",     "Film Classics", "Monochrome", "Seasons",
                                     "Night City", "Travel",        "Everyday",   "Portraits"};
constexpr std::array kCameras = {"GR, GR II", "GR II", "GR III, GR IIIx",
                                 "GR IIIx",   "GR IV", "GR IIIx, GR IV"};
constexpr std::array kSignedValues = {"-4", "-3", "-2", "-1", "0", "+1", "+2", "+3", "+4"};
constexpr std::array kWords = {"Off",   "Low",    "Medium",   "High",  "Auto",     "Daylight",
                               "Shade", "Cloudy", "Standard", "Vivid", "Monotone", "Positive Film"};

// Text of one cell. Columns tied to the row number are unique per row, and the listed columns draw
// from pools or small ranges. Every other column gets a signed value or a word, chosen with even
// odds.
std::string rowText(ExcelHeader header, std::size_t row, std::mt19937& random) {
  std::string id = "bench-" + std::to_string(row);
  std::string photo = "http://127.0.0.1:8765/photos/" + id + "-";
  switch (header) {
    case ExcelHeader::Recipe:
      return "Bench Recipe " + std::to_string(row);
    case ExcelHeader::RecipeID:
      return id;
    case ExcelHeader::FeaturePicture:
      return photo + "1.jpg";
    case ExcelHeader::Photographs:
      return photo + "1.jpg, " + photo + "2.jpg, " + photo + "3.jpg";
    case ExcelHeader::Collection:
      return kCollections[random() % kCollections.size()];
    case ExcelHeader::Camera:
      return kCameras[random() % kCameras.size()];
    case ExcelHeader::Date:
      // Months are not zero-padded: a draw of 2 gives month 3, written as a single digit.
      return "2024-" + std::to_string(1 + random() % 12) + "-01";
    case ExcelHeader::ColorOrBW:
      // One draw in four yields B&W.
      return random() % 4 == 0 ? "B&W" : "Color";
    case ExcelHeader::RecipeWebsite:
      return "https://example.com/recipes/" + std::to_string(random() % 500);
    default:
      break;
  }
  // Each of these cells uses two draws, one to pick the pool and one to pick the value in it.
  if (random() % 2 == 0) return kSignedValues[random() % kSignedValues.size()];
  return kWords[random() % kWords.size()];
}

Outcome writeRecipeSheet(WorkbookWriter& writer, std::size_t rows) {
  auto sheet = writer.addSheet("Sheet1");
  if (!sheet) return Unexpected(sheet.error());
  // A fixed seed, so a workbook of a given size always holds the same contents.
  std::mt19937 random(20240611);
  // Rows run from 0 to `rows` inclusive and row 0 carries the header names, so 1,000 recipes make
  // 1,001 sheet rows.
  for (std::uint32_t row = 0; row <= rows; ++row) {
    for (ExcelHeader header : allExcelHeaders()) {
      auto column = static_cast<std::uint16_t>(indexOf(header));
      std::string text = row == 0 ? std::string(rawValue(header)) : rowText(header, row, random);
      if (auto written = writer.writeText(*sheet, row, column, text); !written) return written;
    }
  }
  return {};
}

Outcome writeOptionSheet(WorkbookWriter& writer) {
  auto sheet = writer.addSheet("Sheet2");
  if (!sheet) return Unexpected(sheet.error());
  std::uint32_t row = 0;
  // Writes one row and advances `row` even when a write fails. The camera cell is skipped when it
  // is empty, and the first failure stops the remaining writes of that row.
  auto writeRow = [&](std::string_view field, std::string_view camera, std::string_view options) {
    Outcome written = writer.writeText(*sheet, row, 0, field);
    if (written && !camera.empty()) written = writer.writeText(*sheet, row, 1, camera);
    if (written) written = writer.writeText(*sheet, row, 2, options);
    ++row;
    return written;
  };
  if (auto written = writeRow("Field", "Camera", "Options"); !written) return written;
  for (OrderType orderType : allOrderTypes()) {
    for (ExcelHeader header : settingHeaders(orderType)) {
      // One row per setting of each order type, and every row gets the same seven options.
      auto written = writeRow(rawValue(header), rawValue(orderType), "-4, -3, -2, -1, 0, +1, +2");
      if (!written) return written;
    }
  }
  return writeRow("Color or B&W", "", "Color, B&W");
}

Outcome writeWorkbook(const std::filesystem::path& path, std::size_t rows) {
  auto writer = WorkbookWriter::create(path);
  if (!writer) return Unexpected(writer.error());
  if (auto written = writeRecipeSheet(*writer, rows); !written) return written;
  if (auto written = writeOptionSheet(*writer); !written) return written;
  return writer->close();
}

}  // namespace

std::filesystem::path benchDataFolder() {
  if (const char* folder = std::getenv("OMBRI_BENCH_DATA")) return folder;
  return OMBRI_BENCH_DATA_DIR;
}

Expected<std::filesystem::path, std::string> benchWorkbook(std::size_t rows) {
  std::filesystem::path folder = benchDataFolder();
  std::filesystem::path path = folder / ("catalogue-" + std::to_string(rows) + ".xlsx");
  std::error_code error;
  // A cached file is used as it is, without checking its contents. The error_code form keeps a
  // failed check from throwing, so it falls through to generation.
  if (std::filesystem::exists(path, error)) return path;
  std::filesystem::create_directories(folder, error);
  if (error) return Unexpected("cannot create " + folder.string() + ": " + error.message());
  // Written under a temporary name so that an interrupted run leaves no half file behind.
  std::filesystem::path partial = path;
  partial += ".partial";
  if (auto written = writeWorkbook(partial, rows); !written) {
    return Unexpected("cannot write " + partial.string() + ": " + written.error());
  }
  std::filesystem::rename(partial, path, error);
  if (error) return Unexpected("cannot rename " + partial.string() + ": " + error.message());
  return path;
}

}  // namespace ombri::bench
