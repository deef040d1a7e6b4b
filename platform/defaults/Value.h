// A typed preference value: bytes, text, integer, real, bool, or an array or dictionary of values
// (which nest). What a preferences store keeps under a key.
//
//   defaults->set("RecipesFavorites", Value::Array{Value("12"), Value("40")});
//   defaults->set("RecipesExcel", Value(Bytes{std::move(workbook)}));
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform::defaults {

// Raw bytes, kept apart from text so that reading a key as bytes or as text means what it says.
struct Bytes {
  std::string contents;
  bool operator==(const Bytes&) const = default;
};

class Value {
 public:
  using Array = std::vector<Value>;
  using Dictionary = std::map<std::string, Value, std::less<>>;
  using Storage = std::variant<Bytes, std::string, std::int64_t, double, bool, Array, Dictionary>;

  Value(Bytes bytes) : storage_(std::move(bytes)) {}
  Value(std::string text) : storage_(std::move(text)) {}
  Value(std::string_view text) : storage_(std::string(text)) {}
  // Without this a string literal would become a bool.
  Value(const char* text) : storage_(std::string(text)) {}
  Value(std::int64_t integer) : storage_(integer) {}
  Value(int integer) : storage_(std::int64_t{integer}) {}
  Value(double real) : storage_(real) {}
  Value(bool flag) : storage_(flag) {}
  Value(Array array) : storage_(std::move(array)) {}
  Value(Dictionary dictionary) : storage_(std::move(dictionary)) {}

  // The alternative held, or nullptr: value.as<std::string>(), value.as<Value::Array>().
  template <class T>
  const T* as() const {
    return std::get_if<T>(&storage_);
  }
  const Storage& storage() const { return storage_; }

  bool operator==(const Value&) const = default;

 private:
  Storage storage_;
};

}  // namespace platform::defaults
