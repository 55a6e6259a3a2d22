#pragma once
// A Variant stored as one value of a store item, in the form the VID's data
// type asks for.

#include <cstdint>

#include <opalite5/op5.h>

#include "zarn/value/Variant.h"

namespace Opalite5 {

// An empty Variant deletes the value; a type the VID cannot take stores nothing.
void writeVariantValue(OP5_ITEM item, uint16_t vid, const zarn::Variant& value);
// The 8-byte real a Variant gives a date or real VID; 0.0 for kinds without a number.
double variantStoreDouble(const zarn::Variant& value);

} // namespace Opalite5
