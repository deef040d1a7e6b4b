/*
 * Tests runCatalogueTool in process. argv is built from strings, and output and error are
 * collected in string streams, so each test checks the exact exit status and text. The dump and
 * stats tests share the smallCatalogue fixture. The error tests cover unreadable paths for every
 * command and malformed command lines.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/log/Log.h"
#include "tests/tools/FixtureWorkbook.h"
#include "tools/catalogue/CatalogueTool.h"

namespace ombri::tools {
namespace {

using testing::FixtureFolder;
using testing::FixtureSheet;

// Exit status, standard output text and error text of one run.
struct ToolRun {
  int status;
  std::string out;
  std::string err;
};

// Puts the program name in argv[0]. The c_str pointers stay valid because the by-value arguments
// vector outlives the call.
ToolRun runTool(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "ombri-catalogue");
  std::vector<const char*> argv;
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  std::ostringstream out;
  std::ostringstream err;
  int status = runCatalogueTool(static_cast<int>(argv.size()), argv.data(), out, err);
  return {status, out.str(), err.str()};
}

// Columns out of order, a padded header, an unknown header, a nameless row, a padded name, an
// absent cell; an option list with stray spaces and one without a camera and with an empty value.
std::vector<FixtureSheet> smallCatalogue() {
  return {
      {"Sheet1",
       {{"Recipe ID", "Recipe", " Camera ", "Notes"},
        {"harbour-morning", "Harbour Morning", "GR III, GR IIIx", "a note"},
        {"nameless", std::nullopt, "GR IV"},
        {"b", "  spaced  "}}},
      {"Sheet2",
       {{"Field", "Camera", "Options"},
        {"Saturation", "GR III, GR IIIx", "-4, -3 ,-2"},
        {"Effect", std::nullopt, "Standard,,Vivid"}}},
  };
}

TEST(CatalogueToolDump, PrintsTheParseAsOneJsonObjectInColumnAndRowOrder) {
  FixtureFolder folder;
  platform::log::ScopedLogCapture log;

  ToolRun run = runTool({"dump", folder.workbook("small.xlsx", smallCatalogue()).string()});

  EXPECT_EQ(run.status, 0);
  // Traced from smallCatalogue: the padded " Camera " header is matched as Camera, and Notes is
  // dropped. The nameless row is gone. "  spaced  " is kept as written, with no Camera key because
  // its cell is absent. Option text is split on commas and trimmed, so "-4, -3 ,-2" gives
  // "-4","-3","-2". The empty part between two commas stays "". A missing camera becomes null.
  EXPECT_EQ(run.out, R"({"recipes":[{"Recipe":"Harbour Morning","Recipe ID":"harbour-morning",)"
                     R"("Camera":"GR III, GR IIIx"},{"Recipe":"  spaced  ","Recipe ID":"b"}],)"
                     R"("options":[{"field":"Saturation","camera":"GR III, GR IIIx",)"
                     R"("options":["-4","-3","-2"]},)"
                     R"({"field":"Effect","camera":null,"options":["Standard","","Vivid"]}]})"
                     "\n");
  EXPECT_EQ(run.err, "");
}

TEST(CatalogueToolDump, DumpsTwoEmptyListsForBytesThatAreNotAWorkbook) {
  FixtureFolder folder;
  platform::log::ScopedLogCapture log;

  // Bytes that are not a workbook still exit 0 and print two empty lists; the reason appears only
  // in the log.
  ToolRun run = runTool({"dump", folder.file("notes.xlsx", "Recipe,Camera\nA,GR\n").string()});

  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "{\"recipes\":[],\"options\":[]}\n");
  EXPECT_TRUE(log.contains("XLSX file is corrupted or does not exist"));
}

TEST(CatalogueToolStats, CountsRecipesAndOptionLists) {
  FixtureFolder folder;
  platform::log::ScopedLogCapture log;

  ToolRun run = runTool({"stats", folder.workbook("small.xlsx", smallCatalogue()).string()});

  EXPECT_EQ(run.status, 0);
  // 2 recipes, because the nameless row is dropped, and 2 option lists.
  EXPECT_EQ(run.out, "recipes: 2, option lists: 2\n");
}

TEST(CatalogueTool, FailsWithAClearMessageForEveryCommandWhenThePathCannotBeRead) {
  FixtureFolder folder;
  const std::string missing = (folder.path() / "missing.xlsx").string();
  // Both a missing file and a directory fail to read. Each command must exit 1, print nothing to
  // output, and start its error with the program name and the path. rfind(…, 0) == 0 tests for
  // that prefix.
  for (const char* command : {"dump", "stats", "lint"}) {
    for (const std::string& path : {missing, folder.path().string()}) {
      SCOPED_TRACE(std::string(command) + " " + path);
      ToolRun run = runTool({command, path});
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(run.err.rfind("ombri-catalogue: cannot read " + path + ": ", 0), 0u) << run.err;
    }
  }
}

TEST(CatalogueTool, RejectsAMissingCommandOrFile) {
  // No arguments, a command with no file, and an unknown command must each fail with an error
  // message and no output.
  for (const auto& arguments : std::vector<std::vector<std::string>>{{}, {"dump"}, {"frob", "x"}}) {
    ToolRun run = runTool(arguments);
    EXPECT_NE(run.status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err, "");
  }
}

}  // namespace
}  // namespace ombri::tools
