#include "platform/device/WidgetFace.h"

#include <glib.h>

#include <algorithm>
#include <memory>

#include "platform/image/Image.h"
#include "platform/url/Url.h"

namespace platform::device {
namespace {

char asciiLowercase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool isAppLink(const std::string& text, std::string_view urlScheme) {
  auto url = url::Url::parse(text);
  return url && std::ranges::equal(url->scheme(), urlScheme, {}, asciiLowercase);
}

bool isBase64(std::string_view text) {
  return std::ranges::all_of(text, [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '/' || c == '=';
  });
}

// Why the text is not base64 of a JPEG the image layer can read; nothing when it is.
std::optional<std::string> pictureProblem(const std::string& text) {
  if (!isBase64(text) || text.size() % 4 != 0) return "the picture is not base64 text";
  gsize length = 0;
  std::unique_ptr<guchar, decltype(&g_free)> bytes(g_base64_decode(text.c_str(), &length), g_free);
  auto image = image::Image::decode(std::string(reinterpret_cast<char*>(bytes.get()), length));
  if (!image) return "the picture does not read: " + image.error().description;
  if (image->format() != "jpeg") return "the picture is " + image->format() + ", not JPEG";
  return std::nullopt;
}

}  // namespace

Expected<WidgetFace, std::string> readRenderAnswer(const nlohmann::json& answer,
                                                   std::string_view urlScheme,
                                                   std::string* droppedLink) {
  if (!answer.is_object() || !answer.contains("html") || !answer["html"].is_string()) {
    return Unexpected(std::string("the answer has no \"html\" text"));
  }
  WidgetFace face{.html = answer["html"]};
  auto link = answer.value("link", nlohmann::json());
  if (link.is_string() && isAppLink(link.get<std::string>(), urlScheme)) {
    face.link = link.get<std::string>();
  } else if (!link.is_null() && droppedLink) {
    *droppedLink = "the link " + link.dump() + " is not an address of the app";
  }
  return face;
}

nlohmann::json withCheckedPicture(nlohmann::json entry, std::string* problem) {
  if (!entry.is_object() || !entry.contains("recipe") || !entry["recipe"].is_object()) return entry;
  auto& recipe = entry["recipe"];
  auto picture = recipe.value("imageData", nlohmann::json());
  if (!picture.is_string() || picture.get_ref<const std::string&>().empty()) {
    if (!picture.is_string()) recipe["imageData"] = "";
    return entry;
  }
  if (auto why = pictureProblem(picture.get<std::string>())) {
    recipe["imageData"] = "";
    if (problem) *problem = *why;
  }
  return entry;
}

}  // namespace platform::device
