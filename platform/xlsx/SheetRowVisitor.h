// Receives a worksheet's rows one at a time while the reader parses it, so that a caller who
// turns rows into records of its own never holds the whole Sheet in memory.
//
//   class Counter : public SheetRowVisitor {
//     void row(const Sheet::Row& row, std::span<const Sheet::Cell> cells) override { ++rows; }
//   };
//   package.visitSheet(path, strings, counter);
#pragma once

#include <span>

#include "platform/xlsx/Sheet.h"

namespace platform::xlsx {

class SheetRowVisitor {
 public:
  virtual ~SheetRowVisitor() = default;
  // One complete row, in document order. The cells and their texts live only for the call
  // (shared-string texts live as long as the table).
  virtual void row(const Sheet::Row& row, std::span<const Sheet::Cell> cells) = 0;
};

}  // namespace platform::xlsx
