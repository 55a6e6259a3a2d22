#pragma once
// The vector flavour of the trait-driven list models; concrete list models
// derive from it.

#include <vector>

#include "zarn/model/RandomAccessModel.h"

namespace zarn {

template <typename T, typename Traits>
class VectorModel : public RandomAccessModel<T, std::vector<T>, Traits> {};

} // namespace zarn
