// Parses one package part, inflated whole, into an XmlHandler, hardened for hostile input: no
// document type declarations (so no entity expansion), nesting capped, a single token capped,
// the inflated size capped. UTF-8 parts (all that spreadsheet writers produce) go through our
// fast XmlScanner, parts in other encodings through expat. Internal to the reader.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/base/Expected.h"
#include "platform/xlsx/XlsxError.h"
#include "platform/xlsx/XmlHandler.h"
#include "platform/xlsx/ZipReader.h"

namespace platform::xlsx {

constexpr std::uint64_t kMaxWorksheetBytes = std::uint64_t{1} << 30;    // 1 GiB inflated
constexpr std::uint64_t kMaxOtherPartBytes = std::uint64_t{256} << 20;  // 256 MiB inflated
constexpr int kMaxXmlDepth = 256;
// Parts up to this size are inflated whole, which is fastest; larger ones (only a gigantic or
// hostile workbook has them) are inflated in chunks, so memory stays bounded.
constexpr std::uint64_t kMaxWholePartBytes = std::uint64_t{256} << 20;

enum class XmlEngine { byEncoding, scanner, expat };

// `engine` other than byEncoding forces one parser, and `maxWholeBytes` moves the line between
// whole and chunked inflating; tests compare the ways that way.
Expected<void, XlsxError> parseXmlPart(const ZipReader& zip, std::string_view partName,
                                       std::uint64_t maxBytes, XmlHandler& handler,
                                       XmlEngine engine = XmlEngine::byEncoding,
                                       std::uint64_t maxWholeBytes = kMaxWholePartBytes);

}  // namespace platform::xlsx
