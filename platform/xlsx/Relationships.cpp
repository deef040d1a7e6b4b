/*
 * Reads the relationships part of one source part and answers lookups on it. read derives the
 * ".rels" name from the source. A missing part gives an empty set, not an error. Otherwise the XML
 * goes through a handler that records every Relationship element directly under the root, in the
 * package namespace or none, and an id index is built after parsing. Type lookups match the last
 * segment of the type URI. resolve turns a target into a part name relative to the source part.
 */
#include "platform/xlsx/Relationships.h"

#include "platform/xlsx/PartName.h"
#include "platform/xlsx/XmlPartParser.h"

namespace platform::xlsx {
namespace {

constexpr std::string_view kPackageRelationships =
    "http://schemas.openxmlformats.org/package/2006/relationships";

class RelationshipsHandler : public XmlHandler {
 public:
  explicit RelationshipsHandler(std::vector<Relationship>& out) : out_(out) {}

  bool startElement(const XmlName& name, std::span<const XmlAttribute> attributes) override {
    ++depth_;
    // Depth 2 means a direct child of the root; other elements are still counted so that
    // endElement keeps the depth balanced. Absent attributes become empty strings.
    if (depth_ != 2 || name.local != "Relationship" || !isPackageNamespace(name.ns)) return true;
    Relationship relationship;
    relationship.id = attribute(attributes, {}, "Id").value_or("");
    relationship.type = attribute(attributes, {}, "Type").value_or("");
    relationship.target = attribute(attributes, {}, "Target").value_or("");
    // An absent TargetMode compares unequal, so such a relationship is internal.
    relationship.external = attribute(attributes, {}, "TargetMode") == "External";
    out_.push_back(std::move(relationship));
    return true;
  }
  bool endElement(const XmlName&) override {
    --depth_;
    return true;
  }
  bool text(std::string_view) override { return true; }
  XlsxError stopReason() const override { return {}; }

 private:
  static bool isPackageNamespace(std::string_view ns) {
    return ns.empty() || ns == kPackageRelationships;
  }
  std::vector<Relationship>& out_;
  int depth_ = 0;
};

// The type must be longer than the name and have "/" just before it: "officeDocument" matches
// ".../relationships/officeDocument" but neither ".../xofficeDocument" nor a bare
// "officeDocument".
bool hasTypeName(const Relationship& relationship, std::string_view typeName) {
  std::string_view type = relationship.type;
  return type.size() > typeName.size() && type.ends_with(typeName) &&
         type[type.size() - typeName.size() - 1] == '/';
}

}  // namespace

Expected<Relationships, XlsxError> Relationships::read(const ZipReader& zip,
                                                       std::string_view sourcePart) {
  Relationships relationships;
  relationships.sourcePart_ = sourcePart;
  relationships.partName_ = relationshipsPartOf(sourcePart);
  if (!zip.contains(relationships.partName_)) return relationships;
  RelationshipsHandler handler(relationships.relationships_);
  auto parsed = parseXmlPart(zip, relationships.partName_, kMaxOtherPartBytes, handler);
  if (!parsed) return Unexpected(parsed.error());
  const auto& all = relationships.relationships_;
  // emplace leaves an existing key alone, so a duplicated id maps to its first relationship. The
  // map stores indices into relationships_.
  for (std::size_t i = 0; i < all.size(); ++i) relationships.byId_.emplace(all[i].id, i);
  return relationships;
}

const Relationship* Relationships::withId(std::string_view id) const {
  // The map is keyed by std::string, so each lookup builds a key string from the view.
  auto found = byId_.find(std::string(id));
  return found == byId_.end() ? nullptr : &relationships_[found->second];
}

const Relationship* Relationships::firstOfType(std::string_view typeName) const {
  for (const Relationship& relationship : relationships_)
    if (hasTypeName(relationship, typeName)) return &relationship;
  return nullptr;
}

std::vector<const Relationship*> Relationships::allOfType(std::string_view typeName) const {
  std::vector<const Relationship*> found;
  for (const Relationship& relationship : relationships_)
    if (hasTypeName(relationship, typeName)) found.push_back(&relationship);
  return found;
}

Expected<std::string, XlsxError> Relationships::resolve(const Relationship& relationship) const {
  std::optional<std::string> resolved;
  // External relationships are never resolved and always give the error.
  if (!relationship.external) resolved = resolveTarget(sourcePart_, relationship.target);
  if (!resolved)
    return Unexpected(XlsxError{XlsxErrorKind::invalidContent,
                                "Relationship " + relationship.id + " in " + partName_ +
                                    " points outside the package or at nothing (target \"" +
                                    relationship.target + "\")."});
  return *resolved;
}

}  // namespace platform::xlsx
