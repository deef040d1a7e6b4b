/*
 * Streams one package part into an XmlHandler through one of two engines: XmlScanner, or expat.
 * With XmlEngine::byEncoding the scanner takes parts that look like UTF-8 and expat the rest.
 * parseXmlPart picks by the size the ZIP declares: a small part is read whole, a larger one is
 * streamed in 256 KiB chunks, with the first chunk kept to sniff the encoding and then replayed.
 * Under expat, a ParseState carries the handler, element depth and first stop reason through the C
 * callbacks, which forward starts, ends and text and stop on the handler's refusal, a doctype or
 * excess nesting.
 */
#include "platform/xlsx/XmlPartParser.h"

#include <expat.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/AsciiText.h"
#include "platform/xlsx/XmlScanner.h"

namespace platform::xlsx {
namespace {

// Expat takes a part in chunks of this size, so that a token it cannot finish is caught early.
constexpr std::size_t kChunkBytes = 256 * 1024;
// Where the encoding is looked for: the byte order mark and the XML declaration.
constexpr std::size_t kDeclarationBytes = 1024;
// Expat re-scans an unfinished token from its start with every chunk, so one enormous token
// (a start tag with a huge attribute, a huge comment) would cost quadratic time. No honest
// part has a token anywhere near this size.
constexpr std::uint64_t kMaxStallBytes = 8u << 20;

constexpr std::string_view kRelationships =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr std::string_view kRelationshipsStrict =
    "http://purl.oclc.org/ooxml/officeDocument/relationships";

// Lets unique_ptr free the expat parser on every return path of expatChunks.
struct ParserFree {
  void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};

// Shared by every expat callback through the user data: parser lets stop halt it, depth counts
// open elements against kMaxXmlDepth, progressed tells the stall check whether the last chunk
// produced any callback, stopped keeps the first reason, and attributes is cleared and refilled
// for each start tag.
struct ParseState {
  XML_Parser parser;
  XmlHandler& handler;
  std::string_view partName;
  int depth = 0;
  bool progressed = false;
  std::optional<XlsxError> stopped;
  std::vector<XmlAttribute> attributes;
};

// Splits an expat namespaced name ("uri\nlocal" or "local").
XmlName splitName(const char* name) {
  // Expat joins URI and local name with the separator set in makeParser; "uri\nsheet" becomes
  // {"uri", "sheet"} and an unprefixed "r" becomes {"", "r"}.
  std::string_view whole(name);
  std::size_t separator = whole.rfind('\n');
  if (separator == std::string_view::npos) return {{}, whole};
  return {whole.substr(0, separator), whole.substr(separator + 1)};
}

void stop(ParseState& state, XlsxError error) {
  state.stopped = std::move(error);
  // A stop that cannot be resumed; XML_ParseBuffer then returns an error, and expatChunks reports
  // `stopped` in place of expat's own message.
  XML_StopParser(state.parser, XML_FALSE);
}

void stopWithHandlerReason(ParseState& state) { stop(state, state.handler.stopReason()); }

void XMLCALL onStart(void* data, const XML_Char* name, const XML_Char** attributes) {
  auto& state = *static_cast<ParseState*>(data);
  // Keeps the handler from being called after a stop and the first stop reason from being
  // overwritten.
  if (state.stopped) return;
  state.progressed = true;
  if (++state.depth > kMaxXmlDepth)
    return stop(state, {XlsxErrorKind::malformedXml,
                        "Part " + std::string(state.partName) + " nests elements deeper than " +
                            std::to_string(kMaxXmlDepth) + " levels."});
  state.attributes.clear();
  // Expat passes attributes as a null-terminated array of name, value pairs.
  for (; *attributes != nullptr; attributes += 2)
    state.attributes.push_back({splitName(attributes[0]), attributes[1]});
  if (!state.handler.startElement(splitName(name), state.attributes)) stopWithHandlerReason(state);
}

void XMLCALL onEnd(void* data, const XML_Char* name) {
  auto& state = *static_cast<ParseState*>(data);
  if (state.stopped) return;
  state.progressed = true;
  // Kept in step with onStart so that the depth cap counts only open elements.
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

// Comments count as progress, so a long run of them is not taken for one stalled token.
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
  // The separator must match the one splitName looks for.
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

// Line and column are where expat stopped, which is where the error lies.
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

// Whether the part is UTF-8: no UTF-16 byte order or zero bytes up front, and no XML declaration
// naming another encoding.
bool isUtf8(std::string_view start) {
  // A UTF-16 part starts with a byte order mark or, without one, has a zero byte beside its first
  // "<".
  if (start.starts_with("\xFE\xFF") || start.starts_with("\xFF\xFE")) return false;
  if (start.size() >= 2 && (start[0] == '\0' || start[1] == '\0')) return false;
  if (start.starts_with("\xEF\xBB\xBF")) start.remove_prefix(3);
  if (!start.starts_with("<?xml")) return true;
  // With no "?>" in reach, the whole prefix of up to 1024 bytes is searched.
  std::string_view declaration = start.substr(0, start.find("?>"));
  std::size_t key = declaration.find("encoding");
  if (key == std::string_view::npos) return true;
  std::size_t quote = declaration.find_first_of("\"'", key);
  if (quote == std::string_view::npos) return true;
  // An unclosed quote leaves an empty name, which is not UTF-8, so such a part goes to expat.
  std::size_t close = declaration.find(declaration[quote], quote + 1);
  const std::string name = asciiLowercased(
      declaration.substr(quote + 1, close == std::string_view::npos ? 0 : close - quote - 1));
  // For example, encoding='UTF-16' gives "utf-16" and false, while a declaration without encoding
  // returned true above.
  return name == "utf-8" || name == "utf8";
}

// Handlers copy what they keep, so the bytes behind the scan can go back to the system at once.
Expected<void, XlsxError> scanPart(PartBuffer& part, std::string_view partName,
                                   XmlHandler& handler) {
  XmlScanner scanner(handler, partName);
  // The scanner reports how far it has consumed, and the buffer drops the bytes before that.
  auto release = [&part](std::size_t consumed) { part.releaseBefore(consumed); };
  if (auto error = scanner.scanWhole(part.view(), release)) return Unexpected(std::move(*error));
  return {};
}

// Fills `into` with up to `size` next bytes of the part; 0 at its end.
using ReadChunk = std::function<Expected<std::size_t, XlsxError>(char* into, std::size_t size)>;

Expected<void, XlsxError> scanChunks(const ReadChunk& read, std::string_view partName,
                                     XmlHandler& handler) {
  XmlScanner scanner(handler, partName);
  for (bool last = false; !last;) {
    auto got = read(scanner.prepare(kChunkBytes), kChunkBytes);
    if (!got) return Unexpected(got.error());
    // A read of 0 marks the last call, so the scanner can reject content left unfinished.
    last = *got == 0;
    if (auto error = scanner.scan(*got, last)) return Unexpected(std::move(*error));
  }
  return {};
}

Expected<void, XlsxError> expatChunks(const ReadChunk& read, std::string_view partName,
                                      XmlHandler& handler) {
  ParseState state{nullptr, handler, partName, 0, false, std::nullopt, {}};
  auto parser = makeParser(state);
  if (!parser)
    return Unexpected(XlsxError{XlsxErrorKind::unreadablePart, "Out of memory for an XML parser."});
  std::uint64_t stalledBytes = 0;
  for (bool last = false; !last;) {
    // Expat's own buffer is filled directly; if it cannot provide one, the parse ends with the
    // too-long-token error.
    void* buffer = XML_GetBuffer(parser.get(), kChunkBytes);
    if (buffer == nullptr) return Unexpected(tokenTooLong(partName));
    auto got = read(static_cast<char*>(buffer), kChunkBytes);
    if (!got) return Unexpected(got.error());
    // Reset before each chunk so that progress is judged per chunk.
    state.progressed = false;
    last = *got == 0;
    if (XML_ParseBuffer(parser.get(), static_cast<int>(*got), last) != XML_STATUS_OK)
      return Unexpected(state.stopped ? *state.stopped : expatError(state));
    // Bytes of chunks that produce no callback add up. A 9 MiB comment fed in 256 KiB chunks
    // passes 32 chunks at 8 MiB exactly; the 33rd brings 8.25 MiB, over the cap.
    stalledBytes = state.progressed ? 0 : stalledBytes + *got;
    if (stalledBytes > kMaxStallBytes) return Unexpected(tokenTooLong(partName));
  }
  return {};
}

// Moves up to `size` bytes from the front of `bytes` into `into`.
std::size_t take(std::string_view& bytes, char* into, std::size_t size) {
  std::size_t taken = std::min(size, bytes.size());
  std::memcpy(into, bytes.data(), taken);
  bytes.remove_prefix(taken);
  return taken;
}

// Only byEncoding looks at the bytes, and then only their first 1024.
XmlEngine chosen(XmlEngine engine, std::string_view start) {
  if (engine != XmlEngine::byEncoding) return engine;
  return isUtf8(start.substr(0, kDeclarationBytes)) ? XmlEngine::scanner : XmlEngine::expat;
}

Expected<void, XlsxError> parseWhole(const ZipReader& zip, std::string_view partName,
                                     std::uint64_t maxBytes, XmlHandler& handler,
                                     XmlEngine engine) {
  auto part = zip.readPart(partName, maxBytes);
  if (!part) return Unexpected(part.error());
  std::string_view rest = part->view();
  if (chosen(engine, rest) == XmlEngine::scanner) return scanPart(*part, partName, handler);
  // The whole buffer is handed to expat in chunks, just as a stream would be.
  return expatChunks([&rest](char* into, std::size_t size) { return take(rest, into, size); },
                     partName, handler);
}

Expected<void, XlsxError> parseInChunks(const ZipReader& zip, std::string_view partName,
                                        std::uint64_t maxBytes, XmlHandler& handler,
                                        XmlEngine engine) {
  auto stream = zip.openPart(partName, maxBytes);
  if (!stream) return Unexpected(stream.error());
  // The first chunk is read ahead into a string so its bytes can decide the engine; a shorter part
  // yields a shorter string.
  std::string first(kChunkBytes, '\0');
  auto read = stream->read(first.data(), first.size());
  if (!read) return Unexpected(read.error());
  first.resize(*read);
  std::string_view pending = first;
  ReadChunk next = [&](char* into, std::size_t size) -> Expected<std::size_t, XlsxError> {
    // The first chunk is replayed before any further stream reads, so the chosen engine sees the
    // part from its start.
    if (!pending.empty()) return take(pending, into, size);
    return stream->read(into, size);
  };
  if (chosen(engine, first) == XmlEngine::scanner) return scanChunks(next, partName, handler);
  return expatChunks(next, partName, handler);
}

}  // namespace

bool XmlHandler::compactElement(const XmlCompactElement& element) {
  // The child is given the parent element's namespace, as a compact element's child always has.
  const XmlName child{element.name.ns, element.child.value_or(std::string_view())};
  // Replays the element as start, optional child start, text when not empty, child end and end;
  // the first false stops the replay and is returned.
  if (!startElement(element.name, element.attributes)) return false;
  if (element.child && !startElement(child, element.childAttributes)) return false;
  if (!element.text.empty() && !text(element.text)) return false;
  if (element.child && !endElement(child)) return false;
  return endElement(element.name);
}

// Taking nothing sends every element the usual way.
std::optional<std::size_t> XmlHandler::rawElement(std::string_view, std::string_view) { return 0; }

std::optional<std::string_view> attribute(std::span<const XmlAttribute> attributes,
                                          std::string_view ns, std::string_view local) {
  // The first match wins; ns must match exactly, and empty means no namespace.
  for (const XmlAttribute& attribute : attributes)
    if (attribute.name.local == local && attribute.name.ns == ns) return attribute.value;
  return std::nullopt;
}

bool isOfficeRelationships(std::string_view ns) {
  return ns == kRelationships || ns == kRelationshipsStrict;
}

Expected<void, XlsxError> parseXmlPart(const ZipReader& zip, std::string_view partName,
                                       std::uint64_t maxBytes, XmlHandler& handler,
                                       XmlEngine engine, std::uint64_t maxWholeBytes) {
  auto size = zip.declaredSize(partName, maxBytes);
  if (!size) return Unexpected(size.error());
  // A part whose declared size is exactly maxWholeBytes is still read whole; both paths also pass
  // maxBytes to the read.
  if (*size <= maxWholeBytes) return parseWhole(zip, partName, maxBytes, handler, engine);
  return parseInChunks(zip, partName, maxBytes, handler, engine);
}

}  // namespace platform::xlsx
