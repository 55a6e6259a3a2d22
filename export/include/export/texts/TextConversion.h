#pragma once
// Converts, in the export's working copy, the texts that bitmap-font gauges
// show into the device code page, and warns about channels that are shown in
// both kinds of font. Each text value is converted once; the conversion keeps
// a record of what it rewrote so that the binary writer leaves those values
// as they now are.

#include <export/texts/FontUsage.h>

#include <screens/fonts/CustomCodePage.h>

#include <opalite5/op5.h>

#include "zarn/base/String.h"

#include <boost/unordered/unordered_flat_set.hpp>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class TextConversion {
public:
    using Warn = std::function<void(const zarn::String&)>;

    using ItemSet = FontUsage::ItemSet;

    // The map is the device code page the font tables were built with; the
    // conversion keeps its own copy.
    TextConversion(OP5_ITEM displayItem, const CustomCodePage& codePage, Warn warn = {});

    // Sorts the gauges of the numbered pages by font kind, collects their text
    // channels and converts what bitmap fonts show.
    void run();

    // Every text value of the item and of every item below it, each once.
    void convertItemTexts(OP5_ITEM item);

    // True when this conversion rewrote that value.
    bool wasConverted(OP5_ITEM item, uint16_t vid) const;

    const ItemSet& bitmapGauges() const noexcept { return usage_.bitmapGauges(); }
    const ItemSet& vectorGauges() const noexcept { return usage_.vectorGauges(); }
    const ItemSet& bitmapChannels() const noexcept { return usage_.bitmapChannels(); }
    const ItemSet& vectorChannels() const noexcept { return usage_.vectorChannels(); }
    const ItemSet& bitmapSources() const noexcept { return usage_.bitmapSources(); }
    const ItemSet& vectorSources() const noexcept { return usage_.vectorSources(); }

    // The texts the conversion rewrites: short and long text values except the
    // name and the data blocks; 4000 and 4001 hold raw bytes.
    static bool isConvertedVid(uint16_t vid) noexcept;

private:
    void convertValue(OP5_ITEM item, uint16_t vid);

    OP5_ITEM display_;
    CustomCodePage codePage_;
    Warn warn_;
    FontUsage usage_;
    boost::unordered_flat_set<std::pair<OP5_ITEM, uint16_t>> converted_;
    std::vector<uint8_t> buffer_;
};
