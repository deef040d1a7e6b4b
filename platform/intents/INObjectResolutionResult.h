// The outcome of resolving an intent parameter that holds an object: resolved to one object,
// one of several to choose from, one to confirm, or no value. Typed subclasses hide the untyped
// makers behind their own, so only objects of their type go in.
//
//   auto result = INObjectResolutionResult::disambiguation({first, second});
//   if (result.kind() == ResolutionKind::disambiguation) offer(result.objects());
#pragma once

#include <optional>
#include <vector>

#include "platform/intents/INObject.h"

namespace platform::intents {

enum class ResolutionKind {
  success,               // exactly one object: objects() holds it
  disambiguation,        // the user picks one of objects()
  confirmationRequired,  // the user confirms objects()'s one object, or no object
  needsValue,
  notRequired,
  unsupported,
};

class INObjectResolutionResult {
 public:
  static INObjectResolutionResult success(INObject resolved);
  static INObjectResolutionResult disambiguation(std::vector<INObject> objectsToDisambiguate);
  static INObjectResolutionResult confirmationRequired(std::optional<INObject> objectToConfirm);
  static INObjectResolutionResult needsValue();
  static INObjectResolutionResult notRequired();
  static INObjectResolutionResult unsupported();

  ResolutionKind kind() const { return kind_; }
  // The objects the result carries: one for success, the choices for disambiguation, none or
  // one for confirmation, none otherwise.
  const std::vector<INObject>& objects() const { return objects_; }

  bool operator==(const INObjectResolutionResult& other) const = default;

 protected:
  INObjectResolutionResult(ResolutionKind kind, std::vector<INObject> objects);

 private:
  ResolutionKind kind_;
  std::vector<INObject> objects_;
};

}  // namespace platform::intents
