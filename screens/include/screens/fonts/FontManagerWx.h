#pragma once
// Turns gauge fonts into device fonts and metrics objects, and keeps both for
// as long as it lives: every gauge text on every redraw reuses them. Faces are
// made through the raster layer's AGG FreeType engine, found by fontconfig
// (embedded fonts are registered with it for the process), so the same font
// serves the screens, the font dialog and the export thread. One thread per
// manager.

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <boost/unordered/unordered_flat_map.hpp>

#include "platform/raster/AggTextRenderer.h"
#include "screens/fonts/FontManager.h"
#include "zarn/base/String.h"

class SetupModel;

// What a device font became: the logical font the gauge asked for, and the
// face settings that draw and measure it.
struct DeviceFont {
    // Quality of bitmap fonts: non-antialiased (mono glyphs) or ClearType
    // (grey glyphs); the font-information path takes the toolkit's default.
    static constexpr int32_t kQualityDefault = 0;
    static constexpr int32_t kQualityNonAntialiased = 3;
    static constexpr int32_t kQualityClearType = 6;
    // Face names of logical fonts hold at most this many characters.
    static constexpr size_t kMaxLogFontFace = 31;

    zarn::String face;
    int32_t height = 0;
    int32_t weight = 400;
    bool italic = false;
    bool underline = false;
    int32_t quality = kQualityDefault;
    // Made from a logical font record rather than from font information.
    bool fromLogFont = false;
    zarn::raster::AggTextRenderer::FontSpec spec;
};

using DeviceFontPtr = std::shared_ptr<const DeviceFont>;

class FontManagerWx : public FontManager {
public:
    static constexpr int32_t kPurposeScreen = 0;
    static constexpr int32_t kPurposeDeviceFonts = 1;
    // The face that is always rendered with ClearType.
    static constexpr char16_t kBuiltInClearTypeFace[] = u"Kirrel";
    // Faces never made from a logical font record: the regular and medium
    // weight of a typeface made for a customer.
    static const std::vector<zarn::String>& builtInLogFontBypassFaces();

    // Face lists: "cleartype.ini" of the common data folders, then of the
    // user's; "logfontbypass.txt" of the common data folders.
    FontManagerWx(SetupModel* setup, int32_t purpose);
    ~FontManagerWx() override;

    // Null for a font with an empty name or size 0.
    DeviceFontPtr font(const zarn::GaugeFont& font);
    // Throws zarn::DomainError "FontManagerWx unexpected cache fail" for a
    // font with an empty name or size 0.
    FontMetricsPtr metrics(const zarn::GaugeFont& font) override;

    bool isClearTypeFace(const zarn::String& face) const;
    bool isLogFontBypassFace(const zarn::String& face) const;
    SetupModel* setup() const noexcept { return setup_; }
    int32_t purpose() const noexcept { return purpose_; }
    size_t cacheSize() const noexcept { return cache_.size(); }

    // The bytes of an embedded font file, shared by every metrics object of
    // this manager and kept by them when the setup lets go of its own;
    // null when the setup holds no such file or face.
    struct EmbeddedFile {
        std::shared_ptr<const std::vector<uint8_t>> bytes;
        int32_t faceIndex = 0;
    };
    EmbeddedFile embeddedFile(const zarn::GaugeFont& font);

    // The application's data folders below the XDG data folders: the common
    // ones (XDG_DATA_DIRS), most important first, and the user's (XDG_DATA_HOME).
    static std::vector<zarn::String> commonDataFolders();
    static zarn::String userDataFolder();

private:
    struct Entry {
        zarn::GaugeFont key;
        DeviceFontPtr font;
    };
    // What tells cached fonts apart (equality and the ClearType choice),
    // texts by their number among the texts the cache has seen: compared in
    // the table's own slot, so that a look-up reads no cold entry and no
    // text of one.
    struct CacheKey {
        uint32_t face = 0;
        uint32_t embeddedDisplayName = 0;
        uint32_t style = 0;
        uint32_t freetypeFaceIndex = 0;
        uint16_t size = 0;
        int16_t offsetX = 0;
        int16_t offsetY = 0;
        int16_t cropX = 0;
        int16_t cropY = 0;
        uint16_t embeddedRefIndex = 0;
        uint8_t grayThreshold = 0;
        bool useLogfont = false;
        bool useCleartype = false;
        bool embedded = false;
        friend bool operator==(const CacheKey&, const CacheKey&) = default;
    };
    struct CacheKeyHash {
        size_t operator()(const CacheKey& key) const noexcept;
    };

    // False when a text of the font is none the cache has seen.
    bool findKey(const zarn::GaugeFont& font, CacheKey& key) const;
    CacheKey makeKey(const zarn::GaugeFont& font);
    // The metrics sit in the table's slot too: a gauge that measures reads
    // the slot only, not its cold entry.
    struct Cached {
        Entry* entry = nullptr;
        FontMetricsPtr metrics;
    };
    // Valid until the next font is added.
    Cached* findCached(const zarn::GaugeFont& font);
    Entry& addCached(const zarn::GaugeFont& font, DeviceFontPtr made);
    DeviceFontPtr makeFont(const zarn::GaugeFont& font);
    void loadFaceLists();

    SetupModel* setup_;
    int32_t purpose_;
    std::list<Entry> cache_;
    // A setup has many fonts and every gauge asks for one: found by key in
    // a flat table, whose probe is a cache line or two where a node map's
    // walk is several, each cold in a large setup.
    boost::unordered_flat_map<CacheKey, Cached, CacheKeyHash> cacheIndex_;
    // The face names and display names of cached fonts, numbered from 1.
    boost::unordered_flat_map<zarn::String, uint32_t, zarn::StringHash> cacheTexts_;
    std::map<zarn::String, bool> clearTypeFaces_;
    std::set<zarn::String> logFontBypassFaces_;
    std::map<std::string, std::shared_ptr<const std::vector<uint8_t>>> embeddedFiles_;
    // Tells which faces fontconfig has before a font is handed out.
    zarn::raster::AggTextRenderer probe_;
};
