/*
 * Maps display type numbers to their names and file extensions, and builds or reads setup file
 * names from them. One constant table serves all lookups, by number, by name or by extension, each
 * a linear scan in which the first matching row wins. The extension builders go from a number to a
 * compound extension such as vx25.zvs, and displayTypeOfFile takes the way back from a path to a
 * number. Extensions are held without a dot; the filter functions add the "*." in front.
 */
#include "setup/document/SetupFileTypes.h"

#include <array>

#include "zarn/value/EnumNameMap.h"

namespace {

// Row order matters where a typeId stands twice: 8 has two rows, so a lookup by number gives the
// first, "OVK VX7", while the second is reached by its own name or extension. The table is a
// static that lives to the end of the program, so pointers to its rows stay valid.
const std::array<DisplayTypeRow, 22>& rows()
{
    static const std::array<DisplayTypeRow, 22> table{{
        {1, u"VX24", u"vx24"},       {2, u"VX25", u"vx25"},       {3, u"PQT4", u"pqt4"},
        {9, u"VX32", u"vx32"},       {4, u"VX34", u"vx34"},       {5, u"VX35", u"vx35"},
        {6, u"TWB8", u"twb8"},       {13, u"TWB8E", u"twb8e"},    {22, u"TWB700", u"twb700"},
        {24, u"TWB510", u"twb510"},  {10, u"QD10", u"qd10"},      {11, u"VX23", u"vx23"},
        {18, u"PQT35", u"pqt35"},    {19, u"PQT35_L", u"PQT35_L"}, {21, u"VX6-43", u"vx6-43"},
        {20, u"ZCW-43", u"zcw43"},   {12, u"HMR1", u"hmr1"},      {16, u"HMR2", u"hmr2"},
        {15, u"HKMR1", u"hkmr1"},    {17, u"HKMR4", u"hkmr4"},    {8, u"OVK VX7", u"ovkvx7"},
        {8, u"TESSALY", u"rz5cf"},
    }};
    return table;
}

// Trimmed of white space at both ends, after cutting at a NUL.
zarn::String trimmedName(const zarn::String& text)
{
    const auto nul = text.find(u'\0');
    if (nul == std::u16string::npos)
        return zarn::trim(text);
    return zarn::trim(zarn::String(std::u16string_view(text).substr(0, nul)));
}

// Type 2 with base zvs gives "vx25.zvs"; a type that is not in the table, such as 31, gives the
// bare "zvs".
zarn::String extensionWithBase(uint16_t displayType, const char16_t* base)
{
    const DisplayTypeRow* row = findDisplayTypeExtension(displayType);
    // The second test keeps a row whose extension is the base itself from giving a doubled one
    // such as "zvs.zvs".
    if (row != nullptr && row->extension != base)
        return row->extension + u"." + base;
    return base;
}

bool endsWithNoCase(const std::u16string& text, std::u16string_view suffix)
{
    // The size test comes first: with a text shorter than the suffix the subtraction in substr
    // would wrap round.
    return text.size() >= suffix.size() &&
           zarn::compareNamesNoCase(std::u16string_view(text).substr(text.size() - suffix.size()), suffix) == 0;
}

// The extension of the last path component, without its dot; empty when none.
std::u16string extensionOf(std::u16string_view path)
{
    const auto slash = path.find_last_of(u"/\\");
    const std::u16string_view name = slash == std::u16string_view::npos ? path : path.substr(slash + 1);
    const auto dot = name.rfind(u'.');
    // A name that starts with its only dot counts as having no extension: ".zvs" gives an empty
    // text, "pit.vx25" gives "vx25".
    if (dot == std::u16string_view::npos || dot == 0)
        return {};
    return std::u16string(name.substr(dot + 1));
}

// With the suffix stripped, the extension of what remains; empty when the
// path does not end with the suffix.
std::u16string innerExtension(const std::u16string& path, std::u16string_view suffix)
{
    if (!endsWithNoCase(path, suffix))
        return {};
    // "pit.vx25.zvs" is cut to "pit.vx25" and gives "vx25"; "pit.zvs" is cut to "pit" and gives an
    // empty text.
    return extensionOf(std::u16string_view(path).substr(0, path.size() - suffix.size()));
}

} // namespace

std::span<const DisplayTypeRow> displayTypeTable()
{
    return rows();
}

const DisplayTypeRow* findDisplayTypeExtension(uint16_t typeId)
{
    for (const DisplayTypeRow& row : rows())
        if (row.typeId == typeId)
            return &row;
    return nullptr;
}

const DisplayTypeRow* findDisplayTypeByName(const zarn::String& text)
{
    // Both sides are trimmed and compared without regard to case, so " vx24 " finds type 1.
    const zarn::String wanted = trimmedName(text);
    for (const DisplayTypeRow& row : rows()) {
        const zarn::String name = trimmedName(row.name);
        if (name.size() == wanted.size() && zarn::compareNamesNoCase(name, wanted) == 0)
            return &row;
    }
    return nullptr;
}

const DisplayTypeRow* findDisplayTypeByExtension(const zarn::String& text)
{
    const zarn::String lower = zarn::toLower(text);
    for (const DisplayTypeRow& row : rows())
        if (row.extension == lower)
            return &row;
    return nullptr;
}

zarn::String setupPackageExtension() { return u"zvsp"; }
zarn::String screenFileExtension() { return u"zvsscreen"; }
zarn::String dbcFilePattern() { return u"*.dbc"; }
zarn::String loggerSetupExtension() { return u"stu"; }
zarn::String rawSetupExtension() { return u"rawsetup"; }
uint16_t defaultDisplayFamily() { return 31; }

zarn::String setupExtensionFor(uint16_t displayType)
{
    // These four types take hmr as their base, so 12 gives "hmr1.hmr" where 1 gives "vx24.zvs".
    // Packages make no such difference: 12 gives "hmr1.zvsp".
    const bool hmr = displayType == 12 || displayType == 15 || displayType == 16 || displayType == 17;
    return extensionWithBase(displayType, hmr ? u"hmr" : u"zvs");
}

zarn::String setupFilterFor(uint16_t displayType)
{
    return u"*." + setupExtensionFor(displayType);
}

zarn::String setupPackageExtensionFor(uint16_t displayType)
{
    return extensionWithBase(displayType, u"zvsp");
}

zarn::String setupPackageFilterFor(uint16_t displayType)
{
    return u"*." + setupPackageExtensionFor(displayType);
}

zarn::String allSetupsFilter()
{
    return zarn::String(u"*.zvs;*.vx32;*.vx34;*.vx35;*.vx24;*.vx25;*.pqt4;*.vxe;*.twb8;*.ovkvx7") + u";" +
           u"*.hmr;*.hmr1;*.hmr2;*.hkmr1" + u";*." + setupPackageExtension();
}

zarn::String allSetupsAndRawFilter()
{
    return allSetupsFilter() + u";*.bin;*.rawsetup";
}

// The inner extension is tried before the outer one: "pit.vx25.zvs" gives 2, and "pit.vx24" falls
// through to its own extension and gives 1. "pit.zvs" ends at "zvs", which no row has, and gives
// 0. No row uses 0 as its typeId, so 0 can only mean unknown.
uint16_t displayTypeOfFile(const zarn::String& path)
{
    std::u16string extension = innerExtension(path, u".hmr");
    if (extension.empty())
        extension = innerExtension(path, u".zvs");
    if (extension.empty())
        extension = extensionOf(path);
    const DisplayTypeRow* row = findDisplayTypeByExtension(zarn::String(extension));
    return row != nullptr ? row->typeId : 0;
}

const std::vector<uint16_t>& offeredDisplayTypes(bool helpGenerationMode)
{
    static const std::vector<uint16_t> all{4, 3, 9, 18, 19, 21, 20, 12, 16, 15, 17, 13, 22, 24};
    // Takes the first seven entries, 4 to 20 in the order written, so reordering the list above
    // changes this one too, and it must keep at least seven entries.
    static const std::vector<uint16_t> standard(all.begin(), all.begin() + 7);
    return helpGenerationMode ? standard : all;
}
