/*
 * Expands ZARN_CORE_PROPERTY_INSTANCES in a translation unit of its own.
 */
#include "zarn/property/PropertyBase2.h"

ZARN_CORE_PROPERTY_INSTANCES()
