#pragma once
// The undoable property classes that both the gauges and the store-bound
// catalogue file are compiled once, in GaugePropertyInstances.cpp, rather than
// in every unit that files one.

#include "zarn/domain/DomainPolicies.h"
#include "zarn/domain/EnumNameTables.h"
#include "zarn/property/EnumPolicy.h"
#include "zarn/property/PropertyBase2.h"

#define SCREENS_GAUGE_PROPERTY_INSTANCES(prefix)                                                                       \
    ZARN_PROPERTY_INSTANCES(prefix, zarn::Rgba, zarn::ColourPropertyPolicy)                                            \
    ZARN_PROPERTY_INSTANCES(prefix, zarn::GaugeFont, zarn::GaugeFontPropertyPolicy)                                    \
    ZARN_PROPERTY_INSTANCES(prefix, zarn::CrossHairType, zarn::EnumPolicy)                                             \
    ZARN_PROPERTY_INSTANCES(prefix, zarn::GaugeJustify, zarn::EnumPolicy)

SCREENS_GAUGE_PROPERTY_INSTANCES(extern)
