#include "zarn/gui/wx/grid/GridColumnsSetting.h"

#include <locale>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/grid/AbstractGrid.h"
#include "zarn/io/Archive.h"
#include "zarn/settings/SettingsProperty.h"
#include "zarn/value/ArchiveXmlDoc.h"

namespace zarn::gui::wx {

namespace {

constexpr const wchar_t* kSection = L"cols";

// As a default output stream writes a double (six significant digits).
String doubleText(double value)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << value;
    return String(out.str());
}

// The pieces of a ";" list as numbers; empty pieces are dropped. Throws
// BadStringConversion for a piece that is not a number.
std::vector<double> parseList(const String& text)
{
    std::vector<String> pieces;
    splitString(pieces, text, u';', false);
    std::vector<double> values;
    values.reserve(pieces.size());
    for (const String& piece : pieces)
        values.push_back(piece.toDouble());
    return values;
}

} // namespace

void serializeGridColumns(const wchar_t* section, AbstractGrid& grid, Archive& archive, int scalePercent)
{
    ArchiveElementScope scope(archive, section);
    if (!scope)
        return;
    const int scale = scalePercent >= 0 ? scalePercent : dpiPercent(&grid);
    gui::GridAxis& axis = grid.columnAxis();
    int total = axis.totalSize();
    double totalDp = unscalePercent(total, scale);
    String widths;
    String widthsDp;
    const int count = axis.count();
    if (!archive.isReading()) {
        std::vector<String> pixels;
        std::vector<String> dips;
        for (int i = 0; i < count; ++i) {
            const float size = axis.itemSize(i);
            pixels.push_back(String::number(size));
            dips.push_back(doubleText(unscalePercent(size, scale)));
        }
        widths = String::join(pixels, u";");
        widthsDp = String::join(dips, u";");
        String totalDpText = doubleText(totalDp);
        serializeAttribute(archive, L"total", total);
        serializeAttribute(archive, L"total_dp", totalDpText);
        serializeAttribute(archive, L"widths", widths);
        serializeAttribute(archive, L"widths_dp", widthsDp);
        return;
    }
    String totalDpText;
    serializeAttribute(archive, L"total", total);
    serializeAttribute(archive, L"total_dp", totalDpText);
    serializeAttribute(archive, L"widths", widths);
    serializeAttribute(archive, L"widths_dp", widthsDp);
    // Six digits, as a stream writes them; a text that is no number throws.
    if (!totalDpText.empty())
        totalDp = totalDpText.toDouble();
    // Everything is parsed before anything is applied.
    const std::vector<double> dips = parseList(widthsDp);
    std::vector<float> sizes;
    if (!dips.empty()) {
        axis.setAvailableExtent(static_cast<int>(scaleDouble(totalDp, scale)));
        for (double dip : dips)
            sizes.push_back(static_cast<float>(scaleDouble(dip, scale)));
    } else {
        // Older texts have pixel widths only.
        axis.setAvailableExtent(total);
        for (double pixel : parseList(widths))
            sizes.push_back(static_cast<float>(pixel));
    }
    for (int i = 0; i < static_cast<int>(sizes.size()); ++i) {
        // Stored widths win over a column that the user may not resize.
        const bool resizable = axis.isResizable(i);
        axis.setResizable(i, true);
        axis.setItemSize(i, sizes[static_cast<std::size_t>(i)]);
        axis.setResizable(i, resizable);
    }
    grid.relayout();
}

String gridColumnsToText(AbstractGrid& grid)
{
    ArchiveXmlDoc archive(archiveflags::kWrite);
    try {
        serializeGridColumns(kSection, grid, archive);
    } catch (const std::runtime_error&) {
        // What was built so far.
    }
    try {
        return archive.toString();
    } catch (const std::runtime_error&) {
        return String();
    }
}

void applyGridColumnsText(AbstractGrid& grid, const String& text)
{
    try {
        ArchiveXmlDoc archive(archiveflags::kRead);
        archive.parse(toUtf8(text));
        serializeGridColumns(kSection, grid, archive);
    } catch (const std::runtime_error&) {
        // A damaged setting keeps the widths the grid has.
    }
}

std::shared_ptr<SettingsPropertyLambda> GridColumnsSetting(AbstractGrid* grid, const String& key)
{
    return std::make_shared<SettingsPropertyLambda>(
        key, [grid] { return Variant(gridColumnsToText(*grid)); },
        [grid](const Variant& value) { applyGridColumnsText(*grid, value.toString()); });
}

} // namespace zarn::gui::wx
