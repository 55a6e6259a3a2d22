/*
 * Makes device fonts and their metrics for gauge fonts and caches both. The constructor loads two
 * sets of face names, which makeFont consults to choose how a font is made and its quality. A
 * lookup turns the font's texts into small numbers and searches cacheIndex_ by the resulting key;
 * the index points into cache_, which owns the entries. metrics builds on font, since the entry
 * must exist first. embeddedFile stands apart and keeps shared copies of font files taken from the
 * setup.
 */
#include "screens/fonts/FontManagerWx.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string_view>
#include <system_error>

#include "screens/fonts/FontMetricsImplWxGdi.h"
#include "setup/document/SetupModel.h"
#include "zarn/markup/parsers/SourceFiles.h"
#include "zarn/os/Folders.h"

namespace {

// Face lists are a few lines; anything larger is not one.
constexpr std::uintmax_t kFontManagerMaxListBytes = 1u << 20;

std::filesystem::path fontManagerPath(const zarn::String& folder, const char* name)
{
    return std::filesystem::path(zarn::toUtf8(folder)) / name;
}

// The text of a face-list file as UTF-8, its encoding found from its
// byte-order mark; nothing for a missing file, a folder or an unreadable one.
std::string fontManagerReadList(const std::filesystem::path& path)
{
    // The error code overloads report a missing or unreadable path without throwing, so it ends as
    // an empty list.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return {};
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size > kFontManagerMaxListBytes)
        return {};
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    try {
        zarn::parsers::SourceFiles files;
        const auto opened = files.load(in, path.string());
        return opened.file ? std::string(opened.file->begin(), opened.file->end()) : std::string();
    } catch (const std::exception&) {
        return {};
    }
}

// Passes on each line without its line end, CR LF included: "a\r\nb\n" gives a and b, with no
// empty line after the last break. The views point into the caller's text, so onLine must copy
// what it wants to keep.
template <class OnLine>
void fontManagerLines(std::string_view text, OnLine onLine)
{
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        onLine(line);
    }
}

zarn::String fontManagerTrimmed(std::string_view text)
{
    return zarn::trim(zarn::fromUtf8(text));
}

// The names of the entries of the root group of an INI text: the lines
// before the first [group] that hold a "=", comments left out.
void fontManagerIniRootNames(std::string_view text, std::map<zarn::String, bool>& names)
{
    bool inRoot = true;
    fontManagerLines(text, [&](std::string_view line) {
        const zarn::String trimmed = fontManagerTrimmed(line);
        if (trimmed.empty() || trimmed[0] == u';' || trimmed[0] == u'#')
            return;
        if (trimmed[0] == u'[') {
            // Never set back to true, so entries of all later groups are left out as well.
            inRoot = false;
            return;
        }
        const size_t equals = line.find('=');
        if (!inRoot || equals == std::string_view::npos)
            return;
        // Only the name before the first "=" counts; the value after it is not looked at.
        const zarn::String name = fontManagerTrimmed(line.substr(0, equals));
        if (!name.empty())
            names[name] = true;
    });
}

zarn::String fontManagerEnv(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? zarn::fromUtf8(value) : zarn::String();
}

zarn::String fontManagerAppFolder(const zarn::String& base)
{
    return zarn::fromUtf8((std::filesystem::path(zarn::toUtf8(base)) / zarn::toUtf8(zarn::String(zarn::kMakerFolder)) /
                           zarn::toUtf8(zarn::String(zarn::kProductFolder)))
                              .string());
}

} // namespace

const std::vector<zarn::String>& FontManagerWx::builtInLogFontBypassFaces()
{
    static const std::vector<zarn::String> faces{zarn::String(u"Kirrel Display"), zarn::String(u"Kirrel Display Medium")};
    return faces;
}

// The folders keep the order of the variable, most important first. "/a:b:/c" gives the
// application folders under /a and /c.
std::vector<zarn::String> FontManagerWx::commonDataFolders()
{
    zarn::String dirs = fontManagerEnv("XDG_DATA_DIRS");
    if (dirs.empty())
        dirs = u"/usr/local/share:/usr/share";
    std::vector<zarn::String> folders;
    size_t start = 0;
    // start may equal the size, which is the empty piece after a trailing colon; the next step
    // then goes past the end and finishes the loop.
    while (start <= dirs.size()) {
        size_t end = dirs.find(u':', start);
        if (end == zarn::String::npos)
            end = dirs.size();
        const zarn::String dir = dirs.substr(start, end - start);
        // Only absolute folders count; a relative entry is skipped.
        if (!dir.empty() && dir[0] == u'/')
            folders.push_back(fontManagerAppFolder(dir));
        // When no colon was left, end is the size, so this moves start beyond it.
        start = end + 1;
    }
    return folders;
}

zarn::String FontManagerWx::userDataFolder()
{
    return zarn::applicationFolder(zarn::systemfolder::kLocalAppData, true);
}

FontManagerWx::FontManagerWx(SetupModel* setup, int32_t purpose) : setup_(setup), purpose_(purpose)
{
    loadFaceLists();
}

FontManagerWx::~FontManagerWx() = default;

void FontManagerWx::loadFaceLists()
{
    // The built-in face goes in first, so it counts even when no list file exists.
    clearTypeFaces_[zarn::String(kBuiltInClearTypeFace)] = true;
    const std::vector<zarn::String> common = commonDataFolders();
    // Least important first: every list adds to the same set.
    for (auto folder = common.rbegin(); folder != common.rend(); ++folder)
        fontManagerIniRootNames(fontManagerReadList(fontManagerPath(*folder, "cleartype.ini")), clearTypeFaces_);
    try {
        fontManagerIniRootNames(fontManagerReadList(fontManagerPath(userDataFolder(), "cleartype.ini")),
                                clearTypeFaces_);
    } catch (const std::exception&) {
        // No user folder: its list adds nothing.
    }

    for (const zarn::String& face : builtInLogFontBypassFaces())
        logFontBypassFaces_.insert(face);
    for (auto folder = common.rbegin(); folder != common.rend(); ++folder)
        fontManagerLines(fontManagerReadList(fontManagerPath(*folder, "logfontbypass.txt")), [&](std::string_view line) {
            // The line is the face name as it stands; there are no comments or "=" in this format.
            if (!line.empty())
                logFontBypassFaces_.insert(zarn::fromUtf8(line));
        });
}

bool FontManagerWx::isClearTypeFace(const zarn::String& face) const
{
    // The name must match exactly, as it was read from the list.
    return clearTypeFaces_.count(face) != 0;
}

bool FontManagerWx::isLogFontBypassFace(const zarn::String& face) const
{
    return logFontBypassFaces_.count(face) != 0;
}

// Folds the parts in one after another, so the same values in another order give another hash.
// Equal keys must hash alike, so only fields that also take part in the key's comparison may be
// added.
size_t FontManagerWx::CacheKeyHash::operator()(const CacheKey& key) const noexcept
{
    // The casts to uint16_t keep an offset or crop of -1 to 65535 instead of spreading its sign
    // over all 64 bits. The flags share one part below the threshold: a threshold of 5 with only
    // embedded set gives 5 * 8 + 1 = 41.
    uint64_t hash = 0;
    for (const uint64_t part : {uint64_t(key.face), uint64_t(key.embeddedDisplayName), uint64_t(key.style),
                                uint64_t(key.freetypeFaceIndex), uint64_t(key.size), uint64_t(uint16_t(key.offsetX)),
                                uint64_t(uint16_t(key.offsetY)), uint64_t(uint16_t(key.cropX)),
                                uint64_t(uint16_t(key.cropY)), uint64_t(key.embeddedRefIndex),
                                uint64_t(key.grayThreshold) << 3 | uint64_t(key.useLogfont) << 2 |
                                    uint64_t(key.useCleartype) << 1 | uint64_t(key.embedded)})
        hash = (hash ^ part) * 0x9E3779B97F4A7C15ull;
    // The low bits of a product depend only on the low bits of its factors, so the upper half is
    // mixed in for tables that use the low bits.
    return size_t(hash ^ (hash >> 32));
}

// Fills key without adding anything to the cache. If either text has no number yet, no font with
// it was ever cached, so false already means a miss. A field that sets fonts apart has to be
// copied here, or fonts that differ only in it would share one entry.
bool FontManagerWx::findKey(const zarn::GaugeFont& font, CacheKey& key) const
{
    const auto face = cacheTexts_.find(font.faceName);
    const auto shown = cacheTexts_.find(font.embeddedDisplayName);
    if (face == cacheTexts_.end() || shown == cacheTexts_.end())
        return false;
    key.face = face->second;
    key.embeddedDisplayName = shown->second;
    key.style = font.style;
    key.freetypeFaceIndex = font.freetypeFaceIndex;
    key.size = font.size;
    key.offsetX = font.offsetX;
    key.offsetY = font.offsetY;
    key.cropX = font.cropX;
    key.cropY = font.cropY;
    key.embeddedRefIndex = font.embeddedRefIndex;
    key.grayThreshold = font.grayThreshold;
    key.useLogfont = font.useLogfont;
    key.useCleartype = font.useCleartype;
    key.embedded = font.embedded;
    return true;
}

// Gives both texts a number first, after which findKey cannot fail and its result needs no test.
FontManagerWx::CacheKey FontManagerWx::makeKey(const zarn::GaugeFont& font)
{
    // Numbers start at 1 and follow the order of arrival: the first font with two different texts
    // gets 1 and 2. A text already known keeps its number, because try_emplace leaves an existing
    // entry alone.
    for (const zarn::String* text : {&font.faceName, &font.embeddedDisplayName})
        cacheTexts_.try_emplace(*text, uint32_t(cacheTexts_.size() + 1));
    CacheKey key;
    findKey(font, key);
    return key;
}

FontManagerWx::Cached* FontManagerWx::findCached(const zarn::GaugeFont& font)
{
    CacheKey key;
    if (!findKey(font, key))
        return nullptr;
    const auto found = cacheIndex_.find(key);
    return found == cacheIndex_.end() ? nullptr : &found->second;
}

// Call only after findCached has missed: a second call for the same font would make a new entry
// and point the index at it.
FontManagerWx::Entry& FontManagerWx::addCached(const zarn::GaugeFont& font, DeviceFontPtr made)
{
    const CacheKey key = makeKey(font);
    cache_.push_front(Entry{font, std::move(made)});
    // The index stores the address of the entry, so cache_ must keep its elements in place as it
    // grows. Metrics start as null and are made on first request.
    cacheIndex_.insert_or_assign(key, Cached{&cache_.front(), nullptr});
    return cache_.front();
}

DeviceFontPtr FontManagerWx::makeFont(const zarn::GaugeFont& gaugeFont)
{
    auto made = std::make_shared<DeviceFont>();
    DeviceFont& font = *made;
    font.face = gaugeFont.embedded && !gaugeFont.embeddedDisplayName.empty() ? gaugeFont.embeddedDisplayName
                                                                              : gaugeFont.faceName;
    font.height = gaugeFont.size;
    font.weight = (gaugeFont.style & zarn::GaugeFont::kBold) != 0 ? 700 : 400;
    font.italic = (gaugeFont.style & zarn::GaugeFont::kItalic) != 0;
    font.underline = (gaugeFont.style & zarn::GaugeFont::kUnderline) != 0;
    // Embedded fonts never take this way, whatever their useLogfont says, and neither do faces on
    // the bypass list.
    font.fromLogFont = !gaugeFont.embedded && gaugeFont.useLogfont && !isLogFontBypassFace(font.face);
    if (font.fromLogFont) {
        // The name is cut to the longest one allowed on this way; the ClearType lookup below uses
        // the gauge font's own name, which is still whole.
        if (font.face.size() > DeviceFont::kMaxLogFontFace)
            font.face.resize(DeviceFont::kMaxLogFontFace);
        if (purpose_ == kPurposeDeviceFonts || gaugeFont.useCleartype)
            font.quality = isClearTypeFace(gaugeFont.faceName) ? DeviceFont::kQualityClearType
                                                               : DeviceFont::kQualityNonAntialiased;
        else
            font.quality = DeviceFont::kQualityClearType;
    }

    auto& spec = font.spec;
    // The size is the font's cell height, as the display's fonts are made.
    spec.cellHeight = true;
    spec.height = font.height;
    spec.width = font.height;
    spec.lineSpacing = font.height;
    spec.weight = font.weight;
    spec.italic = font.italic;
    spec.typeface = font.face;
    spec.hinting = true;
    // Non-antialiased fonts are FreeType's own one-bit glyphs.
    spec.glyphMode = font.quality == DeviceFont::kQualityNonAntialiased ? 0 : 4;
    // A face the system lacks is mapped to its default face, as the
    // system's font mapper does.
    if (!probe_.setFont(spec))
        spec.typeface.clear();
    return made;
}

// Returns the same shared font for equal requests. A font without a face name or with size 0 gives
// null and is not cached.
DeviceFontPtr FontManagerWx::font(const zarn::GaugeFont& font)
{
    if (font.faceName.empty() || font.size == 0)
        return nullptr;
    if (const Cached* cached = findCached(font))
        return cached->entry->font;
    return addCached(font, makeFont(font)).font;
}

// Unlike font, this throws for a font without a face name or with size 0, because nothing is
// cached for it and the second lookup misses too.
FontMetricsPtr FontManagerWx::metrics(const zarn::GaugeFont& gaugeFont)
{
    Cached* cached = findCached(gaugeFont);
    if (cached == nullptr) {
        // Called for its effect on the cache; the returned font is reached through the entry
        // below.
        font(gaugeFont);
        cached = findCached(gaugeFont);
        if (cached == nullptr)
            throw std::domain_error("FontManagerWx unexpected cache fail");
    }
    if (!cached->metrics) {
        // The entry itself stays in place while the metrics are made, so its key and font can be
        // handed over by reference to it.
        Entry& entry = *cached->entry;
        FontMetricsPtr made = std::make_shared<FontMetricsImplWxGdi>(entry.key, entry.font, *this);
        // Making them may ask the manager for more: the slot is found again.
        cached = findCached(gaugeFont);
        cached->metrics = std::move(made);
    }
    // The caller shares ownership, so the metrics outlive any later change to the slot.
    return cached->metrics;
}

// Gives the bytes of the embedded file that holds the face, together with the index of the face in
// it. Without a setup, or when the setup has no data for the font, the result is empty.
FontManagerWx::EmbeddedFile FontManagerWx::embeddedFile(const zarn::GaugeFont& font)
{
    if (setup_ == nullptr)
        return {};
    const std::string name = zarn::toUtf8(font.faceName);
    const EmbeddedFontData data = setup_->embeddedFontData(name, font.embeddedRefIndex);
    if (data.data == nullptr || data.size <= 0)
        return {};
    // The store's bytes live only as long as the font item does: keep a copy
    // that metrics objects share, renewed when the setup's bytes change.
    auto& held = embeddedFiles_[name];
    // The sizes are compared before the contents, so memcmp stays within both blocks. Unchanged
    // bytes keep the copy already shared; changed ones get a new vector, and holders of the old
    // one are not disturbed.
    if (!held || held->size() != size_t(data.size) || std::memcmp(held->data(), data.data, held->size()) != 0) {
        const auto* first = static_cast<const uint8_t*>(data.data);
        held = std::make_shared<const std::vector<uint8_t>>(first, first + data.size);
    }
    // The face index comes from the lookup just made, not from the kept copy, so it follows the
    // requested reference index even when the bytes are reused.
    return {held, data.faceIndex};
}
