#include "platform/xlsx/XmlPartParser.h"

#include <expat.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>

namespace platform::xlsx {
namespace {

constexpr int kChunkBytes = 256 * 1024;
// Expat re-scans an unfinished token from its start with every chunk, so one enormous token
// (a start tag with a huge attribute, a huge comment) would cost quadratic time. No honest
// part has a token anywhere near this size.
constexpr std::uint64_t kMaxStallBytes = 8u << 20;

constexpr std::string_view kSpreadsheetMl =
    "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr std::string_view kSpreadsheetMlStrict = "http://purl.oclc.org/ooxml/spreadsheetml/main";
constexpr std::string_view kRelationships =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr std::string_view kRelationshipsStrict =
    "http://purl.oclc.org/ooxml/officeDocument/relationships";

struct ParserFree {
  void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};

struct ParseState {
  XML_Parser parser;
  XmlHandler& handler;
  std::string_view partName;
  int depth = 0;
  bool progressed = false;
  std::optional<XlsxError> stopped;
};

void stop(ParseState& state, XlsxError error) {
  state.stopped = std::move(error);
  XML_StopParser(state.parser, XML_FALSE);
}

void stopWithHandlerReason(ParseState& state) { stop(state, state.handler.stopReason()); }

void XMLCALL onStart(void* data, const XML_Char* name, const XML_Char** attributes) {
  auto& state = *static_cast<ParseState*>(data);
  if (state.stopped) return;
  state.progressed = true;
  if (++state.depth > kMaxXmlDepth)
    return stop(state, {XlsxErrorKind::malformedXml,
                        "Part " + std::string(state.partName) + " nests elements deeper than " +
                            std::to_string(kMaxXmlDepth) + " levels."});
  if (!state.handler.startElement(splitName(name), attributes)) stopWithHandlerReason(state);
}

void XMLCALL onEnd(void* data, const XML_Char* name) {
  auto& state = *static_cast<ParseState*>(data);
  if (state.stopped) return;
  state.progressed = true;
  --state.depth;
  if (!state.handler.endElement(splitName(name))) stopWithHandlerReason(state);
}

void XMLCALL onText(void* data, const XML_Char* text, int length) {
  auto& state = *static_cast<ParseState*>(data);
  if (state.stopped) return;
  state.progressed = true;
  if (!state.handler.text(std::string_view(text, static_cast<std::size_t>(length))))
    stopWithHandlerReason(state);
}

void XMLCALL onOther(void* data, const XML_Char*) {
  static_cast<ParseState*>(data)->progressed = true;
}

void XMLCALL onInstruction(void* data, const XML_Char*, const XML_Char*) {
  static_cast<ParseState*>(data)->progressed = true;
}

// Package parts may not carry document type declarations; refusing them outright rules out
// entity expansion attacks of every kind.
void XMLCALL onDoctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
  auto& state = *static_cast<ParseState*>(data);
  if (state.stopped) return;
  stop(state, {XlsxErrorKind::malformedXml,
               "Part " + std::string(state.partName) +
                   " has a document type declaration, which is not accepted."});
}

std::unique_ptr<XML_ParserStruct, ParserFree> makeParser(ParseState& state) {
  std::unique_ptr<XML_ParserStruct, ParserFree> parser(XML_ParserCreateNS(nullptr, '\n'));
  if (!parser) return parser;
  XML_Parser raw = parser.get();
  state.parser = raw;
  XML_SetUserData(raw, &state);
  XML_SetElementHandler(raw, onStart, onEnd);
  XML_SetCharacterDataHandler(raw, onText);
  XML_SetCommentHandler(raw, onOther);
  XML_SetProcessingInstructionHandler(raw, onInstruction);
  XML_SetStartDoctypeDeclHandler(raw, onDoctype);
  XML_SetParamEntityParsing(raw, XML_PARAM_ENTITY_PARSING_NEVER);
  return parser;
}

XlsxError expatError(const ParseState& state) {
  XML_Parser parser = state.parser;
  return {XlsxErrorKind::malformedXml,
          "Part " + std::string(state.partName) + " is not well-formed XML (line " +
              std::to_string(XML_GetCurrentLineNumber(parser)) + ", column " +
              std::to_string(XML_GetCurrentColumnNumber(parser)) +
              "): " + XML_ErrorString(XML_GetErrorCode(parser)) + "."};
}

XlsxError tokenTooLong(std::string_view partName) {
  return {XlsxErrorKind::malformedXml, "Part " + std::string(partName) +
                                           " holds a single XML token longer than " +
                                           std::to_string(kMaxStallBytes >> 20) + " MiB."};
}

}  // namespace

XmlName splitName(const char* name) {
  std::string_view whole(name);
  std::size_t separator = whole.rfind('\n');
  if (separator == std::string_view::npos) return {{}, whole};
  return {whole.substr(0, separator), whole.substr(separator + 1)};
}

std::optional<std::string_view> attribute(const char** attributes, std::string_view ns,
                                          std::string_view local) {
  for (; *attributes != nullptr; attributes += 2) {
    XmlName name = splitName(attributes[0]);
    if (name.local == local && name.ns == ns) return std::string_view(attributes[1]);
  }
  return std::nullopt;
}

bool isSpreadsheetMl(std::string_view ns) {
  return ns.empty() || ns == kSpreadsheetMl || ns == kSpreadsheetMlStrict;
}

bool isOfficeRelationships(std::string_view ns) {
  return ns == kRelationships || ns == kRelationshipsStrict;
}

Expected<void, XlsxError> parseXmlPart(const ZipReader& zip, std::string_view partName,
                                       std::uint64_t maxBytes, XmlHandler& handler) {
  auto stream = zip.openPart(partName, maxBytes);
  if (!stream) return Unexpected(stream.error());
  ParseState state{nullptr, handler, partName, 0, false, std::nullopt};
  auto parser = makeParser(state);
  if (!parser)
    return Unexpected(XlsxError{XlsxErrorKind::unreadablePart, "Out of memory for an XML parser."});
  std::uint64_t stalledBytes = 0;
  for (;;) {
    void* buffer = XML_GetBuffer(parser.get(), kChunkBytes);
    if (buffer == nullptr) return Unexpected(tokenTooLong(partName));
    auto read = stream->read(static_cast<char*>(buffer), kChunkBytes);
    if (!read) return Unexpected(read.error());
    state.progressed = false;
    bool last = *read == 0;
    if (XML_ParseBuffer(parser.get(), static_cast<int>(*read), last) != XML_STATUS_OK)
      return Unexpected(state.stopped ? *state.stopped : expatError(state));
    stalledBytes = state.progressed ? 0 : stalledBytes + *read;
    if (stalledBytes > kMaxStallBytes) return Unexpected(tokenTooLong(partName));
    if (last) return {};
  }
}

}  // namespace platform::xlsx
