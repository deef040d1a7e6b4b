/*
 * Builds ZIP packages in two ways: through libzip, for well-formed archives and minimal XLSX
 * workbooks, and byte by byte, for archives whose headers a test needs to falsify.
 * minimalWorkbookEntries assembles the workbook parts, whose sheet numbers, relationship ids and
 * content-type overrides must agree, and minimalWorkbook hands them to zipArchive, which writes
 * them into an in-memory libzip buffer. handWrittenZip lays out local headers, the central
 * directory and end records itself with putLittle, taking every field from a ZipRecord unchecked.
 * rawDeflate borrows libzip's compressor by zipping the data and reading back the entry's
 * compressed bytes, and crc32Of supplies the checksums that records declare. A libzip failure
 * aborts the process through fail.
 */
#include "tests/support/ZipFixture.h"

#include <zip.h>

#include <cstdio>
#include <cstdlib>

namespace test_support {
namespace {

// Never returns: a fixture that cannot be built has nothing to hand back, so the process aborts
// after printing which step failed and libzip's reason.
[[noreturn]] void fail(const char* what, zip_error_t* error) {
  std::fprintf(stderr, "ZipFixture: %s: %s\n", what, zip_error_strerror(error));
  std::abort();
}

void addEntry(zip_t* archive, const ZipEntry& entry) {
  // With freep 0, libzip borrows entry.second instead of copying or freeing it, so the entry's
  // bytes must live until zip_close in zipArchive writes the archive; the caller's vector does.
  zip_source_t* source = zip_source_buffer(archive, entry.second.data(), entry.second.size(), 0);
  if (source == nullptr) fail("zip_source_buffer", zip_get_error(archive));
  zip_int64_t index = zip_file_add(archive, entry.first.c_str(), source, ZIP_FL_ENC_UTF_8);
  if (index < 0) {
    // On a failed add the source still belongs to the caller and is freed here; on success the
    // archive owns it.
    zip_source_free(source);
    fail(entry.first.c_str(), zip_get_error(archive));
  }
  // Forces deflate for every entry; the final 0 asks for libzip's default level.
  if (zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 0) != 0)
    fail("zip_set_file_compression", zip_get_error(archive));
}

// Reads the whole buffer source after zip_close has filled it: the stat gives its length, and one
// read must return exactly that many bytes, or the fixture aborts.
std::string readAll(zip_source_t* source) {
  zip_stat_t stat;
  if (zip_source_stat(source, &stat) != 0) fail("zip_source_stat", zip_source_error(source));
  if (zip_source_open(source) != 0) fail("zip_source_open", zip_source_error(source));
  std::string bytes(static_cast<std::size_t>(stat.size), '\0');
  zip_int64_t read = zip_source_read(source, bytes.data(), bytes.size());
  zip_source_close(source);
  if (read < 0 || static_cast<std::size_t>(read) != bytes.size())
    fail("zip_source_read", zip_source_error(source));
  return bytes;
}

// sheetData is inserted as raw XML, not escaped, so a test can write any rows and cells, malformed
// ones included.
std::string sheetPart(const std::string& sheetData) {
  return R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
         R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
         "<sheetData>" +
         sheetData + "</sheetData></worksheet>";
}

std::string contentTypes(std::size_t sheetCount, bool hasSharedStrings) {
  std::string xml =
      R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
      R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
      R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
      R"(<Default Extension="xml" ContentType="application/xml"/>)"
      R"(<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>)";
  // Sheet parts are numbered from 1, matching the names minimalWorkbookEntries gives them and the
  // targets in workbookRels; with 2 sheets this adds overrides for sheet1.xml and sheet2.xml.
  for (std::size_t i = 1; i <= sheetCount; ++i)
    xml +=
        R"(<Override PartName="/xl/worksheets/sheet)" + std::to_string(i) +
        R"(.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>)";
  // The shared-strings override appears only when that part is packaged, so the content types name
  // no part the package lacks.
  if (hasSharedStrings)
    xml +=
        R"(<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>)";
  return xml + "</Types>";
}

// The package's root relationship, which points readers at xl/workbook.xml.
const char* const kRootRels =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>)"
    "</Relationships>";

std::string workbookPart(const std::vector<std::pair<std::string, std::string>>& sheets) {
  std::string xml =
      R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
      R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
      R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets>)";
  for (std::size_t i = 0; i < sheets.size(); ++i) {
    std::string number = std::to_string(i + 1);
    // Sheet names are escaped because they sit in an attribute; a second sheet named A&B becomes
    // name="A&amp;B" sheetId="2" r:id="rId2", and rId2 must resolve in workbookRels.
    xml += R"(<sheet name=")" + xmlEscaped(sheets[i].first) + R"(" sheetId=")" + number +
           R"(" r:id="rId)" + number + R"("/>)";
  }
  return xml + "</sheets></workbook>";
}

std::string workbookRels(std::size_t sheetCount, bool hasSharedStrings) {
  std::string xml =
      R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
      R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)";
  for (std::size_t i = 1; i <= sheetCount; ++i) {
    std::string number = std::to_string(i);
    // rId<n> targets worksheets/sheet<n>.xml, the same numbering workbookPart uses.
    xml +=
        R"(<Relationship Id="rId)" + number +
        R"(" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet)" +
        number + R"(.xml"/>)";
  }
  // Given the id rIdStrings so it cannot collide with a numbered sheet relationship.
  if (hasSharedStrings)
    xml +=
        R"(<Relationship Id="rIdStrings" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>)";
  return xml + "</Relationships>";
}

}  // namespace

std::string zipArchive(const std::vector<ZipEntry>& entries) {
  zip_error_t error;
  zip_error_init(&error);
  // An empty growable buffer; ZIP_TRUNCATE below makes the archive start with no entries.
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
  if (buffer == nullptr) fail("zip_source_buffer_create", &error);
  // zip_close frees the source it wrote to; this extra reference keeps the buffer alive so readAll
  // can copy out the written bytes, and zip_source_free below drops it.
  zip_source_keep(buffer);
  zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
  if (archive == nullptr) fail("zip_open_from_source", &error);
  for (const ZipEntry& entry : entries) addEntry(archive, entry);
  // On success zip_close also frees the archive; on failure the archive is still open, so its
  // error can be read.
  if (zip_close(archive) != 0) fail("zip_close", zip_get_error(archive));
  std::string bytes = readAll(buffer);
  zip_source_free(buffer);
  return bytes;
}

std::vector<ZipEntry> minimalWorkbookEntries(
    const std::vector<std::pair<std::string, std::string>>& sheets,
    const std::optional<std::string>& sharedStringsXml) {
  bool hasStrings = sharedStringsXml.has_value();
  // The four package parts every workbook here has, whatever the sheets; sheet parts and then
  // shared strings follow them.
  std::vector<ZipEntry> entries = {
      {"[Content_Types].xml", contentTypes(sheets.size(), hasStrings)},
      {"_rels/.rels", kRootRels},
      {"xl/workbook.xml", workbookPart(sheets)},
      {"xl/_rels/workbook.xml.rels", workbookRels(sheets.size(), hasStrings)},
  };
  for (std::size_t i = 0; i < sheets.size(); ++i)
    entries.emplace_back("xl/worksheets/sheet" + std::to_string(i + 1) + ".xml",
                         sheetPart(sheets[i].second));
  // The shared-strings text is stored exactly as given, so a test can pass broken XML;
  // sharedStringsPart builds a well-formed one.
  if (hasStrings) entries.emplace_back("xl/sharedStrings.xml", *sharedStringsXml);
  return entries;
}

std::string minimalWorkbook(const std::vector<std::pair<std::string, std::string>>& sheets,
                            const std::optional<std::string>& sharedStringsXml) {
  return zipArchive(minimalWorkbookEntries(sheets, sharedStringsXml));
}

std::string sharedStringsPart(const std::vector<std::string>& texts) {
  // count and uniqueCount are both the number of texts, so duplicate texts are still listed once
  // each.
  std::string xml =
      R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
      R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count=")" +
      std::to_string(texts.size()) + R"(" uniqueCount=")" + std::to_string(texts.size()) + R"(">)";
  for (const std::string& text : texts)
    xml += R"(<si><t xml:space="preserve">)" + xmlEscaped(text) + "</t></si>";
  return xml + "</sst>";
}

std::string xmlEscaped(const std::string& text) {
  std::string escaped;
  escaped.reserve(text.size());
  // Works byte by byte; UTF-8 sequences pass through unchanged because none of their bytes equals
  // these ASCII characters. For example a<b & "c" becomes a&lt;b &amp; &quot;c&quot;.
  for (char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      case '\'':
        escaped += "&apos;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

namespace {

// Writes the low `width` bytes of value, least significant first, dropping any higher bytes;
// 0x04034b50 with width 4 appends 50 4b 03 04.
void putLittle(std::string& into, std::uint64_t value, int width) {
  for (int i = 0; i < width; ++i) into += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// The fields that local header and central directory share, from "version needed" to the
// extra field's length.
std::string sharedFields(const ZipRecord& record) {
  // 26 bytes in all; with the 4-byte signature in front they form the 30-byte local header.
  std::string fields;
  putLittle(fields, 20, 2);  // version needed: 2.0
  putLittle(fields, record.flags, 2);
  putLittle(fields, record.method, 2);
  putLittle(fields, 0, 2);     // time
  putLittle(fields, 0x21, 2);  // date: 1980-01-01
  putLittle(fields, record.crc, 4);
  // The compressed size is the length of data as stored, while uncompressedSize is whatever the
  // record declares.
  putLittle(fields, record.data.size(), 4);
  putLittle(fields, record.uncompressedSize, 4);
  putLittle(fields, record.name.size(), 2);
  putLittle(fields, 0, 2);  // extra field length
  return fields;
}

void putEndRecords(std::string& bytes, std::uint64_t count, std::uint64_t directoryOffset,
                   std::uint64_t directorySize, bool zip64) {
  // In ZIP64 form the end of the archive holds three records in order: the ZIP64 end record, its
  // locator, then the classic end record.
  if (zip64) {
    std::uint64_t recordOffset = bytes.size();
    putLittle(bytes, 0x06064b50, 4);
    putLittle(bytes, 44, 8);  // size of the rest of this record
    // Made by Unix (3) at version 4.5, and 4.5 needed, the version ZIP64 requires.
    putLittle(bytes, (3 << 8) | 45, 2);
    putLittle(bytes, 45, 2);
    putLittle(bytes, 0, 8);  // this disk, the directory's disk
    putLittle(bytes, count, 8);
    putLittle(bytes, count, 8);
    putLittle(bytes, directorySize, 8);
    putLittle(bytes, directoryOffset, 8);
    // The locator: the disk holding the ZIP64 record, that record's offset as taken before it was
    // written, and one disk in total.
    putLittle(bytes, 0x07064b50, 4);
    putLittle(bytes, 0, 4);
    putLittle(bytes, recordOffset, 8);
    putLittle(bytes, 1, 4);
  }
  putLittle(bytes, 0x06054b50, 4);
  putLittle(bytes, 0, 4);  // this disk, the directory's disk
  // 0xFFFF tells readers to take the counts from the ZIP64 record; size and offset are written as
  // their low 32 bits either way.
  putLittle(bytes, zip64 ? 0xFFFF : count, 2);
  putLittle(bytes, zip64 ? 0xFFFF : count, 2);
  putLittle(bytes, directorySize, 4);
  putLittle(bytes, directoryOffset, 4);
  putLittle(bytes, 0, 2);  // comment length
}

}  // namespace

ZipRecord storedRecord(const std::string& name, const std::string& data) {
  ZipRecord record;
  record.name = name;
  record.data = data;
  record.crc = crc32Of(data);
  record.uncompressedSize = static_cast<std::uint32_t>(data.size());
  // A trailing slash marks a directory, given mode 040755 in the high half of the external
  // attributes instead of the default regular-file mode.
  if (!name.empty() && name.back() == '/') record.externalAttributes = 040755u << 16;
  return record;
}

ZipRecord deflatedRecord(const std::string& name, const std::string& plain) {
  ZipRecord record = storedRecord(name, plain);
  // storedRecord already set crc and uncompressedSize from plain; only the method and the stored
  // bytes change, and the compressed size follows from the new data.
  record.method = 8;
  record.data = rawDeflate(plain);
  return record;
}

std::string handWrittenZip(const std::vector<ZipRecord>& records,
                           std::optional<std::uint64_t> declaredCount) {
  std::string bytes;
  std::string directory;
  for (const ZipRecord& record : records) {
    // Example: a record named a holding x takes 30 + 1 + 1 = 32 bytes, so the next local header
    // starts at offset 32.
    std::uint64_t localOffset = bytes.size();
    putLittle(bytes, 0x04034b50, 4);
    bytes += sharedFields(record) + record.name + record.data;
    putLittle(directory, 0x02014b50, 4);
    // Version made by: the record's system in the high byte, 2.0 in the low one.
    putLittle(directory, (std::uint64_t{record.system} << 8) | 20, 2);
    directory += sharedFields(record);
    putLittle(directory, 0, 2);  // comment length
    putLittle(directory, 0, 2);  // disk
    putLittle(directory, 0, 2);  // internal attributes
    putLittle(directory, record.externalAttributes, 4);
    putLittle(directory, localOffset, 4);
    directory += record.name;
  }
  // The central directory is built apart and appended after every local entry, so its offset is
  // the total length of the local entries.
  std::uint64_t directoryOffset = bytes.size();
  bytes += directory;
  // Without declaredCount the classic end record carries the true count; with it the ZIP64 form
  // claims the declared count.
  putEndRecords(bytes, declaredCount.value_or(records.size()), directoryOffset, directory.size(),
                declaredCount.has_value());
  return bytes;
}

std::string rawDeflate(const std::string& plain) {
  // libzip does the compressing: the data is zipped as a single deflated entry and its compressed
  // bytes are read back out.
  std::string archive = zipArchive({{"entry", plain}});
  zip_error_t error;
  zip_error_init(&error);
  // Borrows `archive` without freeing it, so the string must outlive the opened archive, which
  // zip_discard closes below without writing.
  zip_source_t* source = zip_source_buffer_create(archive.data(), archive.size(), 0, &error);
  zip_t* opened = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
  if (opened == nullptr) fail("rawDeflate: zip_open_from_source", &error);
  zip_stat_t stat;
  // ZIP_FL_COMPRESSED reads the entry's stored bytes without inflating them; the method check
  // ensures those bytes are a deflate stream.
  zip_file_t* file = zip_fopen_index(opened, 0, ZIP_FL_COMPRESSED);
  if (file == nullptr || zip_stat_index(opened, 0, 0, &stat) != 0 || stat.comp_method != 8)
    fail("rawDeflate: not deflated", zip_get_error(opened));
  std::string deflated(static_cast<std::size_t>(stat.comp_size), '\0');
  zip_int64_t read = zip_fread(file, deflated.data(), deflated.size());
  if (read != static_cast<zip_int64_t>(deflated.size()))
    fail("rawDeflate: zip_fread", zip_get_error(opened));
  zip_fclose(file);
  zip_discard(opened);
  return deflated;
}

std::uint32_t crc32Of(const std::string& bytes) {
  // Reflected CRC-32 with polynomial 0xEDB88320, started at all ones and inverted at the end; the
  // empty string gives 0 and "123456789" gives 0xCBF43926.
  std::uint32_t crc = 0xFFFFFFFFu;
  for (char c : bytes) {
    crc ^= static_cast<unsigned char>(c);
    // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the polynomial is
    // applied only then, without a branch.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

}  // namespace test_support
