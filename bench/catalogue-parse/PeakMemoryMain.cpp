// Peak memory of parsing the 100,000-row catalogue while holding the result, as the catalogue
// store does: prints the peak resident set size (getrusage) before and after the parse, and
// the resident set size before and after (what holding the result costs).
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "bench/catalogue-parse/BenchWorkbook.h"
#include "core/CatalogueWorkbook.h"

namespace {

double peakMebibytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB on Linux
}

// The resident set size now, from /proc/self/statm (in pages); what holding the result costs
// once the parse's own buffers are gone.
double residentMebibytes() {
  std::ifstream statm("/proc/self/statm");
  std::size_t sizePages = 0;
  std::size_t residentPages = 0;
  statm >> sizePages >> residentPages;
  return static_cast<double>(residentPages) * static_cast<double>(sysconf(_SC_PAGESIZE)) /
         (1024.0 * 1024.0);
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t rows = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 100'000;
  auto path = ombri::bench::benchWorkbook(rows);
  if (!path) {
    std::fprintf(stderr, "%s\n", path.error().c_str());
    return 1;
  }
  std::string bytes;
  {
    std::ifstream file(*path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }
  std::size_t fileBytes = bytes.size();
  double before = peakMebibytes();
  double residentBefore = residentMebibytes();
  ombri::CatalogueContents contents = ombri::parseCatalogueWorkbook(std::move(bytes));
  double after = peakMebibytes();
  double residentAfter = residentMebibytes();
  std::printf("workbook: %s (%zu bytes)\n", path->c_str(), fileBytes);
  std::printf("recipes: %zu, option lists: %zu\n", contents.recipes.size(),
              contents.options.size());
  std::printf("peak RSS before parse: %.1f MiB\n", before);
  std::printf("peak RSS holding the result: %.1f MiB\n", after);
  std::printf("RSS before parse: %.1f MiB, holding the result: %.1f MiB\n", residentBefore,
              residentAfter);
  return contents.recipes.size() == rows ? 0 : 1;
}
