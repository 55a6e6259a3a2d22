/*
 * Ties an enumeration type to its name table at compile time: each macro line adds a
 * specialisation whose get() passes on a table function's reference, and the concept lets
 * templates ask whether one exists.
 */
#pragma once
// The name table a choice control over an enumeration E fills itself from;
// specialised for each enumeration that has one.

#include "zarn/domain/EnumNameTables.h"
#include "zarn/value/EnumNameMap.h"

namespace zarn::gui::wx {

// Left undefined on purpose of the concept below: for an unlisted E, get() cannot be named, so the
// check yields false.
template <typename E>
struct EnumComboNames;

// table is called on every get(), so it must return a reference that outlives the call.
#define ZARN_ENUM_COMBO_NAMES(E, table)                                                                                \
    template <>                                                                                                        \
    struct EnumComboNames<E> {                                                                                         \
        static const EnumNameMap<E>& get() { return table(); }                                                        \
    }
ZARN_ENUM_COMBO_NAMES(ShapeGaugeShape, shapeGaugeShapeName);
ZARN_ENUM_COMBO_NAMES(GaugeJustify, justifyName);
ZARN_ENUM_COMBO_NAMES(GaugeDirection, gaugeDirectionName);
ZARN_ENUM_COMBO_NAMES(ShapeGaugeThickness, shapeGaugeThicknessName);
ZARN_ENUM_COMBO_NAMES(CrossHairType, crossHairTypeName);
ZARN_ENUM_COMBO_NAMES(EID_cid_enum, comparatorNames);
ZARN_ENUM_COMBO_NAMES(FilterResetTrigger, triggerEdgeNames);
ZARN_ENUM_COMBO_NAMES(TagFilterMode, tagFilterModeName);
ZARN_ENUM_COMBO_NAMES(ScreenLibrarySortMode, screenLibrarySortModeName);
#undef ZARN_ENUM_COMBO_NAMES

// Tests only that the call compiles; a specialisation must be declared before E is first checked.
template <typename E>
concept HasEnumComboNames = requires { EnumComboNames<E>::get(); };

} // namespace zarn::gui::wx
