/*
 * Tests ImageCache, which keeps picture bytes by key in a byte-limited memory tier and in a
 * directory of files named by the SHA-256 hex of the key. Each tier drops its least recently used
 * pictures, and disk recency comes from the files' modification times. As a result, another cache
 * over the same directory, whether an earlier run or another process, shares the files, and its
 * reads count. store refuses pictures over kMaximumImageBytes and keeps a picture in memory when
 * the disk write fails. It also clears old .partial files, and shared() takes the default
 * directory set before its first call.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>

#include "platform/files/FilesConfiguration.h"
#include "platform/imagecache/ImageCache.h"
#include "tests/support/TemporaryDirectory.h"

namespace platform::imagecache {
namespace {

using ombri::test::TemporaryDirectory;

namespace fs = std::filesystem;

// Reads the whole file in binary mode; a missing file gives an empty string.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The keys whose files are in the cache's directory.
std::set<std::string> keysOnDisk(const ImageCache& cache, std::set<std::string> candidates) {
  std::set<std::string> present;
  for (const std::string& key : candidates) {
    if (cache.diskImageDataExists(key)) present.insert(key);
  }
  return present;
}

// Makes the file of `key` look last used `age` ago, as an earlier run would have left it.
void age(const ImageCache& cache, const std::string& key, std::chrono::minutes age) {
  // Backdating a file's modification time is how these tests set disk recency, since the cache
  // reads recency from the files themselves.
  fs::last_write_time(cache.diskPath(key), fs::file_time_type::clock::now() - age);
}

// Ten bytes per picture and room for three on disk; nothing kept in memory, so that every
// read goes to the files.
constexpr ImageCache::Limits kThreePictures{.memoryBytes = 0, .diskBytes = 30};
// At ten bytes each, three pictures fill the 30-byte disk limit exactly, so every further store
// must remove one.
const std::string kTenBytes(10, 'p');

TEST(ImageCacheTest, StoredDataLandsOnDiskNamedBySha256OfTheKeyWithNoLeftovers) {
  TemporaryDirectory directory;
  ImageCache cache(directory.path() / "cache");
  EXPECT_FALSE(cache.diskImageDataExists("abc"));

  ASSERT_TRUE(cache.store("abc", "picture bytes"));

  EXPECT_EQ(ImageCache::fileName("abc"),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_TRUE(cache.diskImageDataExists("abc"));
  EXPECT_EQ(readFile(directory.path() / "cache" / ImageCache::fileName("abc")), "picture bytes");
  // Exactly one directory entry shows that the write leaves no temporary file behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(directory.path() / "cache"), {}), 1);

  // Another cache over the same directory (as in another process) reads it from disk.
  ImageCache other(directory.path() / "cache");
  EXPECT_EQ(other.imageData("abc"), "picture bytes");
  // A key that was never stored gives no data rather than an error.
  EXPECT_FALSE(other.imageData("https://example.test/other.jpg"));
}

TEST(ImageCacheTest, MemoryKeepsTheMostRecentlyUsedWithinItsByteLimit) {
  TemporaryDirectory directory;
  ImageCache cache(directory.path() / "cache", {.memoryBytes = 10});
  ASSERT_TRUE(cache.store("a", "AAAA"));
  ASSERT_TRUE(cache.store("b", "BBBB"));
  EXPECT_EQ(cache.imageData("a"), "AAAA");                 // now more recent than b
  ASSERT_TRUE(cache.store("c", "CCCC"));                   // 12 bytes: the least recent (b) leaves
  ASSERT_TRUE(cache.store("huge", std::string(11, 'h')));  // over the limit: disk only

  fs::remove_all(directory.path() / "cache");  // what remains comes from memory
  EXPECT_EQ(cache.imageData("a"), "AAAA");
  EXPECT_EQ(cache.imageData("c"), "CCCC");
  EXPECT_FALSE(cache.imageData("b"));
  EXPECT_FALSE(cache.imageData("huge"));
}

TEST(ImageCacheTest, DiskTotalStaysWithinItsLimitByRemovingTheLeastRecentlyUsed) {
  TemporaryDirectory directory;
  ImageCache cache(directory.path(), kThreePictures);
  for (const char* key : {"a", "b", "c"}) ASSERT_TRUE(cache.store(key, kTenBytes));
  EXPECT_EQ(cache.imageData("a"), kTenBytes);  // a is now more recent than b and c

  // Storing d makes 40 bytes against the limit of 30, so b, the least recently used, is removed.
  // Storing e then removes c.
  ASSERT_TRUE(cache.store("d", kTenBytes));
  EXPECT_EQ(keysOnDisk(cache, {"a", "b", "c", "d"}), (std::set<std::string>{"a", "c", "d"}));
  ASSERT_TRUE(cache.store("e", kTenBytes));
  EXPECT_EQ(keysOnDisk(cache, {"a", "b", "c", "d", "e"}), (std::set<std::string>{"a", "d", "e"}));
}

TEST(ImageCacheTest, RecencyOfEarlierRunsComesFromTheFilesModificationTimes) {
  TemporaryDirectory directory;
  {
    ImageCache earlierRun(directory.path(), kThreePictures);
    for (const char* key : {"old", "older", "oldest"})
      ASSERT_TRUE(earlierRun.store(key, kTenBytes));
    // Backdating by 10, 20 and 30 minutes gives the next run the order old, older, oldest, from
    // most to least recent.
    age(earlierRun, "old", std::chrono::minutes(10));
    age(earlierRun, "older", std::chrono::minutes(20));
    age(earlierRun, "oldest", std::chrono::minutes(30));
  }
  ImageCache cache(directory.path(), kThreePictures);
  EXPECT_EQ(cache.imageData("oldest"), kTenBytes);  // reading makes it the most recent

  // Storing new needs room, and older, now the least recent, is the one removed.
  ASSERT_TRUE(cache.store("new", kTenBytes));
  EXPECT_EQ(keysOnDisk(cache, {"old", "older", "oldest", "new"}),
            (std::set<std::string>{"old", "oldest", "new"}));
}

TEST(ImageCacheTest, AFileReadByAnotherProcessSinceTheIndexWasBuiltIsKept) {
  TemporaryDirectory directory;
  ImageCache cache(directory.path(), kThreePictures);
  for (const char* key : {"a", "b", "c"}) ASSERT_TRUE(cache.store(key, kTenBytes));
  ImageCache widget(directory.path(), kThreePictures);  // the widget extension's view

  // cache never sees this read. Its storing d removes b rather than a, which shows that a read
  // through another cache over the same files still counts.
  EXPECT_EQ(widget.imageData("a"), kTenBytes);
  ASSERT_TRUE(cache.store("d", kTenBytes));

  EXPECT_EQ(keysOnDisk(cache, {"a", "b", "c", "d"}), (std::set<std::string>{"a", "c", "d"}));
}

TEST(ImageCacheTest, FilesThatVanishUnderTheCacheAreForgotten) {
  TemporaryDirectory directory;
  ImageCache cache(directory.path(), kThreePictures);
  for (const char* key : {"a", "b", "c"}) ASSERT_TRUE(cache.store(key, kTenBytes));
  fs::remove(cache.diskPath("a"));
  fs::remove(cache.diskPath("b"));
  // Reading b meets its missing file and returns nothing.
  EXPECT_FALSE(cache.imageData("b"));

  // Counted as gone, they leave room: c stays.
  ASSERT_TRUE(cache.store("d", kTenBytes));
  EXPECT_EQ(keysOnDisk(cache, {"a", "b", "c", "d"}), (std::set<std::string>{"c", "d"}));
}

TEST(ImageCacheTest, PicturesOverTheLimitPerPictureAreRefusedAndKeptNowhere) {
  TemporaryDirectory directory;
  ImageCache cache(directory.path());

  // One byte over kMaximumImageBytes is refused before anything is written, while a picture of
  // exactly the limit is accepted below.
  auto refused = cache.store("huge", std::string(ImageCache::kMaximumImageBytes + 1, 'h'));
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(),
            "A picture of 20971521 bytes is over the image cache's limit of "
            "20971520 bytes per picture; it was not stored.");
  EXPECT_FALSE(cache.diskImageDataExists("huge"));
  EXPECT_FALSE(cache.imageData("huge"));

  ASSERT_TRUE(cache.store("largest", std::string(ImageCache::kMaximumImageBytes, 'l')));
  EXPECT_EQ(cache.imageData("largest")->size(), ImageCache::kMaximumImageBytes);
}

TEST(ImageCacheTest, FoldersTheCacheCreatesAreTheOwnersAlone) {
  TemporaryDirectory directory;
  ImageCache cache(directory.path() / "made" / "cache");
  ASSERT_TRUE(cache.store("k", "bytes"));

  for (const fs::path& folder : {directory.path() / "made", directory.path() / "made" / "cache"}) {
    // Only the permission bits are compared, and owner_all alone is 0700, with nothing for group
    // or others.
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all) << folder;
  }
}

TEST(ImageCacheTest, AbandonedPartialWritesAreRemovedButFreshOnesLeftToTheirWriter) {
  TemporaryDirectory directory;
  const std::string name = ImageCache::fileName("k");
  // Both partial files share the key's file name with a .partial suffix. The one backdated by two
  // hours counts as abandoned, and the fresh one as still being written.
  const fs::path abandoned = directory.path() / (name + ".1.partial");
  const fs::path writing = directory.path() / (name + ".2.partial");
  std::ofstream(abandoned) << "half";
  std::ofstream(writing) << "half";
  fs::last_write_time(abandoned, fs::file_time_type::clock::now() - std::chrono::hours(2));

  ImageCache cache(directory.path());
  ASSERT_TRUE(cache.store("k", "bytes"));

  EXPECT_FALSE(fs::exists(abandoned));
  EXPECT_TRUE(fs::exists(writing));
}

TEST(ImageCacheTest, RemovedKeysAreGoneFromMemoryAndDisk) {
  TemporaryDirectory directory;
  ImageCache cache(directory.path());
  ASSERT_TRUE(cache.store("k", "bytes"));
  cache.remove("k");
  EXPECT_FALSE(cache.diskImageDataExists("k"));
  EXPECT_FALSE(cache.imageData("k"));
}

TEST(ImageCacheTest, DiskFailureIsReportedAndTheImageStaysInMemory) {
  TemporaryDirectory directory;
  std::ofstream(directory.path() / "file") << "not a directory";
  // A regular file stands where a folder is needed, so the cache directory cannot be created and
  // the disk write fails.
  ImageCache cache(directory.path() / "file" / "cache");

  auto stored = cache.store("k", "bytes");
  ASSERT_FALSE(stored);
  EXPECT_NE(stored.error().find("image cache"), std::string::npos);
  // Although store reports the failure, the bytes stay readable from memory.
  EXPECT_EQ(cache.imageData("k"), "bytes");
  EXPECT_FALSE(cache.diskImageDataExists("k"));
}

// The only test that creates the shared cache, so the directory set first is the one it takes.
TEST(ImageCacheDefaultDirectoryTest, SharedCacheTakesTheDefaultSetBeforeItsFirstUse) {
  TemporaryDirectory root;
  // After configure, the default cache directory lies in the application's Library/Caches under
  // the new device root.
  files::configure({.deviceRoot = root.path(), .applicationName = "ImageCacheTests"});
  EXPECT_EQ(ImageCache::defaultDiskCacheDirectory().parent_path(),
            root.path() / "Apps" / "ImageCacheTests" / "Library" / "Caches");

  ImageCache::setDefaultDiskCacheDirectory("default");  // relative: inside the app's caches
  EXPECT_EQ(ImageCache::defaultDiskCacheDirectory(),
            root.path() / "Apps" / "ImageCacheTests" / "Library" / "Caches" / "default");

  // shared() is first called here, so it takes root/shared. Setting a later default no longer
  // moves it, and every call returns the same object.
  ImageCache::setDefaultDiskCacheDirectory(root.path() / "shared");
  EXPECT_EQ(ImageCache::shared().directory(), root.path() / "shared");
  ImageCache::setDefaultDiskCacheDirectory(root.path() / "later");
  EXPECT_EQ(ImageCache::shared().directory(), root.path() / "shared");
  EXPECT_EQ(&ImageCache::shared(), &ImageCache::shared());
}

}  // namespace
}  // namespace platform::imagecache
