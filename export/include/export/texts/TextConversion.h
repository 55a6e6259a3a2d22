#pragma once
// Converts, in the export's working copy, the texts that bitmap-font gauges
// show into the device code page, and warns about channels that are shown in
// both kinds of font. Each text value is converted once; the conversion keeps
// a record of what it rewrote so that the binary writer leaves those values
// as they now are.

#include <screens/fonts/CustomCodePage.h>

#include <opalite5/op5.h>

#include "zarn/base/String.h"

#include <boost/unordered/unordered_flat_map.hpp>
#include <boost/unordered/unordered_flat_set.hpp>

#include <cstdint>
#include <functional>
#include <unordered_set>
#include <utility>
#include <vector>

class TextConversion {
public:
    using Warn = std::function<void(const zarn::String&)>;

    // Items in the order first met; each once.
    class ItemSet {
    public:
        bool insert(OP5_ITEM item);
        bool contains(OP5_ITEM item) const { return index_.count(item) != 0; }
        const std::vector<OP5_ITEM>& items() const noexcept { return items_; }

    private:
        std::vector<OP5_ITEM> items_;
        std::unordered_set<OP5_ITEM> index_;
    };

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

    const ItemSet& bitmapGauges() const noexcept { return bitmapGauges_; }
    const ItemSet& vectorGauges() const noexcept { return vectorGauges_; }
    const ItemSet& bitmapChannels() const noexcept { return bitmapChannels_; }
    const ItemSet& vectorChannels() const noexcept { return vectorChannels_; }
    const ItemSet& bitmapSources() const noexcept { return bitmapSources_; }
    const ItemSet& vectorSources() const noexcept { return vectorSources_; }

    // The texts the conversion rewrites: short and long text values except the
    // name and the data blocks; 4000 and 4001 hold raw bytes.
    static bool isConvertedVid(uint16_t vid) noexcept;

private:
    enum class FontKind { None, Bitmap, Vector };
    static FontKind fontKind(OP5_ITEM gauge);
    void collectTextChannels(OP5_ITEM gauge, ItemSet& channels, ItemSet& sources);
    OP5_ITEM collectedReference(OP5_ITEM owner, uint16_t rid);
    bool hasNonAsciiText(OP5_ITEM item) const;
    void convertValue(OP5_ITEM item, uint16_t vid);

    OP5_ITEM display_;
    CustomCodePage codePage_;
    Warn warn_;
    ItemSet bitmapGauges_;
    ItemSet vectorGauges_;
    ItemSet bitmapChannels_;
    ItemSet vectorChannels_;
    ItemSet bitmapSources_;
    ItemSet vectorSources_;
    boost::unordered_flat_set<std::pair<OP5_ITEM, uint16_t>> converted_;
    // While the channels are collected nothing changes: a channel that many
    // gauges show has its references resolved once.
    boost::unordered_flat_map<std::pair<OP5_ITEM, uint16_t>, OP5_ITEM> collected_;
    std::vector<uint8_t> buffer_;
};
