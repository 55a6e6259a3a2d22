#pragma once
// The export's graphics step: every bitmap of the working copy brought to the
// form the display reads (PNG, or raw RGB565 words), dithered first where the
// model smooths its pictures; animated GIFs are only measured.

#include <opalite5/op5.h>

#include "zarn/base/String.h"

#include <cstdint>
#include <functional>

struct GraphicsConversionOptions {
    bool keepPng = false;
    // The display model's smoothing flag.
    bool modelSmooths = false;
    std::function<void(const zarn::String&)> info;
};

struct GraphicsConversionResult {
    uint64_t imageSize = 0;
    uint64_t gifSize = 0;
};

GraphicsConversionResult convertGraphics(OP5_ITEM displayItem, const GraphicsConversionOptions& options);
