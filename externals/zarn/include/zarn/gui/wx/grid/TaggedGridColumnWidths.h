#pragma once
// zarn::TaggedGridColumnWidths: a grid's column widths kept by the tag the
// model gives each column (the value of kAlignmentRole of the column's
// header index) rather than by position, so that widths survive columns
// being hidden, added or reordered between runs.

#include <map>
#include <memory>

#include "zarn/base/String.h"

namespace zarn {

class Archive;
class SettingsPropertyLambda;

namespace gui::wx {
class AbstractGrid;
}

class TaggedGridColumnWidths {
public:
    // The section names the setting and the generic model editor use.
    static constexpr const wchar_t* kSettingSection = L"tagged_cols";
    static constexpr const wchar_t* kEditorSection = L"tagged_gridcols";

    // A setting under key whose value is the archive text of the grid's
    // tagged widths; setting it restores them. The grid is watched.
    static std::shared_ptr<SettingsPropertyLambda> settings(const String& key, gui::wx::AbstractGrid& grid);

    // The column's tag, or -1 for a column without one.
    static int tagOf(const gui::wx::AbstractGrid& grid, int column);

    // Adds the widths of the grid's tagged columns (other entries stay).
    void collect(const gui::wx::AbstractGrid& grid);
    // Gives each tagged column the width kept for its tag.
    void apply(gui::wx::AbstractGrid& grid) const;
    // Reads (then applies) or writes the widths in a section of the archive.
    // Writing nothing writes no section.
    void serialize(const wchar_t* section, gui::wx::AbstractGrid& grid, Archive& archive);
    // The same with "total" and "w" as attributes of the section, the form
    // the generic model editor's state keeps; reading also makes "total" the
    // column axis's available extent.
    void serializeAttributes(const wchar_t* section, gui::wx::AbstractGrid& grid, Archive& archive);

    // The settings text of the grid's widths; empty when it cannot be made.
    static String settingsText(gui::wx::AbstractGrid& grid);
    // Restores widths from a settings text; a text that cannot be read
    // leaves the grid as it is.
    static void applySettingsText(gui::wx::AbstractGrid& grid, const String& text);

    const std::map<int, float>& widths() const noexcept { return widths_; }

private:
    void transfer(const wchar_t* section, gui::wx::AbstractGrid& grid, Archive& archive, bool attributes);

    std::map<int, float> widths_;
};

} // namespace zarn
