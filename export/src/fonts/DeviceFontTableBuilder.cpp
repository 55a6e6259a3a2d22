/*
 * Gives the gauges of a setup their device font numbers and stores one compressed table for each
 * distinct font. buildDeviceFontTables() walks pages, gauges and groups to number the fonts,
 * rasterises them all in memory, and then writes the code page, the font addresses and the tables.
 * A font's number is its index in fonts_, and the tables are appended in that same order, so
 * number and position have to stay in step. The free function wraps one such run and gathers its
 * error, size and table count.
 */
#include <export/fonts/DeviceFontTableBuilder.h>

#include <export/fonts/DeviceFont.h>

#include <opalite/ItemIterator.h>
#include <opalite/ValueAccessors.h>
#include <opalite5/Identifiers.h>
#include <screens/fonts/CustomCodePageBuilder.h>
#include <screens/fonts/FontManagerWx.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"

#include <unordered_map>

namespace Export {

namespace {

// The display item is the first item of this type under the root.
constexpr uint16_t kFontTableDisplayTid = 23;
// Pages with this number are passed over, as are those numbered 0.
constexpr uint16_t kFontTableHiddenPage = 32767;

template <typename T>
bool fontTableValue(OP5_ITEM item, uint16_t vid, T& value)
{
    // The stored size has to match T exactly. On a mismatch the caller's value is left alone,
    // which is how defaults set beforehand survive an absent entry.
    T read{};
    if (OP5_getValueSize(item, vid) != sizeof(T) || OP5_getValue(item, vid, &read, sizeof(T)) != sizeof(T))
        return false;
    value = read;
    return true;
}

// The stored font values of a gauge item, as zarn::GaugeFont's item
// constructor reads them (an absent size is the stored default).
zarn::GaugeFont fontTableItemFont(OP5_ITEM item)
{
    zarn::GaugeFont font;
    font.size = zarn::GaugeFont::kStoredDefaultSize;
    Opalite5::getString(item, VID_FONT, font.faceName);
    fontTableValue(item, VID_FONT_POINT_SIZE, font.size);
    fontTableValue(item, VID_FONT_STYLE, font.style);
    fontTableValue(item, VID_FONT_OFFSET_X, font.offsetX);
    fontTableValue(item, VID_FONT_OFFSET_Y, font.offsetY);
    fontTableValue(item, VID_FONT_CROP_X, font.cropX);
    fontTableValue(item, VID_FONT_CROP_Y, font.cropY);
    fontTableValue(item, VID_FONT_GRAY_THRESHOLD, font.grayThreshold);
    // One byte serves the three switches in turn; it is looked at only after a successful read, so
    // no earlier value leaks into the next switch.
    uint8_t flag = 0;
    if (fontTableValue(item, VID_FONT_USE_LOGFONT, flag))
        font.useLogfont = flag != 0;
    if (fontTableValue(item, VID_ANTI_ALIASED_FONT, flag))
        font.embedded = flag != 0;
    Opalite5::getString(item, VID_FONT_DISPLAY_NAME, font.embeddedDisplayName);
    fontTableValue(item, VID_FONT_REF_INDEX, font.embeddedRefIndex);
    fontTableValue(item, VID_FONT_FREETYPE_FACE_INDEX, font.freetypeFaceIndex);
    if (fontTableValue(item, VID_FONT_CLEARTYPE, flag))
        font.useCleartype = flag != 0;
    return font;
}

// What a gauge's font address becomes: a font number, or removed.
struct FontTableAddress {
    OP5_ITEM item = nullptr;
    // A negative number means that the item's stored address is deleted.
    int32_t number = -1;
};

} // namespace

DeviceFontTableBuilder::DeviceFontTableBuilder(Opalite5::Session& session) : session_(session) {}

DeviceFontTableBuilder::~DeviceFontTableBuilder() = default;

// A missing display or a font that cannot be rasterised comes back as a Failed error, while a
// failure to store data is thrown as zarn::Exception. Callers have to handle both.
Display::Error DeviceFontTableBuilder::buildDeviceFontTables()
{
    // Results of an earlier call are dropped so that numbering starts at 0 again; the font manager
    // is kept.
    fonts_.clear();
    total_ = 0;
    OP5_ITEM display = session_ ? OP5_getItem(session_.root(), kFontTableDisplayTid, 0) : nullptr;
    if (!display || OP5_isItemDetached(display))
        return {Display::Error::Failed, zarn::translate(u"Could not open display root")};

    // Needed before any font is rasterised, since it is handed to every rasterise() call and
    // stored beside the tables.
    CustomCodePage codePage;
    buildSetupCodePage(codePage, session_);

    // Number the fonts without writing, so that a font that cannot become a
    // table leaves the setup as it was.
    std::vector<FontTableAddress> addresses;
    // Runs parallel to fonts_: entry i is the first item that asked for font i, and its name goes
    // into the error message if that font fails.
    std::vector<OP5_ITEM> firstUsers;
    // Every gauge asks for its font's number: found by hash, not by a scan.
    std::unordered_multimap<size_t, int32_t> numbers;
    // Numbers one item's font. Items using fonts A, B, A get 0, 1, 0, and two tables are built.
    auto assign = [&](OP5_ITEM item) {
        const zarn::GaugeFont font = fontTableItemFont(item);
        if (!font.isUsable())
            return;
        uint8_t vector = 0;
        // Such an item gets no table, and the address it may still hold from an earlier build is
        // removed in the writing step.
        if (skipVectorFonts_ && fontTableValue(item, VID_ANTI_ALIASED_FONT, vector) && vector != 0) {
            addresses.push_back({item, -1});
            return;
        }
        const size_t hash = zarn::GaugeFontHash{}(font);
        int32_t number = -1;
        // Different fonts may share a hash, so equality decides; the loop stops at the first
        // match.
        for (auto [at, end] = numbers.equal_range(hash); at != end && number < 0; ++at)
            if (fonts_[size_t(at->second)] == font)
                number = at->second;
        if (number < 0) {
            // Taken before the push, so the number is the index the font is about to get.
            number = static_cast<int32_t>(fonts_.size());
            fonts_.push_back(font);
            firstUsers.push_back(item);
            numbers.emplace(hash, number);
        }
        addresses.push_back({item, number});
    };
    Opalite5::ItemIterator pages(display, TID_SCREEN_PAGES);
    while (OP5_ITEM page = pages.next()) {
        uint16_t id = 0;
        if (!fontTableValue(page, VID_IDNUM, id) || id == 0 || id == kFontTableHiddenPage)
            continue;
        Opalite5::ItemIterator gauges(page, TID_GAUGE);
        while (OP5_ITEM gauge = gauges.next()) {
            // The gauge's own font comes first, then those of its direct groups, which carry font
            // values too.
            assign(gauge);
            Opalite5::ItemIterator groups(gauge, TID_GROUP);
            while (OP5_ITEM group = groups.next())
                assign(group);
        }
    }

    // Created at the first build and reused by later ones on the same builder.
    if (!fontManager_)
        fontManager_ = std::make_unique<FontManagerWx>(nullptr, FontManagerWx::kPurposeDeviceFonts);
    std::vector<std::vector<uint8_t>> tables;
    uint64_t total = 0;
    // All tables are made in memory before the first write to the setup.
    for (std::size_t i = 0; i < fonts_.size(); ++i) {
        DeviceFont font;
        try {
            font.rasterise(fonts_[i], codePage, *fontManager_);
        } catch (const zarn::Exception& e) {
            // fonts() then reports nothing, and total_ still holds the 0 set at the start.
            fonts_.clear();
            return {Display::Error::Failed, zarn::translate(u"The font of gauge \"%0\" cannot be built: %1")
                                                .arg(Opalite5::getStringValue(firstUsers[i], VID_NAME))
                                                .arg(e.message())};
        }
        total += font.uncompressedSize();
        tables.push_back(font.compressedTable());
    }

    const std::vector<uint8_t> pageTable = codePage.serialise();
    // An existing code page item is reused. A nonzero result from insertData() means failure.
    OP5_ITEM pageItem = Opalite5::firstOrAppendItem(display, TID_CODEPAGE_DEF);
    if (!pageItem || Opalite5::insertData(pageItem, static_cast<uint32_t>(pageTable.size()), pageTable.data()))
        throw zarn::Exception(zarn::translate(u"Could not store the code page table"));
    // The old tables have to go before the new ones are appended, or the positions would no longer
    // match the numbers.
    OP5_deleteItems(display, TID_FONT_TABLE);
    for (const FontTableAddress& address : addresses) {
        if (address.number < 0)
            OP5_deleteValue(address.item, VID_FONT_ADDR);
        else
            OP5_setValue(address.item, VID_FONT_ADDR, &address.number, sizeof(address.number));
    }
    // Appending in index order makes the table at position n the one that address n refers to.
    for (const std::vector<uint8_t>& table : tables) {
        OP5_ITEM item = Opalite5::appendItem(display, TID_FONT_TABLE);
        if (!item || Opalite5::insertData(item, static_cast<uint32_t>(table.size()), table.data()))
            throw zarn::Exception(zarn::translate(u"Could not store a font table"));
    }
    total_ = static_cast<uint32_t>(total);
    return {};
}

DeviceFontTablesResult buildDeviceFontTables(Opalite5::Session& session, bool vectorFonts)
{
    DeviceFontTableBuilder builder(session);
    // With vectorFonts set, anti-aliased fonts get neither a number nor a table.
    builder.setSkipVectorFonts(vectorFonts);
    DeviceFontTablesResult result;
    result.error = builder.buildDeviceFontTables();
    result.uncompressedSize = builder.totalSize();
    // The count is reported only for a successful build.
    result.tableCount = result.error.ok() ? static_cast<uint32_t>(builder.fonts().size()) : 0;
    return result;
}

} // namespace Export
