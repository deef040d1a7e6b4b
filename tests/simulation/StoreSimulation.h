// A deterministic simulation of the stores: from a seed, a driver interleaves what a user and
// the system do at once (start-up loads, saves, duplicates, deletes, stars, colours, notes,
// picture writes, clean-ups, backups, restores that succeed or fail at a step, catalogue
// downloads, widget reads, quitting and starting again) on a simulated executor and the manual
// clock, and checks after each settled run that nothing the user was told was saved is lost.
//
//   StoreSimulation::Result result = StoreSimulation(seed).run();
//   if (!result.passed) std::cerr << result.report;     // the seed and its action log
#pragma once

#include <cstdint>
#include <string>

namespace ombri::test {

class StoreSimulation {
 public:
  struct Result {
    bool passed = true;
    // The seed, the broken invariant and the actions that led to it.
    std::string report;
  };

  explicit StoreSimulation(std::uint64_t seed, int actions = 40) : seed_(seed), actions_(actions) {}

  Result run() const;

 private:
  std::uint64_t seed_;
  int actions_;
};

}  // namespace ombri::test
