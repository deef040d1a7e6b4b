// Runs the store simulation outside CI: one seed with its action log, a range of seeds, or as
// many seeds as fit in a time.
//
//   store_simulation --seed 1234          # replays one seed and prints its actions
//   store_simulation --seeds 10000        # seeds 1 to 10000
//   store_simulation --first 2001 --seeds 200   # seeds 2001 to 2200
//   store_simulation --seconds 600        # fresh seeds until the time is up
#include <chrono>
#include <cstdint>
#include <iostream>
#include <random>
#include <string>

#include "tests/simulation/StoreSimulation.h"

namespace {

struct Options {
  std::uint64_t seed = 0;
  std::uint64_t seeds = 300;
  std::uint64_t first = 1;
  double seconds = 0;
  int actions = 40;
};

Options parse(int argc, char** argv) {
  Options options;
  for (int index = 1; index + 1 < argc; index += 2) {
    const std::string name = argv[index];
    const std::string value = argv[index + 1];
    if (name == "--seed") options.seed = std::stoull(value);
    if (name == "--seeds") options.seeds = std::stoull(value);
    if (name == "--first") options.first = std::stoull(value);
    if (name == "--seconds") options.seconds = std::stod(value);
    if (name == "--actions") options.actions = std::stoi(value);
  }
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = parse(argc, argv);
  if (options.seed != 0) {
    auto result = ombri::test::StoreSimulation(options.seed, options.actions).run();
    std::cout << (result.passed ? "seed " + std::to_string(options.seed) + " passed\n"
                                : result.report);
    return result.passed ? 0 : 1;
  }
  const auto start = std::chrono::steady_clock::now();
  const auto elapsed = [&] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  // A timed run explores seeds no CI run tries.
  std::uint64_t seed =
      options.seconds > 0 ? std::random_device{}() * 1000000ull : options.first - 1;
  std::uint64_t ran = 0;
  int failures = 0;
  while (options.seconds > 0 ? elapsed() < options.seconds : ran < options.seeds) {
    ++seed;
    ++ran;
    auto result = ombri::test::StoreSimulation(seed, options.actions).run();
    if (!result.passed) {
      ++failures;
      std::cout << result.report << std::flush;
    }
  }
  std::cout << ran << " seeds, " << failures << " failed, in " << elapsed() << " s\n";
  return failures == 0 ? 0 : 1;
}
