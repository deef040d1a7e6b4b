// ombri-catalogue: dump, count or lint a catalogue workbook (see CatalogueTool.h).
#include <iostream>

#include "tools/catalogue/CatalogueTool.h"

int main(int argc, char** argv) {
  return ombri::tools::runCatalogueTool(argc, argv, std::cout, std::cerr);
}
