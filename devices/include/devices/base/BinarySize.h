#pragma once
// Byte counts for messages: "%0 B" below 1 KiB, else KiB, MiB, GiB or TiB with
// two decimals (units of 1024).

#include <cstdint>

#include "zarn/base/String.h"

zarn::String formatBinarySize(uint64_t bytes);
