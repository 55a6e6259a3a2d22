/*
 * The constructor makes sure there is a display item, addPage puts pages under it, and addGauge
 * puts gauges under a page or under another gauge. After a build, fontAddress and tables read back
 * what was stored. The items belong to the session held here, so keep the object alive while they
 * are in use.
 */
#pragma once
// A setup store with a display item, screen pages and gauge items carrying
// font values, made straight in the store as the export's working copy is.

#include <opalite/Session.h>
#include <opalite/ValueAccessors.h>
#include <opalite5/Identifiers.h>

#include "zarn/domain/GaugeFont.h"

#include <cstdint>
#include <string>
#include <vector>

class FontTableSetup {
public:
    FontTableSetup() : display(OP5_getItem(session.root(), 23, 0))
    {
        if (!display) {
            OP5_appendItems(session.root(), 23, 1);
            display = OP5_getItem(session.root(), 23, 0);
        }
    }

    // A page; no id when idNumber is negative.
    OP5_ITEM addPage(int idNumber)
    {
        OP5_ITEM page = Opalite5::appendItem(display, TID_SCREEN_PAGES);
        // 0 is stored like any other id; a negative number alone leaves the value out.
        if (idNumber >= 0) {
            const uint16_t id = static_cast<uint16_t>(idNumber);
            OP5_setValue(page, VID_IDNUM, &id, sizeof id);
        }
        return page;
    }

    static OP5_ITEM addGauge(OP5_ITEM parent, const char* name, const zarn::GaugeFont& font,
                             uint16_t tid = TID_GAUGE)
    {
        OP5_ITEM gauge = Opalite5::appendItem(parent, tid);
        OP5_setUtf8(gauge, VID_NAME, name);
        // An empty face name leaves the value absent instead of storing an empty text.
        if (!font.faceName.empty())
            OP5_setUtf16(gauge, VID_FONT, font.faceName.c_str());
        set16(gauge, VID_FONT_POINT_SIZE, font.size);
        OP5_setValue(gauge, VID_FONT_STYLE, &font.style, sizeof font.style);
        // The cast keeps the bits of a negative offset: -1 is stored as 65535 and is -1 again when
        // read as int16_t.
        set16(gauge, VID_FONT_OFFSET_X, static_cast<uint16_t>(font.offsetX));
        set16(gauge, VID_FONT_OFFSET_Y, static_cast<uint16_t>(font.offsetY));
        set16(gauge, VID_FONT_CROP_X, static_cast<uint16_t>(font.cropX));
        set16(gauge, VID_FONT_CROP_Y, static_cast<uint16_t>(font.cropY));
        OP5_setValue(gauge, VID_FONT_GRAY_THRESHOLD, &font.grayThreshold, 1);
        const uint8_t vector = font.embedded ? 1 : 0;
        OP5_setValue(gauge, VID_ANTI_ALIASED_FONT, &vector, 1);
        return gauge;
    }

    // True when exactly four bytes were read, so a missing value counts as no address.
    static bool fontAddress(OP5_ITEM gauge, int32_t& address)
    {
        return OP5_getValue(gauge, VID_FONT_ADDR, &address, sizeof address) == sizeof address;
    }

    // Returns the tables still compressed, in item order, so the index matches a font address.
    std::vector<std::vector<uint8_t>> tables() const
    {
        std::vector<std::vector<uint8_t>> all;
        for (uint32_t i = 0; i < OP5_getItemCount(display, TID_FONT_TABLE); ++i)
            all.push_back(Opalite5::getData(OP5_getItem(display, TID_FONT_TABLE, int32_t(i)), VID_DATA));
        return all;
    }

    static zarn::GaugeFont font(const char16_t* face, uint16_t size)
    {
        return zarn::GaugeFont(face, size);
    }

    // Must stay declared before display, whose initialiser already uses the session's root.
    Opalite5::Session session;
    OP5_ITEM display = nullptr;

private:
    static void set16(OP5_ITEM item, uint16_t vid, uint16_t value) { OP5_setValue(item, vid, &value, sizeof value); }
};
