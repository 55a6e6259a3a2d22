#pragma once
// Measures gauge texts the way the renderer draws them, in whole pixels.

#include <cstdint>
#include <memory>

#include "zarn/base/String.h"

struct FontExtent {
    int32_t width = 0;
    int32_t height = 0;
    friend bool operator==(const FontExtent&, const FontExtent&) = default;
};

class FontMetricsImpl {
public:
    virtual ~FontMetricsImpl() = default;
    // Width and height of the text; line feeds start new lines.
    virtual FontExtent textExtent(const zarn::String& text) = 0;
    virtual int32_t lineHeight() = 0;
    virtual int32_t charHeight() = 0;
};

using FontMetricsPtr = std::shared_ptr<FontMetricsImpl>;

// The width of the one-character text.
int32_t fontCharWidth(const FontMetricsPtr& metrics, char16_t c);
int32_t fontCharWidth(const FontMetricsPtr& metrics, const char16_t* c);
FontExtent fontTextExtent(const FontMetricsPtr& metrics, const zarn::String& text);
int32_t fontLineHeight(const FontMetricsPtr& metrics);
