#pragma once
// Identifier names as the store-tree XML text spells them: the table name
// without its "TID_" or "VID_" prefix, in lower case ("state", "data_size",
// "equip_none"), or "_" and the number in decimal when the table has none.

#include "zarn/base/String.h"

#include <cstdint>

zarn::String tidNameText(uint16_t tid);
zarn::String vidNameText(uint16_t vid);
