/*
 * Turns preference arrays and dictionaries into CBOR bytes and back, going through an
 * nlohmann::json tree in both directions. encodeContainer converts a Value to json with toJson and
 * serialises it. decodeContainer parses without exceptions and accepts only a top-level array or
 * object. It then rebuilds the Value with fromJson and containerFromJson, which call each other
 * and fail the whole decode as soon as any element cannot be mapped back.
 */
#include "platform/defaults/ContainerCoding.h"

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

namespace platform::defaults {
namespace {

using nlohmann::json;

// Deeper trees than this are treated as damage; our own writers never nest this far.
constexpr int kMaxDepth = 256;

// Bytes become CBOR binary so they stay apart from text; the remaining scalars go through json's
// own constructors.
json toJson(const Value& value) {
  return std::visit(
      [](const auto& held) -> json {
        using T = std::decay_t<decltype(held)>;
        if constexpr (std::is_same_v<T, Bytes>) {
          return json::binary(
              json::binary_t::container_type(held.contents.begin(), held.contents.end()));
        } else if constexpr (std::is_same_v<T, Value::Array>) {
          json array = json::array();
          for (const Value& element : held) array.push_back(toJson(element));
          return array;
        } else if constexpr (std::is_same_v<T, Value::Dictionary>) {
          json object = json::object();
          for (const auto& [key, element] : held) object[key] = toJson(element);
          return object;
        } else {
          return json(held);
        }
      },
      value.storage());
}

std::optional<Value> fromJson(const json& node, int depth);

std::optional<Value> containerFromJson(const json& node, int depth) {
  // Depth counts containers from the top, which is 0, so a container nested 256 levels below the
  // top still decodes and one level more gives nothing.
  if (depth > kMaxDepth) return std::nullopt;
  if (node.is_array()) {
    Value::Array array;
    array.reserve(node.size());
    for (const json& element : node) {
      std::optional<Value> decoded = fromJson(element, depth + 1);
      if (!decoded) return std::nullopt;
      array.push_back(std::move(*decoded));
    }
    return Value(std::move(array));
  }
  // Only arrays and objects are passed in, so anything that is not an array is read as a
  // dictionary.
  Value::Dictionary dictionary;
  for (const auto& [key, element] : node.items()) {
    std::optional<Value> decoded = fromJson(element, depth + 1);
    if (!decoded) return std::nullopt;
    dictionary.emplace(key, std::move(*decoded));
  }
  return Value(std::move(dictionary));
}

std::optional<Value> fromJson(const json& node, int depth) {
  switch (node.type()) {
    case json::value_t::binary: {
      const auto& bytes = node.get_binary();
      return Value(Bytes{std::string(bytes.begin(), bytes.end())});
    }
    case json::value_t::string:
      return Value(node.get<std::string>());
    case json::value_t::number_integer:
      return Value(node.get<std::int64_t>());
    case json::value_t::number_unsigned: {
      auto unsignedValue = node.get<std::uint64_t>();
      // CBOR keeps non-negative integers as unsigned; those up to 2^63-1 fit a Value's signed
      // integer, and larger ones fail the decode.
      if (unsignedValue > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        return std::nullopt;
      return Value(static_cast<std::int64_t>(unsignedValue));
    }
    case json::value_t::number_float:
      return Value(node.get<double>());
    case json::value_t::boolean:
      return Value(node.get<bool>());
    case json::value_t::array:
    case json::value_t::object:
      return containerFromJson(node, depth);
    // Null and the other json types have no preference counterpart.
    default:
      return std::nullopt;
  }
}

}  // namespace

std::string encodeContainer(const Value& container) {
  std::string bytes;
  json::to_cbor(toJson(container), bytes);
  return bytes;
}

std::optional<Value> decodeContainer(std::string_view bytes) {
  json decoded = json::from_cbor(bytes.begin(), bytes.end(), /*strict=*/true,
                                 /*allow_exceptions=*/false);
  if (decoded.is_discarded() || !(decoded.is_array() || decoded.is_object())) return std::nullopt;
  return fromJson(decoded, 0);
}

}  // namespace platform::defaults
