#pragma once
// Typed value operations over a value interface (filled in by the value
// accessors).

namespace Opalite5 {

template <class Derived>
class ReadWriteValueMixin {
};

} // namespace Opalite5
