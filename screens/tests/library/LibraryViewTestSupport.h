#pragma once
// What the library view tests share: the program's library colours, filed as
// the application's theme files them, and a grid host for drawing one cell.

#include <memory>

#include "vantic/resources/FileResources.h"
#include "vantic/resources/iconResources.h"
#include "zarn/gui/wx/core/ColourGroup.h"
#include "zarn/gui/wx/core/ColourSource.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/grid/IGridCellRenderer.h"
#include "zarn/model/Model.h"
#include "zarn/resource/AppObject.h"

namespace librarytest {

struct PreferenceColour {
    const char16_t* name;
    zarn::Rgba light;
    zarn::Rgba dark;
};

inline constexpr PreferenceColour kLibraryColours[] = {
    {u"ScreenLibraryBackground", {0xE8, 0xE8, 0xE8, 255}, {0x1E, 0x1E, 0x1E, 255}},
    {u"ScreenLibraryTile", {0xFF, 0xFF, 0xFF, 255}, {0x25, 0x25, 0x26, 255}},
    {u"ScreenLibraryThumbnail", {0xE3, 0xE3, 0xE3, 255}, {0x2D, 0x2D, 0x30, 255}},
    {u"ScreenLibraryThumbnailText", {0x00, 0x00, 0x00, 255}, {0xE0, 0xE0, 0xE0, 255}},
    {u"ScreenLibraryTileHeading", {0x00, 0x33, 0x99, 255}, {0xFF, 0xCC, 0x66, 255}},
    {u"ScreenLibraryTileHighlight", {0xA8, 0xC9, 0xE0, 255}, {0x00, 0x4C, 0x7F, 255}},
};

// Files (or refiles) the "Preferences/..." colours of the library views.
inline void fileLibraryColours(bool dark)
{
    namespace gw = zarn::gui::wx;
    auto& group = gw::ColourGroupPreferences::instance();
    for (const PreferenceColour& row : kLibraryColours) {
        const zarn::String name(row.name);
        auto* existing = dynamic_cast<gw::ColourSourcePreference*>(gw::findByName(group, name));
        if (existing == nullptr) {
            auto made = std::make_unique<gw::ColourSourcePreference>(name, nullptr);
            existing = made.get();
            group.add(std::move(made));
        }
        existing->colour().setFixedValue(dark ? row.dark : row.light);
    }
}

// Files the program's icons with the running application: the tiles' markers.
inline size_t fileProgramIcons()
{
    return vantic::resources::fileResources(zarn::getResourceProvider(), {vantic::resources::iconResources()});
}

// A grid of one model as its renderers see it.
class ModelCellHost : public zarn::gui::wx::IGridCellHost {
public:
    explicit ModelCellHost(zarn::Model& model) : model_(model) {}
    zarn::String cellText(int, int) const override { return {}; }
    void cellColours(const zarn::gui::wx::GridCellRenderInfo&, wxColour&, wxColour&) const override {}
    int columnAlignment(int) const override { return 0; }
    int verticalAlignment() const override { return 0; }
    bool ellipsize() const override { return true; }
    zarn::Model* cellModel() const override { return &model_; }

private:
    zarn::Model& model_;
};

} // namespace librarytest
