// The setup the export and scaling benchmarks measure, at K times one unit:
// 2,000 channels fed by CAN sources, 50 screens of 40 value gauges, 8 fonts
// and 100 small images. It is built through the store's calls the way the
// program stores it: a CAN connection whose sources feed the channels (every
// fourth channel also uses the one before it), screens of value gauges that
// each show a channel in one of the fonts with a format text, and images as
// the program keeps them (a PNG stream child) that the first gauges show.

#pragma once

#include "BenchSupport.h"

#include <opalite/Session.h>
#include <opalite/ValueAccessors.h>
#include <opalite5/Identifiers.h>

#include "zarn/image/ImageReaders.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vantic::bench {

inline constexpr int kScaledImageWidth = 96;
inline constexpr int kScaledImageHeight = 64;
inline constexpr uint16_t kScaledGraphicSlot = 69;
// A display model that logs, for the setup saved as a document.
inline constexpr uint16_t kScaledDocumentDisplayType = 17;
// The value gauge's kind code.
inline constexpr uint16_t kScaledValueGauge = 6;
inline constexpr std::array<const char*, 6> kScaledFormats{"999.9", "x", "0000", "+99.99", "Hms", "9999"};

// The counts of one scale.
struct SetupScale {
    int screens;
    int gaugesPerScreen;
    int channels;
    int fonts;
    int images;
};

// K units; the smoke run shrinks every count and keeps the fonts few, since
// each font is a table to draw.
inline SetupScale setupScale(int times)
{
    return smoke() ? SetupScale{2 * times, 4, 8 * times, std::min(2 * times, 4), 3 * times}
                   : SetupScale{50 * times, 40, 2000 * times, 8 * times, 100 * times};
}

template <class T>
void scaledSet(OP5_ITEM item, uint16_t vid, T value)
{
    OP5_setValue(item, vid, &value, sizeof value);
}

// Gradients with some noise, so the files compress like pictures.
inline std::vector<uint8_t> scaledPng(int n)
{
    zarn::image::RgbaImage image(kScaledImageWidth, kScaledImageHeight, n % 4 == 0);
    uint32_t noise = 57u + uint32_t(n);
    for (int y = 0; y < kScaledImageHeight; ++y)
        for (int x = 0; x < kScaledImageWidth; ++x) {
            noise = noise * 1103515245u + 12345u;
            const int jitter = int((noise >> 16) % 9);
            image.setPixel(x, y, uint8_t((x * 2 + n * 7 + jitter) & 255), uint8_t((y * 3 + jitter) & 255),
                           uint8_t((x + y + n) & 255), uint8_t(255 - (x & 63)));
        }
    return zarn::image::writePng(image);
}

// One scale's setup in a store session.
struct ScaledSetup {
    SetupScale scale;
    Opalite5::Session session;
    OP5_ITEM display = nullptr;
    std::vector<OP5_ITEM> images;
    std::vector<std::vector<uint8_t>> pngs;

    // As a document, the setup is the file the program saves: a display type,
    // the logger's screen 0 and the images under the display.
    explicit ScaledSetup(int times, bool document = false) : scale(setupScale(times))
    {
        display = Opalite5::appendItem(session.root(), EQUIP_VX24);
        if (document) {
            scaledSet<uint16_t>(display, VID_DISPLAY_TYPE, kScaledDocumentDisplayType);
            scaledSet<uint16_t>(Opalite5::appendItem(display, TID_SCREEN_PAGES), VID_IDNUM, 0);
        }
        OP5_ITEM connection = Opalite5::appendItem(display, TID_CONNECTION);
        scaledSet<uint8_t>(connection, VID_CONNECTION, 1);
        std::vector<OP5_ITEM> channels;
        for (int i = 0; i < scale.channels; ++i) {
            OP5_ITEM source = Opalite5::appendItem(connection, TID_SOURCE);
            OP5_setUtf8(source, VID_NAME, ("Source " + std::to_string(i)).c_str());
            scaledSet<uint16_t>(source, VID_CAN_OUTPUT, uint16_t(0x100 + i % 0x700));
            OP5_ITEM channel = Opalite5::appendItem(display, TID_OUTPUT);
            OP5_setUtf8(channel, VID_NAME, ("Channel " + std::to_string(i)).c_str());
            OP5_createReference(channel, 65, VID_NAME, source);
            OP5_createReference(channel, 1, VID_NAME, source);
            if (i % 4 == 3)
                OP5_createReference(channel, 2, VID_NAME, channels.back());
            channels.push_back(channel);
        }
        for (int n = 0; n < scale.images; ++n) {
            OP5_ITEM image = Opalite5::appendItem(document ? display : session.root(), TID_BITMAP);
            OP5_setUtf8(image, VID_FILE_NAME, ("image-" + std::to_string(n) + ".png").c_str());
            pngs.push_back(scaledPng(n));
            OP5_ITEM stream = Opalite5::appendItem(image, TID_GRAPHIC_STREAM);
            if (document)
                Opalite5::insertData(stream, uint32_t(pngs.back().size()), pngs.back().data());
            else
                OP5_setValue(stream, VID_DATA, pngs.back().data(), uint32_t(pngs.back().size()));
            images.push_back(image);
        }
        int gauge = 0;
        for (int s = 0; s < scale.screens; ++s) {
            OP5_ITEM page = Opalite5::appendItem(display, TID_SCREEN_PAGES);
            scaledSet<uint16_t>(page, VID_IDNUM, uint16_t(s + 1));
            for (int g = 0; g < scale.gaugesPerScreen; ++g, ++gauge) {
                OP5_ITEM item = Opalite5::appendItem(page, TID_GAUGE);
                OP5_setUtf8(item, VID_NAME, ("Gauge " + std::to_string(gauge)).c_str());
                scaledSet<uint16_t>(item, VID_GAUGE, kScaledValueGauge);
                scaledSet<int16_t>(item, VID_POSX, int16_t(g * 7 % 300));
                scaledSet<int16_t>(item, VID_POSY, int16_t(g * 5 % 200));
                OP5_setUtf8(item, VID_FORMAT, kScaledFormats[size_t(gauge) % kScaledFormats.size()]);
                // Fonts as in the font table benchmark: beyond eight, the same
                // sizes again with other offsets, so each font is a table.
                const int font = gauge % scale.fonts;
                OP5_setUtf16(item, VID_FONT, font % 2 ? u"DejaVu Sans" : u"DejaVu Sans Mono");
                scaledSet<uint16_t>(item, VID_FONT_POINT_SIZE, uint16_t(10 + 2 * (font % 8)));
                scaledSet<int16_t>(item, VID_FONT_OFFSET_Y, int16_t(font / 8));
                OP5_createReference(item, 1, VID_NAME, channels[size_t(gauge % scale.channels)]);
                if (gauge < scale.images)
                    OP5_createReference(item, kScaledGraphicSlot, VID_FILE_NAME, images[size_t(gauge)]);
            }
        }
    }

    // The stored PNG of an image, read back from the store.
    std::vector<uint8_t> storedPng(OP5_ITEM image) const
    {
        return Opalite5::getData(OP5_getItem(image, TID_GRAPHIC_STREAM, 0), VID_DATA);
    }
};

} // namespace vantic::bench
