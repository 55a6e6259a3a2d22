#include "zarn/gui/wx/grid/TaggedGridColumnWidths.h"

#include <charconv>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "zarn/gui/wx/grid/AbstractGrid.h"
#include "zarn/io/Archive.h"
#include "zarn/model/Model.h"
#include "zarn/settings/SettingsProperty.h"
#include "zarn/value/ArchiveXmlDoc.h"

namespace zarn {

namespace {

// "tag:width" entries joined by ",", in tag order; widths in the general
// form with six significant digits (120, 80.5).
std::string joinWidths(const std::map<int, float>& widths)
{
    std::ostringstream out;
    bool first = true;
    for (const auto& [tag, width] : widths) {
        if (!first)
            out << ',';
        first = false;
        out << tag << ':' << width;
    }
    return out.str();
}

bool parseInt(std::string_view text, int& value)
{
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

bool parseFloat(std::string_view text, float& value)
{
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

} // namespace

int TaggedGridColumnWidths::tagOf(const gui::wx::AbstractGrid& grid, int column)
{
    const Model* model = grid.model();
    if (model == nullptr)
        return -1;
    const Variant value = model->columnHeaderValue(ModelIndex(-1, column), kAlignmentRole);
    if (value.isNull() || value.isEmpty())
        return -1;
    bool ok = false;
    const int tag = value.toInt(&ok);
    return ok && tag >= 0 ? tag : -1;
}

void TaggedGridColumnWidths::collect(const gui::wx::AbstractGrid& grid)
{
    const gui::GridAxis& axis = grid.columnAxis();
    for (int i = 0; i < axis.count(); ++i) {
        const int tag = tagOf(grid, i);
        if (tag >= 0)
            widths_[tag] = axis.itemSize(i);
    }
}

void TaggedGridColumnWidths::apply(gui::wx::AbstractGrid& grid) const
{
    const int columns = grid.columnAxis().count();
    for (int i = 0; i < columns; ++i) {
        const int tag = tagOf(grid, i);
        if (tag < 0)
            continue;
        if (const auto found = widths_.find(tag); found != widths_.end())
            grid.setColWidth(i, found->second);
    }
}

void TaggedGridColumnWidths::serialize(const wchar_t* section, gui::wx::AbstractGrid& grid, Archive& archive)
{
    transfer(section, grid, archive, false);
}

void TaggedGridColumnWidths::serializeAttributes(const wchar_t* section, gui::wx::AbstractGrid& grid,
                                                 Archive& archive)
{
    transfer(section, grid, archive, true);
}

void TaggedGridColumnWidths::transfer(const wchar_t* section, gui::wx::AbstractGrid& grid, Archive& archive,
                                      bool attributes)
{
    if (!archive.isReading() && widths_.empty())
        return;
    ArchiveElementScope scope(archive, section);
    if (!scope)
        return;
    auto value = [&](const wchar_t* name, auto& target) {
        if (attributes)
            serializeAttribute(archive, name, target);
        else
            serializeElement(archive, name, target);
    };
    int total = grid.columnAxis().totalSize();
    std::string list;
    if (archive.isReading()) {
        value(L"total", total);
        value(L"w", list);
        std::string_view rest(list);
        while (!rest.empty()) {
            const std::size_t comma = rest.find(',');
            const std::string_view entry = rest.substr(0, comma);
            rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
            const std::size_t colon = entry.find(':');
            if (colon == std::string_view::npos)
                continue;
            int tag = 0;
            float width = 0;
            if (parseInt(entry.substr(0, colon), tag) && parseFloat(entry.substr(colon + 1), width))
                widths_[tag] = width;
        }
        if (attributes)
            grid.columnAxis().setAvailableExtent(total);
        apply(grid);
    } else {
        list = joinWidths(widths_);
        value(L"total", total);
        value(L"w", list);
    }
}

String TaggedGridColumnWidths::settingsText(gui::wx::AbstractGrid& grid)
{
    try {
        ArchiveXmlDoc archive(archiveflags::kWrite);
        TaggedGridColumnWidths widths;
        widths.collect(grid);
        widths.serialize(kSettingSection, grid, archive);
        return archive.toString();
    } catch (const std::runtime_error&) {
        return String();
    }
}

void TaggedGridColumnWidths::applySettingsText(gui::wx::AbstractGrid& grid, const String& text)
{
    try {
        ArchiveXmlDoc archive(archiveflags::kRead);
        archive.parse(toUtf8(text));
        TaggedGridColumnWidths widths;
        widths.serialize(kSettingSection, grid, archive);
    } catch (const std::runtime_error&) {
        // A damaged setting keeps the widths the grid has.
    }
}

std::shared_ptr<SettingsPropertyLambda> TaggedGridColumnWidths::settings(const String& key, gui::wx::AbstractGrid& grid)
{
    GuardedPtr<gui::wx::AbstractGrid> watched(&grid);
    return std::make_shared<SettingsPropertyLambda>(
        key, [watched] { return watched ? Variant(settingsText(*watched.get())) : Variant(String()); },
        [watched](const Variant& value) {
            if (watched)
                applySettingsText(*watched.get(), value.toString());
        });
}

} // namespace zarn
