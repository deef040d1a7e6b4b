/*
 * Turns the demo catalogue's JSON into its two-sheet workbook, checking every value on the way.
 * writeDemoCatalogue loads the file, creates a WorkbookWriter, fills the recipe sheet and then the
 * option sheet, and closes the writer. Each helper stops at its first error, naming the recipe or
 * list where it occurred, and writeDemoCatalogue prefixes the data file's name. On any error
 * before close() the writer is dropped, and the workbook is discarded unwritten.
 */
#include "tools/demo/DemoCatalogue.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string_view>

#include "core/ExcelHeader.h"
#include "core/OrderType.h"
#include "tools/demo/WorkbookWriter.h"

namespace ombri::tools {
namespace {

using nlohmann::json;
using platform::Expected;
using platform::Unexpected;
using Outcome = Expected<void, std::string>;

Expected<json, std::string> readJson(const std::filesystem::path& path) {
  // Parse errors are caught and turned into messages that name the file.
  std::ifstream file(path, std::ios::binary);
  if (!file) return Unexpected("cannot read " + path.string());
  std::stringstream text;
  text << file.rdbuf();
  try {
    return json::parse(text.str());
  } catch (const json::parse_error& error) {
    return Unexpected(path.string() + ": " + error.what());
  }
}

Outcome fail(std::string message) { return Unexpected(std::move(message)); }

// Each key selects its column through the header's index, so keys may come in any order and absent
// keys leave empty cells; `row` counts from 1 because row 0 holds the headers, and it also names
// the recipe in errors.
Outcome writeRecipe(WorkbookWriter& writer, std::size_t sheet, std::uint32_t row,
                    const json& recipe) {
  std::string where = "recipe " + std::to_string(row);
  if (!recipe.is_object()) return fail(where + " is not an object");
  for (const auto& [key, value] : recipe.items()) {
    auto header = excelHeaderFromRawValue(key);
    if (!header) return fail(where + ": \"" + key + "\" is not a catalogue column");
    if (!value.is_string()) return fail(where + ": \"" + key + "\" is not a text");
    auto column = static_cast<std::uint16_t>(indexOf(*header));
    if (auto written = writer.writeText(sheet, row, column, value.get<std::string>()); !written) {
      return written;
    }
  }
  return {};
}

// Joins the option texts with ", "; e.g. ["-1", "0"] gives "-1, 0", and an empty list gives an
// empty text.
Expected<std::string, std::string> joinedOptions(const json& options, const std::string& where) {
  if (!options.is_array()) return Unexpected(where + ": \"options\" is not a list");
  std::string joined;
  for (const json& option : options) {
    if (!option.is_string()) return Unexpected(where + ": an option is not a text");
    const auto& text = option.get_ref<const std::string&>();
    // The app splits the cell at commas, so a comma inside one value would make two.
    if (text.find(',') != std::string::npos) {
      return Unexpected(where + ": option \"" + text + "\" holds a comma");
    }
    if (!joined.empty()) joined += ", ";
    joined += text;
  }
  return joined;
}

Outcome writeOptionList(WorkbookWriter& writer, std::size_t sheet, std::uint32_t row,
                        const json& list) {
  std::string where = "option list " + std::to_string(row);
  if (!list.is_object()) return fail(where + " is not an object");
  // A missing "field" comes back as null, which the check below rejects.
  const json& field = list.value("field", json());
  if (!field.is_string() || !excelHeaderFromRawValue(field.get<std::string>())) {
    return fail(where + ": \"field\" is not a catalogue column");
  }
  // A list without "options" counts as empty and gets an empty Options cell.
  auto options = joinedOptions(list.value("options", json::array()), where);
  if (!options) return Unexpected(options.error());
  if (auto written = writer.writeText(sheet, row, 0, field.get<std::string>()); !written) {
    return written;
  }
  // "camera" is optional and leaves column 1 empty when absent; when present it must be accepted
  // by orderTypeFromRawValue.
  if (list.contains("camera")) {
    const json& camera = list["camera"];
    if (!camera.is_string() || !orderTypeFromRawValue(camera.get<std::string>())) {
      return fail(where + ": \"camera\" is not a generation");
    }
    if (auto written = writer.writeText(sheet, row, 1, camera.get<std::string>()); !written) {
      return written;
    }
  }
  return writer.writeText(sheet, row, 2, *options);
}

Outcome writeRecipeSheet(WorkbookWriter& writer, const json& recipes) {
  if (!recipes.is_array()) return fail("\"recipes\" is not a list");
  auto sheet = writer.addSheet("Sheet1");
  if (!sheet) return Unexpected(sheet.error());
  // Headers go to the same index that writeRecipe derives from each key, so data and headers line
  // up.
  for (ExcelHeader header : allExcelHeaders()) {
    auto column = static_cast<std::uint16_t>(indexOf(header));
    if (auto written = writer.writeText(*sheet, 0, column, rawValue(header)); !written) {
      return written;
    }
  }
  // The post-increment gives each recipe the next row, in the order of the list.
  std::uint32_t row = 1;
  for (const json& recipe : recipes) {
    if (auto written = writeRecipe(writer, *sheet, row++, recipe); !written) return written;
  }
  return {};
}

Outcome writeOptionSheet(WorkbookWriter& writer, const json& lists) {
  if (!lists.is_array()) return fail("\"options\" is not a list");
  auto sheet = writer.addSheet("Sheet2");
  if (!sheet) return Unexpected(sheet.error());
  std::uint16_t column = 0;
  // Columns 0, 1 and 2 match where writeOptionList puts the field, camera and options.
  for (std::string_view header : {"Field", "Camera", "Options"}) {
    if (auto written = writer.writeText(*sheet, 0, column++, header); !written) return written;
  }
  std::uint32_t row = 1;
  for (const json& list : lists) {
    if (auto written = writeOptionList(writer, *sheet, row++, list); !written) return written;
  }
  return {};
}

}  // namespace

Outcome writeDemoCatalogue(const std::filesystem::path& data, const std::filesystem::path& out) {
  auto document = readJson(data);
  if (!document) return Unexpected(document.error());
  if (!document->is_object()) return fail(data.string() + " does not hold a JSON object");
  auto writer = WorkbookWriter::create(out);
  if (!writer) return Unexpected(writer.error());
  // A missing "recipes" or "options" key reaches the sheet writers as null and fails their list
  // checks.
  if (auto written = writeRecipeSheet(*writer, document->value("recipes", json())); !written) {
    return Unexpected(data.string() + ": " + written.error());
  }
  if (auto written = writeOptionSheet(*writer, document->value("options", json())); !written) {
    return Unexpected(data.string() + ": " + written.error());
  }
  // Only close() writes the file, so its error names the output path.
  if (auto written = writer->close(); !written) {
    return Unexpected("cannot write " + out.string() + ": " + written.error());
  }
  return {};
}

}  // namespace ombri::tools
