/*
 * Encodes and decodes standard base64 with glib, placing a strict shape check in front of glib's
 * decoder.
 */
#include "platform/base/Base64.h"

#include <glib.h>

#include <memory>

namespace platform {
namespace {

bool isAlphabet(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
         c == '/';
}

// glib skips characters it does not know; the protocol wants such text refused.
bool isPaddedBase64(std::string_view text) {
  // Padded base64 comes in groups of four characters, so a six-character text is refused.
  if (text.size() % 4 != 0) return false;
  std::size_t padding = 0;
  while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=') ++padding;
  for (std::size_t i = 0; i + padding < text.size(); ++i)
    if (!isAlphabet(text[i])) return false;
  return true;
}

}  // namespace

std::string base64Encode(std::string_view bytes) {
  std::unique_ptr<gchar, decltype(&g_free)> text(
      g_base64_encode(reinterpret_cast<const guchar*>(bytes.data()), bytes.size()), &g_free);
  // A null result from glib gives empty text.
  return text ? std::string(text.get()) : std::string();
}

std::optional<std::string> base64Decode(std::string_view text) {
  if (!isPaddedBase64(text)) return std::nullopt;
  // Empty text is valid base64 for no bytes and is answered without calling glib.
  if (text.empty()) return std::string();
  // glib reads a NUL-terminated string, and a string_view need not be terminated.
  std::string terminated(text);
  gsize length = 0;
  std::unique_ptr<guchar, decltype(&g_free)> bytes(g_base64_decode(terminated.c_str(), &length),
                                                   &g_free);
  if (!bytes) return std::nullopt;
  return std::string(reinterpret_cast<const char*>(bytes.get()), length);
}

}  // namespace platform
