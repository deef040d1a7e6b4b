// A fake program for tests that run one: a shell script with the given body, written into a
// folder and made executable by its owner.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace ombri::test {

inline std::filesystem::path writeScript(const std::filesystem::path& folder,
                                         const std::string& name, const std::string& body) {
  std::filesystem::path path = folder / name;
  std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
  ::chmod(path.c_str(), 0700);
  return path;
}

}  // namespace ombri::test
