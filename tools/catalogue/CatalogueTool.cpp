/*
 * Parses the command line with CLI11 into exactly one of four subcommands and runs it, writing
 * only to the streams it is given so that a caller can capture the output. serve hands its folder
 * to serveCatalogue(). dump, stats and lint each read the whole file into memory first, then run
 * the workbook parse or lint on those bytes. All four share one `path` variable, which works only
 * because exactly one subcommand is accepted.
 */
#include "tools/catalogue/CatalogueTool.h"

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "core/CatalogueWorkbook.h"
#include "platform/base/Expected.h"
#include "tools/catalogue/CatalogueDump.h"
#include "tools/catalogue/CatalogueLint.h"
#include "tools/catalogue/CatalogueServe.h"

namespace ombri::tools {
namespace {

using platform::Expected;
using platform::Unexpected;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

Expected<std::string, std::string> readFile(const std::string& path) {
  // The deleter closes the file on every return.
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) return Unexpected("cannot read " + path + ": " + std::strerror(errno));
  std::string bytes;
  char buffer[1 << 16];
  // fread gives 0 both at end of file and on an error, so ferror below tells the two apart.
  while (std::size_t count = std::fread(buffer, 1, sizeof buffer, file.get())) {
    bytes.append(buffer, count);
  }
  if (std::ferror(file.get()))
    return Unexpected("cannot read " + path + ": " + std::strerror(errno));
  return bytes;
}

int dump(std::string bytes, std::ostream& out) {
  out << catalogueJsonText(parseCatalogueWorkbook(std::move(bytes))) << '\n';
  return 0;
}

int stats(std::string bytes, std::ostream& out) {
  CatalogueContents contents = parseCatalogueWorkbook(std::move(bytes));
  out << "recipes: " << contents.recipes.size() << ", option lists: " << contents.options.size()
      << '\n';
  return 0;
}

int lint(std::string bytes, std::ostream& out) {
  LintReport report = lintCatalogueWorkbook(std::move(bytes));
  for (const LintFinding& finding : report.findings) out << finding.line << '\n';
  // Only a finding of severity `dropped` makes the exit status 1; warnings alone leave it 0.
  return report.dropsSomething() ? 1 : 0;
}

}  // namespace

int runCatalogueTool(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  CLI::App app{"Reads a catalogue workbook as the app does."};
  // Exactly one subcommand, so whichever one parsed is the only one that wrote `path`.
  app.require_subcommand(1);
  std::string path;
  CLI::App* dumpCommand = app.add_subcommand("dump", "print the parse as one JSON object");
  CLI::App* statsCommand = app.add_subcommand("stats", "print the number of recipes and lists");
  CLI::App* lintCommand =
      app.add_subcommand("lint", "tell what the app drops or ignores (exit status 1 if anything)");
  for (CLI::App* command : {dumpCommand, statsCommand, lintCommand}) {
    command->add_option("FILE", path, "the workbook (.xlsx)")->required();
  }
  int port = 0;
  CLI::App* serveCommand = app.add_subcommand(
      "serve", "serve DIR/Ombri+Recipes.xlsx and DIR/photos on 127.0.0.1 until interrupted");
  serveCommand->add_option("DIR", path, "the catalogue folder")->required();
  // A port outside 0–65535 fails as a parse error with its message.
  serveCommand->add_option("--port", port, "the port to listen on (0: a free one)")
      ->check(CLI::Range(0, 65535));
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // --help also arrives here as a ParseError; exit() prints the help or the error and gives the
    // matching status.
    return app.exit(error, out, err);
  }

  // Checked before readFile, because serve's path is a folder and not a workbook.
  if (serveCommand->parsed()) return serveCatalogue(path, port, out, err);
  auto bytes = readFile(path);
  if (!bytes) {
    err << "ombri-catalogue: " << bytes.error() << '\n';
    return 1;
  }
  if (dumpCommand->parsed()) return dump(std::move(*bytes), out);
  if (statsCommand->parsed()) return stats(std::move(*bytes), out);
  // Lint is what is left once the other three did not parse.
  return lint(std::move(*bytes), out);
}

}  // namespace ombri::tools
