/*
 * Builds a category from the key and label it stores.
 */
#include "zarn/property/PropertyCategory.h"

namespace zarn {

PropertyCategory::PropertyCategory(const String& key, const String& label) : key_(key), label_(label) {}

} // namespace zarn
