/*
 * Checks the preferences store through its public calls, each test under a fresh
 * TemporaryDeviceRoot so that standard() and suite() find their files below an empty root. Values
 * of every type must read back exactly, and typed reads must refuse values of other types. Odd
 * keys must stay plain keys, and each file must map to one shared store instance. Updates from
 * several threads must not lose counts, and a file that is not a database must be left untouched.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <thread>

#include "platform/defaults/Defaults.h"
#include "platform/files/FileOperations.h"
#include "platform/log/Log.h"
#include "tests/platform/defaults/ValueText.h"
#include "tests/support/TemporaryDeviceRoot.h"

namespace platform::defaults {
namespace {

namespace fs = std::filesystem;
using files::testing::TemporaryDeviceRoot;
using testing::valueText;

constexpr const char* kGroup = "group.com.example.shared";

TEST(Defaults, GivesBackEveryTypeOfValueExactlyAsStored) {
  TemporaryDeviceRoot root;
  auto store = Defaults::standard();
  // Comparing through valueText checks exact bytes and 17-digit reals, so a value that changed
  // type or lost precision fails. The explicit length 11 keeps the leading zero byte, where a
  // constructor from a plain char pointer would stop.
  const std::pair<const char*, Value> cases[] = {
      {"bytes", Bytes{std::string("\x00\xff\x01workbook", 11)}},
      {"empty bytes", Bytes{}},
      {"text", "Kodachrome – «warm»"},
      {"empty text", ""},
      {"integer", std::int64_t{-42}},
      {"largest integer", std::numeric_limits<std::int64_t>::max()},
      {"real", 0.1},
      {"tiny real", -4.9e-324},
      {"true", true},
      {"false", false},
      {"empty array", Value::Array{}},
      {"array", Value::Array{"12", 40, true, Bytes{"\x01"}, Value::Array{2.5}}},
      {"dictionary",
       Value::Dictionary{{"recipeId", "12"}, {"nested", Value::Dictionary{{"on", false}}}}},
  };
  // Every key is written before any is read, so a later set that disturbed an earlier key would
  // show.
  for (const auto& [key, value] : cases) ASSERT_TRUE(store->set(key, value)) << key;
  // value_or turns a missing key into the text "<absent>", so a lost key fails the comparison
  // instead of throwing.
  for (const auto& [key, value] : cases)
    EXPECT_EQ(valueText(store->object(key).value_or("<absent>")), valueText(value)) << key;
}

TEST(Defaults, ReadsAsBytesTextOrTextListOnlyWhatIsOfThatType) {
  TemporaryDeviceRoot root;
  auto store = Defaults::standard();
  ASSERT_TRUE(store->set("text", "note"));
  ASSERT_TRUE(store->set("bytes", Bytes{"\x50\x4b"}));
  ASSERT_TRUE(store->set("integer", 42));
  ASSERT_TRUE(store->set("real", 2.5));
  ASSERT_TRUE(store->set("flag", true));
  ASSERT_TRUE(store->set("mixed", Value::Array{"12", 7, "40", Value::Array{"nested"}, Bytes{"x"}}));

  // data gives back only stored bytes: text and arrays are not turned into bytes.
  EXPECT_EQ(store->data("bytes"), "\x50\x4b");
  EXPECT_EQ(store->data("text"), std::nullopt);
  EXPECT_EQ(store->data("mixed"), std::nullopt);
  EXPECT_EQ(store->string("text"), "note");
  // Unlike data, string turns numbers and booleans into text: 42, 2.5, and true as "1". Bytes and
  // arrays still give nothing.
  EXPECT_EQ(store->string("integer"), "42");
  EXPECT_EQ(store->string("real"), "2.5");
  EXPECT_EQ(store->string("flag"), "1");
  EXPECT_EQ(store->string("bytes"), std::nullopt);
  EXPECT_EQ(store->string("mixed"), std::nullopt);
  // stringArray keeps only the text elements of an array, in order. Here 7, the nested array and
  // the bytes are dropped, leaving 12 and 40, and a value that is not an array gives nothing.
  EXPECT_EQ(store->stringArray("mixed"), (std::vector<std::string>{"12", "40"}));
  EXPECT_EQ(store->stringArray("text"), std::nullopt);
  // A key never stored gives nothing from every kind of read.
  for (auto read : {store->data("absent"), store->string("absent")}) EXPECT_EQ(read, std::nullopt);
  EXPECT_EQ(store->stringArray("absent"), std::nullopt);
  EXPECT_EQ(store->object("absent"), std::nullopt);
}

TEST(Defaults, RemovesKeysAndListsWhatRemains) {
  TemporaryDeviceRoot root;
  auto store = Defaults::standard();
  ASSERT_TRUE(store->set("RecipeNote12", "bright"));
  ASSERT_TRUE(store->set("RecipeNote40", ""));
  ASSERT_TRUE(store->set("RecipesFavorites", Value::Array{"12"}));
  // Setting RecipeNote12 again replaces its value rather than adding a second entry.
  ASSERT_TRUE(store->set("RecipeNote12", "overcast"));
  ASSERT_TRUE(store->remove("RecipesFavorites"));
  // Removing a key that was never stored still reports success.
  ASSERT_TRUE(store->remove("never stored"));

  // An empty text value counts as present; only the removed key is gone.
  Value::Dictionary expected{{"RecipeNote12", "overcast"}, {"RecipeNote40", ""}};
  EXPECT_EQ(store->dictionaryRepresentation(), expected);
}

TEST(Defaults, TreatsKeysWithQuotesAndSqlAsPlainKeys) {
  TemporaryDeviceRoot root;
  auto store = Defaults::standard();
  // The keys hold quotes, SQL text, the LIKE wildcards % and _, control characters, a zero byte
  // inside and the empty string. Each must read back only its own value.
  const std::string keys[] = {"'; DROP TABLE preferences; --",
                              "\" OR 1=1 --",
                              "%",
                              "_",
                              "key\nwith\tcontrols",
                              std::string("nul\0inside", 10),
                              ""};
  ASSERT_TRUE(store->set("ordinary", "kept"));
  for (const std::string& key : keys) ASSERT_TRUE(store->set(key, key + "!"));
  for (const std::string& key : keys) EXPECT_EQ(store->string(key), key + "!");
  EXPECT_EQ(store->string("ordinary"), "kept");
  // The key with a zero byte is kept whole, all 10 bytes, so its first three letters alone find
  // nothing.
  EXPECT_EQ(store->string("nul"), std::nullopt);
  // One entry per key plus "ordinary", which shows that no key overwrote, removed or matched
  // another.
  EXPECT_EQ(store->dictionaryRepresentation().size(), std::size(keys) + 1);
}

TEST(Defaults, KeepsOneStorePerFileInItsPlace) {
  // The argument names the app, which puts the standard store's file under Apps/OmbriRecipes.
  TemporaryDeviceRoot root("OmbriRecipes");
  auto standard = Defaults::standard();
  auto suite = Defaults::suite(kGroup);
  ASSERT_TRUE(suite);
  EXPECT_EQ(standard->file(), root.path() / "Apps" / "OmbriRecipes" / "Preferences.sqlite");
  EXPECT_EQ(suite->file(), root.path() / "AppGroups" / kGroup / "Preferences.sqlite");
  // A second suite call, and open on the same file even when spelled with ".", give back the very
  // same instance.
  EXPECT_EQ(Defaults::suite(kGroup), suite);
  EXPECT_EQ(Defaults::open(root.path() / "AppGroups" / kGroup / "." / "Preferences.sqlite"), suite);

  ASSERT_TRUE(suite->set("RecipesExcel", Bytes{"shared"}));
  EXPECT_EQ(standard->object("RecipesExcel"), std::nullopt) << "stores are apart";
  // A group name that would climb out of AppGroups is refused with null.
  EXPECT_EQ(Defaults::suite("../escape"), nullptr);
}

TEST(Defaults, IsSafeToUseFromManyThreadsAtOnce) {
  TemporaryDeviceRoot root;
  constexpr int kThreads = 4;
  constexpr int kIncrements = 50;
  // The counter starts at 0, so the update closure can read it as an integer without a check.
  ASSERT_TRUE(Defaults::suite(kGroup)->set("count", 0));
  std::vector<std::thread> threads;
  for (int thread = 0; thread < kThreads; ++thread) {
    threads.emplace_back([] {
      for (int count = 0; count < kIncrements; ++count) {
        // update reads and writes the key as one step. Four threads of 50 updates each must give
        // 200, and any lost update would leave it lower.
        auto counted = Defaults::suite(kGroup)->update("count", [](std::optional<Value> current) {
          return std::optional<Value>(*current->as<std::int64_t>() + 1);
        });
        ASSERT_TRUE(counted);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(Defaults::suite(kGroup)->object("count"), Value(kThreads * kIncrements));
}

// Each test plants the garbage file first and only then asks for a store, so the store meets the
// damaged file.
class DamagedFile : public ::testing::Test {
 protected:
  // Plants a file that is not a database where the store would be.
  void plant(const fs::path& file) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << kGarbage;
  }
  // Reads up to 1 MiB (1 << 20) and dereferences the result, so the file must still exist and be
  // readable.
  std::string contents(const fs::path& file) { return *files::readBytes(file, 1 << 20); }

  static constexpr const char* kGarbage = "this is not an SQLite database, and must survive as is";
  // A fresh root for each test, named for the app so that the standard store's file lies under
  // Apps/OmbriRecipes.
  TemporaryDeviceRoot root{"OmbriRecipes"};
};

TEST_F(DamagedFile, MakesTheSuiteNothingAndIsLeftAsItWas) {
  const fs::path file = root.path() / "AppGroups" / kGroup / "Preferences.sqlite";
  plant(file);
  log::ScopedLogCapture log;
  // A suite over a damaged file is refused as null rather than replaced, and exactly one line is
  // logged.
  EXPECT_EQ(Defaults::suite(kGroup), nullptr);
  EXPECT_EQ(contents(file), kGarbage);
  EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(DamagedFile, LeavesTheStandardStoreWorkingInMemory) {
  const fs::path file = root.path() / "Apps" / "OmbriRecipes" / "Preferences.sqlite";
  plant(file);
  log::ScopedLogCapture log;
  // The standard store still accepts writes, and a second standard() call sees the value. The
  // planted file still holds its garbage, so the value was not written there.
  auto store = Defaults::standard();
  ASSERT_TRUE(store->set("RecipeNote12", "still works"));
  EXPECT_EQ(Defaults::standard()->string("RecipeNote12"), "still works");
  EXPECT_EQ(contents(file), kGarbage);
  EXPECT_FALSE(log.lines().empty());
}

}  // namespace
}  // namespace platform::defaults
