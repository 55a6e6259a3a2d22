#pragma once
// One column heading, as callers hand it to ZarnWxHeaderCtrl and read it back.

#include <cstdint>
#include <memory>
#include <string>

#include <wx/colour.h>
#include <wx/font.h>
#include <wx/object.h>

// The sort mark of a column; ModelSortMode uses the same numbers.
enum ZarnWxHeaderSort : int32_t {
    ZARNWX_HEADER_SORT_NONE = 0,
    ZARNWX_HEADER_SORT_ASCENDING = 1,
    ZARNWX_HEADER_SORT_DESCENDING = 2,
};

// Which members of a ZarnWxHeaderItem are meaningful.
enum : int32_t {
    ZARNWX_HEADER_MASK_STATE = 0x1,
    ZARNWX_HEADER_MASK_TEXT = 0x2,
    ZARNWX_HEADER_MASK_IMAGE = 0x4,
    ZARNWX_HEADER_MASK_FORMAT = 0x40,
};

// Alignment of a heading's text (the item's format).
enum : int32_t {
    ZARNWX_HEADER_FORMAT_LEFT = 0,
    ZARNWX_HEADER_FORMAT_RIGHT = 1,
    ZARNWX_HEADER_FORMAT_CENTRE = 2,
};

// ZarnWxHeaderItem::state: the item has the keyboard focus.
inline constexpr int32_t ZARNWX_HEADER_STATE_FOCUSED = 0x1;

struct ZarnWxHeaderItemAttributes {
    wxColour textColour;
    wxColour backgroundColour;
    wxFont font;
};

class ZarnWxHeaderItem : public wxObject {
public:
    ZarnWxHeaderItem() = default;
    ZarnWxHeaderItem(const ZarnWxHeaderItem& other);
    ZarnWxHeaderItem& operator=(const ZarnWxHeaderItem& other);
    ~ZarnWxHeaderItem() override;

    int32_t mask = 0;
    // Kept and copied with the item; the control does not read them.
    int32_t spare[3] = {0, 0, 0};
    int32_t state = 0;
    std::wstring text;
    int32_t image = 0;
    uintptr_t data = 0;
    int32_t format = ZARNWX_HEADER_FORMAT_CENTRE;
    // Filled when an item is read back, and for track events the new width.
    int32_t width = 0;
    ZarnWxHeaderSort sort = ZARNWX_HEADER_SORT_NONE;
    std::unique_ptr<ZarnWxHeaderItemAttributes> attributes;
};
