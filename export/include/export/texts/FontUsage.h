#pragma once
// The font-usage analysis of the device-binary export: which gauges of the
// numbered screen pages draw with a bitmap font and which with a vector font,
// and which text channels (with their sources) each kind shows. Only reads.

#include <opalite5/op5.h>

#include <boost/unordered/unordered_flat_map.hpp>

#include <cstdint>
#include <unordered_set>
#include <utility>
#include <vector>

class FontUsage {
public:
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

    // Sorts the gauges of the pages numbered 1 to 0x3FFE under the display
    // item by font kind and collects the text channels each kind shows.
    void collect(OP5_ITEM displayItem);

    // The channel is shown by both kinds, and it or its sensor holds a text
    // past ASCII, which one of the kinds would then draw wrongly.
    bool hasCharsetConflict(OP5_ITEM channel) const;
    // A text value of the item or of an item below it holds a byte past ASCII.
    static bool hasNonAsciiText(OP5_ITEM item);

    const ItemSet& bitmapGauges() const noexcept { return bitmapGauges_; }
    const ItemSet& vectorGauges() const noexcept { return vectorGauges_; }
    const ItemSet& bitmapChannels() const noexcept { return bitmapChannels_; }
    const ItemSet& vectorChannels() const noexcept { return vectorChannels_; }
    const ItemSet& bitmapSources() const noexcept { return bitmapSources_; }
    const ItemSet& vectorSources() const noexcept { return vectorSources_; }

private:
    enum class FontKind { None, Bitmap, Vector };
    static FontKind fontKind(OP5_ITEM gauge);
    void collectTextChannels(OP5_ITEM gauge, ItemSet& channels, ItemSet& sources);
    OP5_ITEM collectedReference(OP5_ITEM owner, uint16_t rid);

    ItemSet bitmapGauges_;
    ItemSet vectorGauges_;
    ItemSet bitmapChannels_;
    ItemSet vectorChannels_;
    ItemSet bitmapSources_;
    ItemSet vectorSources_;
    // While the channels are collected nothing changes: a channel that many
    // gauges show has its references resolved once.
    boost::unordered_flat_map<std::pair<OP5_ITEM, uint16_t>, OP5_ITEM> collected_;
};
