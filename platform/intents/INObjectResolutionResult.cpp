/*
 * Makers for each resolution kind, each filling the object list the way objects() describes. All
 * of them go through one protected constructor that stores the kind and the list as given.
 */
#include "platform/intents/INObjectResolutionResult.h"

#include <utility>

namespace platform::intents {

INObjectResolutionResult::INObjectResolutionResult(ResolutionKind kind,
                                                   std::vector<INObject> objects)
    : kind_(kind), objects_(std::move(objects)) {}

INObjectResolutionResult INObjectResolutionResult::success(INObject resolved) {
  return {ResolutionKind::success, {std::move(resolved)}};
}

INObjectResolutionResult INObjectResolutionResult::disambiguation(
    std::vector<INObject> objectsToDisambiguate) {
  // The choices keep the order they are given in, and their number is not checked.
  return {ResolutionKind::disambiguation, std::move(objectsToDisambiguate)};
}

INObjectResolutionResult INObjectResolutionResult::confirmationRequired(
    std::optional<INObject> objectToConfirm) {
  std::vector<INObject> objects;
  // With no object to confirm the list stays empty, so objects() has zero or one entry.
  if (objectToConfirm) objects.push_back(std::move(*objectToConfirm));
  return {ResolutionKind::confirmationRequired, std::move(objects)};
}

INObjectResolutionResult INObjectResolutionResult::needsValue() {
  return {ResolutionKind::needsValue, {}};
}

INObjectResolutionResult INObjectResolutionResult::notRequired() {
  return {ResolutionKind::notRequired, {}};
}

INObjectResolutionResult INObjectResolutionResult::unsupported() {
  return {ResolutionKind::unsupported, {}};
}

}  // namespace platform::intents
