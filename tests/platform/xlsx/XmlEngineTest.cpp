// The two XML engines behind the reader: our scanner for UTF-8 parts and expat for the rest.
// Both must deliver the same events for every part of the corpus, and the scanner must refuse
// what is not well-formed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/xlsx/Package.h"
#include "platform/xlsx/XmlPartParser.h"
#include "platform/xlsx/XmlScanner.h"
#include "platform/xlsx/ZipReader.h"
#include "tests/platform/xlsx/XlsxTestHelpers.h"
#include "tests/support/ZipFixture.h"

namespace {

using platform::xlsx::XlsxError;
using platform::xlsx::XlsxErrorKind;
using platform::xlsx::XmlAttribute;
using platform::xlsx::XmlEngine;
using platform::xlsx::XmlName;

// Writes every event as text; adjacent text events are joined, since engines split text freely.
class RecordingHandler : public platform::xlsx::XmlHandler {
 public:
  // Flushes any pending text first so it lands before the tag, then writes "<{namespace}local" and
  // each attribute as " {namespace}local=[value]". For example, <c v="a>b"> under the default
  // namespace urn:b becomes "<{urn:b}c {}v=[a>b]>". The expected outputs below hold no xmlns
  // attributes, so both engines must leave namespace declarations out of the attribute list.
  bool startElement(const XmlName& name, std::span<const XmlAttribute> attributes) override {
    flushText();
    record_ += "<{" + std::string(name.ns) + "}" + std::string(name.local);
    for (const XmlAttribute& attribute : attributes)
      record_ += " {" + std::string(attribute.name.ns) + "}" + std::string(attribute.name.local) +
                 "=[" + std::string(attribute.value) + "]";
    record_ += ">";
    return true;
  }
  // Only the local name is written. A mismatch between start and end would already have made the
  // engine refuse the part.
  bool endElement(const XmlName& name) override {
    flushText();
    record_ += "</" + std::string(name.local) + ">";
    return true;
  }
  // Text is only gathered here. It is written at the next element event or by record(), so a run
  // split into several calls compares equal to one call.
  bool text(std::string_view text) override {
    text_ += text;
    return true;
  }
  // Every callback returns true and this gives no reason, so the handler never stops a parse
  // itself. Any error comes from the engine.
  XlsxError stopReason() const override { return {}; }
  // Flushing here writes out text that no later element event would flush. Calling it empties the
  // pending text, so a second call does not repeat that text.
  std::string record() {
    flushText();
    return record_;
  }

 private:
  // Empty gathered text writes nothing, so an engine that reports zero-length text matches one
  // that does not.
  void flushText() {
    if (!text_.empty()) record_ += "[" + text_ + "]";
    text_.clear();
  }
  std::string record_;
  std::string text_;
};

// When error is set, record is left empty. A failing engine is compared only by the kind of error,
// never by the events it gave before it stopped.
struct Outcome {
  std::string record;
  std::optional<XlsxErrorKind> error;
};

// Every part is read under kMaxOtherPartBytes. maxWholeBytes is passed through unchanged, and the
// corpus test passes zero for its chunked run.
Outcome parse(const platform::xlsx::ZipReader& zip, const std::string& part, XmlEngine engine,
              std::uint64_t maxWholeBytes = platform::xlsx::kMaxWholePartBytes) {
  RecordingHandler handler;
  auto parsed = platform::xlsx::parseXmlPart(zip, part, platform::xlsx::kMaxOtherPartBytes, handler,
                                             engine, maxWholeBytes);
  // The handler's record is dropped on failure, because two engines may fail at different points
  // after different partial events.
  if (!parsed) return {"", parsed.error().kind};
  return {handler.record(), std::nullopt};
}

// Reads the whole file as raw bytes. If the file cannot be opened, the result is an empty string.
std::string fileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The corpus workbooks in a fixed order, so that slices of it can run side by side.
std::vector<std::filesystem::path> corpusWorkbooks() {
  // If the variable is unset, the corpus is looked for under the working directory. If that folder
  // is missing, recursive_directory_iterator throws and the test fails.
  const char* source = std::getenv("OMBRI_SOURCE_DIR");
  auto folder = std::filesystem::path(source ? source : ".") / "tests/data/xlsx-corpus";
  std::vector<std::filesystem::path> workbooks;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (entry.path().extension() == ".xlsx" || entry.path().extension() == ".xlsm") {
      workbooks.push_back(entry.path());
    }
  }
  // Directory iteration order is unspecified, so sorting makes a given slice index pick the same
  // workbooks on every run.
  std::ranges::sort(workbooks);
  return workbooks;
}

// Parts are chosen by name alone. Relationship parts are XML too, so they are compared as well.
bool isXmlPart(const std::string& part) {
  return part.ends_with(".xml") || part.ends_with(".rels");
}

// This must equal the count given to the Range in the instantiation below, or some workbooks would
// belong to no slice.
constexpr int kCorpusSlices = 8;

class XmlEngineCorpusTest : public ::testing::TestWithParam<int> {};

TEST_P(XmlEngineCorpusTest, TheChosenEngineWholeOrInChunksAndExpatAgreeOnEveryPartOfTheCorpus) {
  const auto workbooks = corpusWorkbooks();
  // Slice k takes every eighth workbook starting at k. With eight slices, slice 3 reads workbooks
  // 3, 11, 19 and so on, so the slices cover the corpus once between them.
  for (std::size_t index = GetParam(); index < workbooks.size(); index += kCorpusSlices) {
    const std::string bytes = fileBytes(workbooks[index]);
    auto zip = platform::xlsx::ZipReader::open(bytes);
    // Only workbooks that open as archives are compared. Their XML parts are what this test is
    // about.
    if (!zip) continue;
    for (const std::string& part : zip->partNames()) {
      if (!isXmlPart(part)) continue;
      // A few customXml parts are UTF-16: choosing by encoding sends those to expat too.
      Outcome scanned = parse(*zip, part, XmlEngine::byEncoding);
      Outcome expat = parse(*zip, part, XmlEngine::expat);
      // The same chosen engine again, with a whole-part limit of zero.
      Outcome chunked = parse(*zip, part, XmlEngine::byEncoding, 0);
      std::string where = workbooks[index].filename().string() + " " + part;
      // The error kinds must agree too. A part expat refuses must be refused by the chosen engine,
      // whole and in chunks alike.
      EXPECT_EQ(scanned.error, expat.error) << where;
      EXPECT_EQ(scanned.record, expat.record) << where;
      EXPECT_EQ(chunked.error, expat.error) << where << " in chunks";
      EXPECT_EQ(chunked.record, expat.record) << where << " in chunks";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Slices, XmlEngineCorpusTest, ::testing::Range(0, kCorpusSlices));

// Guards the sliced test against passing without checking anything, which would happen if the
// corpus folder existed but held few or no XML parts.
TEST(XmlEngineTest, TheCorpusHoldsOverAThousandXmlParts) {
  std::size_t parts = 0;
  for (const auto& workbook : corpusWorkbooks()) {
    const std::string bytes = fileBytes(workbook);
    auto zip = platform::xlsx::ZipReader::open(bytes);
    if (!zip) continue;
    parts += std::ranges::count_if(zip->partNames(), isXmlPart);
  }
  EXPECT_GT(parts, 1000u);
}

// The sheet is written as UTF-8 text and then converted, so its encoding declaration matches its
// bytes. Only the worksheet entry of a minimal one-sheet workbook is replaced, and every other
// part stays UTF-8.
TEST(XmlEngineTest, ReadsAUtf16SheetThroughExpat) {
  std::string utf8 =
      R"(<?xml version="1.0" encoding="UTF-16"?>)"
      R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
      R"(<sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>Größe</t></is></c></row>)"
      R"(</sheetData></worksheet>)";
  const std::string utf16 = xlsx_test::utf16LittleEndian(utf8);
  auto entries = test_support::minimalWorkbookEntries({{"Sheet1", ""}}, std::nullopt);
  for (auto& entry : entries)
    if (entry.first == "xl/worksheets/sheet1.xml") entry.second = utf16;
  auto package = platform::xlsx::Package::open(test_support::zipArchive(entries));
  auto sheet = package->sheet("xl/worksheets/sheet1.xml", {});
  ASSERT_TRUE(sheet) << sheet.error().description;
  std::vector<xlsx_test::RowValue> expected = {{1, {{"A", "Größe"}}}};
  // The non-ASCII inline string must come back intact, so the UTF-16 bytes were decoded and not
  // read as UTF-8.
  EXPECT_EQ(xlsx_test::rowValues(*sheet), expected);
}

// Feeds the scanner through its prepare/scan pair: prepare(size) gives room to copy into, and
// scan(size, last) consumes it. A final scan of size zero marks the end. With 10 bytes in chunks
// of 4, the sizes are 4, 4, 2 and then 0. min(at, size) keeps the subtraction from wrapping once
// at passes the end.
std::string scanInChunks(std::string_view xml, std::size_t chunkSize) {
  RecordingHandler handler;
  platform::xlsx::XmlScanner scanner(handler, "part.xml");
  for (std::size_t at = 0;; at += chunkSize) {
    std::size_t size = std::min(chunkSize, xml.size() - std::min(at, xml.size()));
    if (size > 0) std::memcpy(scanner.prepare(size), xml.data() + at, size);
    // The first error ends the run, and its description replaces the record, so a failure in any
    // chunking shows up as a mismatch.
    if (auto error = scanner.scan(size, size == 0)) return "error: " + error->description;
    if (size == 0) return handler.record();
  }
}

// The input mixes a comment holding '>', CRLF and a lone CR, entity and character references in
// text and attributes, CDATA, a processing instruction, an empty-element tag, multi-byte
// characters and whitespace after the root. The expectation shows that line ends become "\n", that
// comments, the processing instruction and the trailing newline give no events, and that <e/>
// gives a start and an end.
TEST(XmlEngineTest, ScannerGivesTheSameEventsWhateverTheChunkSize) {
  const std::string xml =
      "\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n<!-- a > b -->"
      R"(<x:r xmlns:x="urn:a" xmlns="urn:b" a='1 &amp; "2"'><c v="a>b">Größe &#x1F600;&lt;)"
      "\r\nline\rend<![CDATA[ <raw> ]]></c><?pi data?><e/>€</x:r>\n";
  const std::string whole = scanInChunks(xml, xml.size());
  EXPECT_EQ(
      whole,
      "<{urn:a}r {}a=[1 & \"2\"]><{urn:b}c {}v=[a>b]>[Größe \xF0\x9F\x98\x80<\nline\nend <raw> ]"
      "</c><{urn:b}e></e>[€]</r>");
  // A chunk of one byte splits every reference, tag and multi-byte sequence. The larger sizes cut
  // them at other offsets.
  for (std::size_t chunk = 1; chunk <= 9; ++chunk)
    EXPECT_EQ(scanInChunks(xml, chunk), whole) << "chunks of " << chunk;
}

// name becomes the test's name suffix, so it may hold only letters, digits and underscores.
struct MalformedCase {
  const char* name;
  const char* sheetXml;
};

class MalformedXmlTest : public testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedXmlTest, BothEnginesRefuseIt) {
  // The text is the only entry of a bare archive, not a workbook, because parseXmlPart reads its
  // part through a ZipReader.
  const std::string bytes = test_support::zipArchive({{"part.xml", GetParam().sheetXml}});
  auto zip = platform::xlsx::ZipReader::open(bytes);
  ASSERT_TRUE(zip);
  // Both engines are named outright rather than chosen by encoding, so each one is tested on every
  // case.
  EXPECT_EQ(parse(*zip, "part.xml", XmlEngine::scanner).error, XlsxErrorKind::malformedXml);
  EXPECT_EQ(parse(*zip, "part.xml", XmlEngine::expat).error, XlsxErrorKind::malformedXml);
}

// The suite is a single flat list of cases, each a name and a document that both engines must
// refuse as malformedXml.
INSTANTIATE_TEST_SUITE_P(
    Parts, MalformedXmlTest,
    testing::Values(MalformedCase{"mismatched_tag", "<a><b></a></b>"},
                    MalformedCase{"unquoted_attribute", "<a r=1/>"},
                    MalformedCase{"attributes_run_together", R"(<a r="1"t="2"/>)"},
                    MalformedCase{"less_than_in_attribute", R"(<a r="<"/>)"},
                    MalformedCase{"unbound_prefix", "<x:a/>"},
                    MalformedCase{"text_after_root", "<a/>text"},
                    MalformedCase{"second_root", "<a/><b/>"},
                    MalformedCase{"no_root", "<!-- nothing -->"},
                    MalformedCase{"closing_without_opening", "</a>"},
                    MalformedCase{"null_character_reference", "<a>&#0;</a>"},
                    MalformedCase{"surrogate_character_reference", "<a>&#xD800;</a>"},
                    MalformedCase{"bare_ampersand", "<a>fish & chips</a>"},
                    MalformedCase{"cdata_outside_root", "<![CDATA[x]]><a/>"},
                    MalformedCase{"unterminated_comment", "<a><!-- open</a>"},
                    MalformedCase{"declaration_not_at_start", R"(<a/><?xml version="1.0"?>)"},
                    MalformedCase{"doctype", "<!DOCTYPE a><a/>"},
                    MalformedCase{"invalid_utf8", "<a>\xC3\x28</a>"},
                    MalformedCase{"overlong_utf8", "<a>\xC0\xAF</a>"},
                    MalformedCase{"utf8_surrogate", "<a>\xED\xA0\x80</a>"},
                    MalformedCase{"truncated_utf8_at_the_end", "<a/>\xE2\x82"},
                    MalformedCase{"control_character", "<a>\x01</a>"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
