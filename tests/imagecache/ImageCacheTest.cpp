/*
 * Checks the image cache's two layers: a disk directory with one file per key, named by a digest
 * of the key, and a memory layer bounded by a byte limit that drops the least recently used entry.
 * Each test builds a cache over a temporary directory, stores bytes, then reads them back through
 * imageData or looks at the directory itself. Deleting the directory partway through shows which
 * reads come from memory and which came from disk. The last test covers the process-wide shared
 * cache, whose directory is fixed by whatever default is set before its first use.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/files/FilesConfiguration.h"
#include "platform/imagecache/ImageCache.h"
#include "tests/support/TemporaryDirectory.h"

namespace platform::imagecache {
namespace {

using ombri::test::TemporaryDirectory;

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  // Reads the whole file as raw bytes; for a file that cannot be opened the stream yields nothing,
  // so the result is empty.
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(ImageCacheTest, StoredDataLandsOnDiskNamedBySha256OfTheKeyWithNoLeftovers) {
  TemporaryDirectory directory;
  ImageCache cache(directory.path() / "cache");
  EXPECT_FALSE(cache.diskImageDataExists("abc"));

  ASSERT_TRUE(cache.store("abc", "picture bytes"));

  EXPECT_EQ(ImageCache::fileName("abc"),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_TRUE(cache.diskImageDataExists("abc"));
  EXPECT_EQ(readFile(directory.path() / "cache" / ImageCache::fileName("abc")), "picture bytes");
  // Exactly one entry in the directory, so storing leaves no temporary or partial file beside the
  // named one.
  EXPECT_EQ(std::distance(fs::directory_iterator(directory.path() / "cache"), {}), 1);

  // Another cache over the same directory (as in another process) reads it from disk.
  ImageCache other(directory.path() / "cache");
  // A second instance starts with empty memory, so this hit can only come from the file the first
  // cache wrote.
  EXPECT_EQ(other.imageData("abc"), "picture bytes");
  // A key never stored reads as absent.
  EXPECT_FALSE(other.imageData("https://example.test/other.jpg"));
}

TEST(ImageCacheTest, MemoryKeepsTheMostRecentlyUsedWithinItsByteLimit) {
  TemporaryDirectory directory;
  // A memory limit of 10 bytes: two 4-byte images fit in 8, but a third makes 12.
  ImageCache cache(directory.path() / "cache", 10);
  ASSERT_TRUE(cache.store("a", "AAAA"));
  ASSERT_TRUE(cache.store("b", "BBBB"));
  EXPECT_EQ(cache.imageData("a"), "AAAA");                 // now more recent than b
  ASSERT_TRUE(cache.store("c", "CCCC"));                   // 12 bytes: the least recent (b) leaves
  ASSERT_TRUE(cache.store("huge", std::string(11, 'h')));  // over the limit: disk only

  fs::remove_all(directory.path() / "cache");  // what remains comes from memory
  EXPECT_EQ(cache.imageData("a"), "AAAA");
  EXPECT_EQ(cache.imageData("c"), "CCCC");
  // With the directory gone there is no disk fallback, so an absent b proves it was evicted and an
  // absent huge proves it was never held in memory.
  EXPECT_FALSE(cache.imageData("b"));
  EXPECT_FALSE(cache.imageData("huge"));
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
  // A plain file stands where the cache's parent directory should be, so creating the cache
  // directory under it fails.
  std::ofstream(directory.path() / "file") << "not a directory";
  ImageCache cache(directory.path() / "file" / "cache");

  auto stored = cache.store("k", "bytes");
  ASSERT_FALSE(stored);
  // The failure carries an error text, and the test only checks that it mentions the image cache.
  EXPECT_NE(stored.error().find("image cache"), std::string::npos);
  // Memory is filled even though the disk write failed, so the image still reads back within this
  // process.
  EXPECT_EQ(cache.imageData("k"), "bytes");
  EXPECT_FALSE(cache.diskImageDataExists("k"));
}

// The only test that creates the shared cache, so the directory set first is the one it takes.
TEST(ImageCacheDefaultDirectoryTest, SharedCacheTakesTheDefaultSetBeforeItsFirstUse) {
  TemporaryDirectory root;
  // Points the file layer at a temporary device root, so the default cache directory resolves
  // under it.
  files::configure({.deviceRoot = root.path(), .applicationName = "ImageCacheTests"});
  EXPECT_EQ(ImageCache::defaultDiskCacheDirectory().parent_path(),
            root.path() / "Apps" / "ImageCacheTests" / "Library" / "Caches");

  ImageCache::setDefaultDiskCacheDirectory("default");  // relative: inside the app's caches
  EXPECT_EQ(ImageCache::defaultDiskCacheDirectory(),
            root.path() / "Apps" / "ImageCacheTests" / "Library" / "Caches" / "default");

  ImageCache::setDefaultDiskCacheDirectory(root.path() / "shared");
  EXPECT_EQ(ImageCache::shared().directory(), root.path() / "shared");
  // After shared() has been created with root/shared, a later default no longer moves it.
  ImageCache::setDefaultDiskCacheDirectory(root.path() / "later");
  EXPECT_EQ(ImageCache::shared().directory(), root.path() / "shared");
  // Every call to shared() returns the same instance.
  EXPECT_EQ(&ImageCache::shared(), &ImageCache::shared());
}

}  // namespace
}  // namespace platform::imagecache
