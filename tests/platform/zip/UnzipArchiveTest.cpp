// Unpacking archives from anywhere: every hostile form refused with its own reason and nothing
// left on disk, destinations that exist (or are links) refused, and the workbook corpus (real
// ZIP files, some broken) unpacked or refused without a crash or unbounded output.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "platform/files/FileOperations.h"
#include "platform/zip/UnzipArchive.h"
#include "tests/platform/zip/ZipTestHelpers.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/support/ZipFixture.h"

namespace {

namespace fs = std::filesystem;
using platform::zip::unzipArchive;
using platform::zip::UnzipLimits;
using platform::zip::ZipErrorKind;
using test_support::deflatedRecord;
using test_support::handWrittenZip;
using test_support::storedRecord;
using test_support::ZipRecord;

// The record is taken by value, changed and returned, so a hostile field can be set inline inside
// a brace list. Only lambdas without captures convert to the function pointer.
ZipRecord with(ZipRecord record, void (*change)(ZipRecord&)) {
  change(record);
  return record;
}

// Good entries first, so that a failure found while writing has something to clean up.
std::vector<ZipRecord> afterGoodEntries(ZipRecord last) {
  // The folder entry comes before its file, so the good part is well formed and gets written
  // before the last entry is read.
  return {storedRecord("good/", ""), storedRecord("good/a.txt", "fine"), std::move(last)};
}

// limits defaults to UnzipLimits{}. Only the case that tests the total size sets its own limits.
struct HostileCase {
  const char* what;
  std::string archive;
  ZipErrorKind kind;
  UnzipLimits limits = {};
};

// Each case is a whole archive's bytes with the kind of error it must give. All but the last are
// built by handWrittenZip, so the headers say exactly what the case sets.
std::vector<HostileCase> hostileCases() {
  // The link and pipe cases put a Unix file mode in the upper 16 bits of the external attributes.
  // The bomb declares 1 << 30 = 1,073,741,824 bytes for 10 bytes of input. The forged count claims
  // 100,001 entries while holding one. In the total case, two 6-byte files make 12 bytes against a
  // limit of 10. The size and checksum cases put good entries first, because that mismatch only
  // shows once data is being written.
  return {
      {"parent folder", handWrittenZip({storedRecord("../x", "x")}), ZipErrorKind::unsafeName},
      {"absolute", handWrittenZip({storedRecord("/abs", "x")}), ZipErrorKind::unsafeName},
      {"climbs out", handWrittenZip({storedRecord("a/../../x", "x")}), ZipErrorKind::unsafeName},
      {"backslash", handWrittenZip({storedRecord("a\\b", "x")}), ZipErrorKind::unsafeName},
      {"drive letter", handWrittenZip({storedRecord("C:x", "x")}), ZipErrorKind::unsafeName},
      {"NUL in name", handWrittenZip({storedRecord(std::string("a\0b", 3), "x")}),
       ZipErrorKind::unsafeName},
      {"empty name", handWrittenZip({storedRecord("", "x")}), ZipErrorKind::unsafeName},
      {"dot component", handWrittenZip({storedRecord("a/./b", "x")}), ZipErrorKind::unsafeName},
      {"symbolic link",
       handWrittenZip({with(storedRecord("link", "/etc/passwd"),
                            [](auto& r) { r.externalAttributes = 0120777u << 16; })}),
       ZipErrorKind::linkEntry},
      {"named pipe",
       handWrittenZip(
           {with(storedRecord("pipe", ""), [](auto& r) { r.externalAttributes = 010644u << 16; })}),
       ZipErrorKind::specialEntry},
      {"same name twice", handWrittenZip({storedRecord("a.txt", "1"), storedRecord("a.txt", "2")}),
       ZipErrorKind::duplicateEntry},
      {"file and folder", handWrittenZip({storedRecord("a", "1"), storedRecord("a/", "")}),
       ZipErrorKind::duplicateEntry},
      {"inside a file", handWrittenZip({storedRecord("a", "1"), storedRecord("a/b", "2")}),
       ZipErrorKind::duplicateEntry},
      {"encrypted",
       handWrittenZip({with(storedRecord("a.txt", "x"), [](auto& r) { r.flags = 1; })}),
       ZipErrorKind::encryptedEntry},
      {"unknown method",
       handWrittenZip({with(storedRecord("a.txt", "x"), [](auto& r) { r.method = 77; })}),
       ZipErrorKind::unsupportedMethod},
      {"declared bomb",
       handWrittenZip({with(deflatedRecord("bomb", std::string(10, 'A')),
                            [](auto& r) { r.uncompressedSize = 1u << 30; })}),
       ZipErrorKind::compressionBomb},
      {"longer than declared",
       handWrittenZip(afterGoodEntries(with(deflatedRecord("z.txt", std::string(5000, 'A')),
                                            [](auto& r) { r.uncompressedSize = 100; }))),
       ZipErrorKind::sizeMismatch},
      {"shorter than declared",
       handWrittenZip(afterGoodEntries(with(deflatedRecord("z.txt", std::string(100, 'A')),
                                            [](auto& r) { r.uncompressedSize = 200; }))),
       ZipErrorKind::sizeMismatch},
      {"stored sizes differ",
       handWrittenZip({with(storedRecord("a.txt", "x"), [](auto& r) { r.uncompressedSize = 5; })}),
       ZipErrorKind::sizeMismatch},
      {"bad CRC",
       handWrittenZip(
           afterGoodEntries(with(storedRecord("z.txt", "hello"), [](auto& r) { r.crc ^= 1; }))),
       ZipErrorKind::checksumMismatch},
      {"forged entry count", handWrittenZip({storedRecord("a.txt", "x")}, 100'001),
       ZipErrorKind::tooManyEntries},
      {"over the total", handWrittenZip({storedRecord("a", "123456"), storedRecord("b", "123456")}),
       ZipErrorKind::tooLarge, UnzipLimits{.maxTotalBytes = 10}},
      {"not an archive", "hello, not a ZIP file", ZipErrorKind::unreadableArchive},
  };
}

// Each case gets a fresh temporary folder with an "out" destination that does not exist yet. The
// check that only hostile.zip remains shows that no destination or partial file is left behind,
// even for failures found after good entries were written.
TEST(UnzipArchiveTest, EveryHostileArchiveIsRefusedForItsReasonAndLeavesNothingBehind) {
  for (const HostileCase& hostile : hostileCases()) {
    SCOPED_TRACE(hostile.what);
    ombri::test::TemporaryDirectory temporary;
    fs::path archive = temporary.path() / "hostile.zip";
    zip_test::writeFile(archive, hostile.archive);

    auto unpacked = unzipArchive(archive, temporary.path() / "out", hostile.limits);

    ASSERT_FALSE(unpacked);
    EXPECT_EQ(unpacked.error().kind, hostile.kind) << unpacked.error().description;
    // Only checks that the description has a full stop, as the messages are written as sentences.
    EXPECT_NE(unpacked.error().description.find("."), std::string::npos);
    EXPECT_EQ(*platform::files::listDirectory(temporary.path()),
              std::vector<std::string>{"hostile.zip"});
  }
}

// The entry's name holds a real newline. The expected text shows it written as the four characters
// \x0A, so the message stays one line. The ".." component is what the entry is refused for.
TEST(UnzipArchiveTest, ANameWithControlCharactersCannotBreakTheLogLine) {
  ombri::test::TemporaryDirectory temporary;
  fs::path archive = temporary.path() / "hostile.zip";
  zip_test::writeFile(archive, handWrittenZip({storedRecord("../\nforged line", "x")}));

  auto unpacked = unzipArchive(archive, temporary.path() / "out");

  ASSERT_FALSE(unpacked);
  EXPECT_EQ(unpacked.error().description,
            "The archive's entry \"../\\x0Aforged line\" has a \"..\" path component, which would "
            "leave the folder.");
}

// Three kinds of destination are tried: a real folder, a link to a folder and a link to nothing.
// All must be refused as destinationExists. The checks at the end show that nothing was written
// through either link.
TEST(UnzipArchiveTest, AnExistingDestinationOrALinkPlantedThereIsRefusedUntouched) {
  ombri::test::TemporaryDirectory temporary;
  fs::path archive = temporary.path() / "good.zip";
  zip_test::writeFile(archive, handWrittenZip({storedRecord("a.txt", "a")}));
  fs::create_directories(temporary.path() / "existing");
  fs::create_directories(temporary.path() / "elsewhere");
  fs::create_directory_symlink(temporary.path() / "elsewhere", temporary.path() / "link");
  // fs::exists follows links and reports false for this one, so it must still be refused even
  // though nothing seems to be there.
  fs::create_symlink(temporary.path() / "nowhere", temporary.path() / "dangling");

  for (const char* destination : {"existing", "link", "dangling"}) {
    SCOPED_TRACE(destination);
    auto unpacked = unzipArchive(archive, temporary.path() / destination);
    ASSERT_FALSE(unpacked);
    EXPECT_EQ(unpacked.error().kind, ZipErrorKind::destinationExists);
  }

  EXPECT_TRUE(fs::is_empty(temporary.path() / "existing"));
  EXPECT_TRUE(fs::is_empty(temporary.path() / "elsewhere"));
  EXPECT_FALSE(fs::exists(temporary.path() / "nowhere"));
}

// Opening a FIFO for reading blocks until a writer appears, so this test would hang unless the
// path's type were checked before it is opened. The folder is the second path that is not a
// regular file.
TEST(UnzipArchiveTest, AnArchivePathThatIsNotARegularFileIsRefusedWithoutWaiting) {
  ombri::test::TemporaryDirectory temporary;
  fs::path pipe = temporary.path() / "pipe.zip";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);

  for (const fs::path& archive : {pipe, temporary.path()}) {
    auto unpacked = unzipArchive(archive, temporary.path() / "out");
    ASSERT_FALSE(unpacked);
    EXPECT_EQ(unpacked.error().kind, ZipErrorKind::unreadableArchive)
        << unpacked.error().description;
  }
  // Neither refusal created the destination.
  EXPECT_FALSE(fs::exists(temporary.path() / "out"));
}

// The archive has file entries only, so "images" and "images/x" must be made from the file names.
// Created folders get 0700 and files get 0600.
TEST(UnzipArchiveTest, AnArchiveWithoutFolderEntriesGetsItsFoldersMade) {
  ombri::test::TemporaryDirectory temporary;
  fs::path archive = temporary.path() / "flat.zip";
  zip_test::writeFile(archive, handWrittenZip({deflatedRecord("images/x/1.jpg", "jpeg bytes"),
                                               storedRecord("RecipeNotes.json", "{}")}));

  auto unpacked = unzipArchive(archive, temporary.path() / "out");

  // gtest evaluates a streamed message only when the assertion fails, so error() is read only when
  // unpacking did fail.
  ASSERT_TRUE(unpacked) << unpacked.error().description;
  EXPECT_EQ(zip_test::treeOf(temporary.path() / "out"),
            (std::map<std::string, zip_test::TreeItem>{{"RecipeNotes.json", {"{}", 0600}},
                                                       {"images", {std::nullopt, 0700}},
                                                       {"images/x", {std::nullopt, 0700}},
                                                       {"images/x/1.jpg", {"jpeg bytes", 0600}}}));
}

// Adds up the sizes of regular files only. The iterator does not descend through folder links by
// default.
std::uintmax_t bytesUnder(const fs::path& root) {
  std::uintmax_t total = 0;
  for (const auto& item : fs::recursive_directory_iterator(root))
    if (item.is_regular_file()) total += item.file_size();
  return total;
}

TEST(UnzipArchiveTest, EveryCorpusWorkbookUnpacksWithinBoundsOrIsRefusedWithAReason) {
  const char* source = std::getenv("OMBRI_SOURCE_DIR");
  fs::path corpus = fs::path(source ? source : ".") / "tests/data/xlsx-corpus";
  // The workbooks that are not plain ZIP archives, and why each is refused; every other one
  // must unpack.
  const std::map<std::string, ZipErrorKind> refusals = {
      {"calamine/pass_protected.xlsx", ZipErrorKind::unreadableArchive},  // not a ZIP file
      {"calamine/issue252.xlsx", ZipErrorKind::unreadableArchive},        // its headers disagree
      {"calamine/issue_530.xlsx", ZipErrorKind::unsafeName},              // backslashes in names
      {"excelize/encryptAES.xlsx", ZipErrorKind::unreadableArchive},
      {"excelize/encryptSHA1.xlsx", ZipErrorKind::unreadableArchive},
      {"excelize/encryptSHA512.xlsx", ZipErrorKind::unreadableArchive},
      {"xlnt/5_encrypted_agile.xlsx", ZipErrorKind::unreadableArchive},
      {"xlnt/6_encrypted_libre.xlsx", ZipErrorKind::unreadableArchive},
      {"xlnt/7_encrypted_standard.xlsx", ZipErrorKind::unreadableArchive},
      {"xlnt/8_encrypted_numbers.xlsx", ZipErrorKind::unreadableArchive},
  };
  // One temporary folder serves the whole corpus. Each workbook unpacks into its own numbered
  // subfolder, so entries from different workbooks never meet.
  ombri::test::TemporaryDirectory temporary;
  std::size_t files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(corpus)) {
    auto extension = entry.path().extension();
    if (extension != ".xlsx" && extension != ".xlsm") continue;
    // The generic form uses "/" separators, so the name matches the refusal keys on any platform.
    std::string name = fs::relative(entry.path(), corpus).generic_string();
    fs::path destination = temporary.path() / std::to_string(++files);

    auto unpacked = unzipArchive(entry.path(), destination);

    auto refusal = refusals.find(name);
    if (refusal == refusals.end()) {
      EXPECT_TRUE(unpacked) << name << ": " << unpacked.error().description;
      if (unpacked) {
        // Bounds how much is written: a 20,000-byte workbook may unpack to at most 20,000,000
        // bytes.
        EXPECT_LE(bytesUnder(destination), 1000 * fs::file_size(entry.path())) << name;
      }
    } else {
      // Ends the test if a listed workbook unpacks, because the next line reads the error.
      ASSERT_FALSE(unpacked) << name;
      EXPECT_EQ(unpacked.error().kind, refusal->second)
          << name << ": " << unpacked.error().description;
      // A refused workbook leaves no destination folder behind.
      EXPECT_FALSE(fs::exists(destination)) << name;
    }
  }
  // Catches a wrong source folder, which would otherwise let the loop run over nothing and pass.
  EXPECT_GT(files, 100u) << "corpus not found under " << corpus;
}

}  // namespace
