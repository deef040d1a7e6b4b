// A second process for the preferences tests: it opens a store file on its own connection and
// reads or writes it while the test process does the same.
//   defaults_probe dump FILE              every key and value, one "key => value" per line
//   defaults_probe watch FILE READS       reads "blob" and "pair" READS times; fails on a torn
//   value defaults_probe increment FILE KEY N   adds 1 to the integer under KEY, N times, each
//   atomically
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/defaults/Defaults.h"
#include "tests/platform/defaults/ValueText.h"

using platform::defaults::Bytes;
using platform::defaults::Defaults;
using platform::defaults::Value;

namespace {

int dump(Defaults& store) {
  for (const auto& [key, value] : store.dictionaryRepresentation())
    std::printf("%s => %s\n", key.c_str(), platform::defaults::testing::valueText(value).c_str());
  return 0;
}

// The writer stores both keys before this process starts and keeps "blob" a run of one repeated
// letter and both members of "pair" equal; a read that finds a key missing failed, and one that
// sees otherwise caught a write half done.
bool consistent(Defaults& store) {
  std::optional<std::string> blob = store.data("blob");
  if (!blob || blob->empty() || blob->find_first_not_of((*blob)[0]) != std::string::npos)
    return false;
  std::optional<Value> pair = store.object("pair");
  const auto* members = pair ? pair->as<Value::Dictionary>() : nullptr;
  return members && members->size() == 2 && members->at("a") == members->at("b");
}

int watch(Defaults& store, long reads) {
  for (long read = 0; read < reads; ++read) {
    if (!consistent(store)) {
      std::fprintf(stderr, "torn value at read %ld\n", read);
      return 1;
    }
  }
  return 0;
}

int increment(Defaults& store, const std::string& key, long times) {
  for (long time = 0; time < times; ++time) {
    auto updated = store.update(key, [](std::optional<Value> current) -> std::optional<Value> {
      const auto* count = current ? current->as<std::int64_t>() : nullptr;
      return Value((count ? *count : 0) + 1);
    });
    if (!updated) {
      std::fprintf(stderr, "%s\n", updated.error().description.c_str());
      return 1;
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  std::string command = argv[1];
  std::shared_ptr<Defaults> store = Defaults::open(argv[2]);
  if (!store) return 3;
  if (command == "dump") return dump(*store);
  if (command == "watch" && argc == 4) return watch(*store, std::atol(argv[3]));
  if (command == "increment" && argc == 5) return increment(*store, argv[3], std::atol(argv[4]));
  return 2;
}
