#pragma once
// A proxy with columns of its own over the items of a source model M: the rows,
// their order and every notification are the source's; texts, values, flags,
// setters and editors come from the traits.

#include "zarn/model/ModelAddTraits.h"
#include "zarn/model/ModelProxyGet.h"

namespace zarn {

template <typename M, typename Traits>
class ModelProxyTraits : public ModelAddTraits<ModelProxyGet<M>, Traits> {};

} // namespace zarn
