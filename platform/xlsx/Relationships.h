// The relationships of one package part (its "_rels/*.rels" part): which parts it points at,
// by id and type. Internal to the reader.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/base/Expected.h"
#include "platform/xlsx/XlsxError.h"
#include "platform/xlsx/ZipReader.h"

namespace platform::xlsx {

struct Relationship {
  std::string id;
  std::string type;
  std::string target;
  bool external = false;  // TargetMode="External": points outside the package
};

class Relationships {
 public:
  // Reads the relationships of `sourcePart` ("" for the package root). A source without a
  // relationships part has none.
  static Expected<Relationships, XlsxError> read(const ZipReader& zip, std::string_view sourcePart);

  const std::vector<Relationship>& all() const { return relationships_; }
  const Relationship* withId(std::string_view id) const;
  // The first relationship whose type ends in "/" + `typeName` ("officeDocument", ...).
  const Relationship* firstOfType(std::string_view typeName) const;
  std::vector<const Relationship*> allOfType(std::string_view typeName) const;

  // The part `relationship` points at, or an invalidContent error naming it.
  Expected<std::string, XlsxError> resolve(const Relationship& relationship) const;

 private:
  std::string sourcePart_;
  std::string partName_;
  std::vector<Relationship> relationships_;
  std::unordered_map<std::string, std::size_t> byId_;  // first relationship with each id
};

}  // namespace platform::xlsx
