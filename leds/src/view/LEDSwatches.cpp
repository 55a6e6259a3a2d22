/*
 * Turns the entries of an LED colour list into gradient swatches and builds the combo that picks
 * from them. paintSwatch fills a gradient from an entry's stops, for the combo's renderer as well
 * as for the swatch painter, which also writes the entry's name over it in a colour chosen by
 * swatchText. installLEDModelEditors sets the colour editor that buildColourPropertyEditor later
 * fetches and calls with a request.
 */
#include "leds/view/LEDSwatches.h"

#include <leds/model/LEDModel.h>
#include <leds/view/LEDStatesPicker.h>

#include "zarn/gui/wx/combo/ModelComboBox.h"
#include "zarn/gui/wx/support/MultipleValuesHint.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/grid/IGridCellRenderer.h"
#include "zarn/property/PropertyBase2.h"
#include "zarn/property/PropertyEditorRegistry.h"
#include "zarn/property/UndoPropertyPolicy.h"
#include "zarn/text/ColourText.h"

#include <wx/dc.h>

#include <algorithm>
#include <vector>

namespace leds {

namespace {

zarn::gui::wx::SmartColour colourOf(uint32_t argb)
{
    zarn::Rgba rgba;
    rgba.alpha = static_cast<uint8_t>(argb >> 24);
    rgba.red = static_cast<uint8_t>(argb >> 16);
    rgba.green = static_cast<uint8_t>(argb >> 8);
    rgba.blue = static_cast<uint8_t>(argb);
    return zarn::gui::wx::SmartColour(rgba);
}

// Weighted brightness from 0 to 255; alpha plays no part. Pure green gives 149 and counts as
// light, pure red 76 and pure blue 29 count as dark.
bool isDark(const zarn::Rgba& colour)
{
    return (299 * colour.red + 587 * colour.green + 114 * colour.blue) / 1000 < 128;
}

wxColour toWxColour(const zarn::Rgba& colour)
{
    return wxColour(colour.red, colour.green, colour.blue);
}

// The LED colour properties of forms and pattern cells: the same colour combo.
using LEDColourProperty = zarn::PropertyBase2<zarn::IntToType<1>, uint16_t, zarn::UndoPropertyPolicy<LEDColourPropertyPolicy>>;

// The cast relies on the editor being registered for this very property type. Null means that no
// editor can be made: no colour editor is set, the list is missing or the property has expired.
wxWindow* buildColourPropertyEditor(zarn::Model*, zarn::Property& property, wxWindow* parent, long style)
{
    auto& typed = static_cast<LEDColourProperty&>(property);
    const LEDColourEditor& make = ledColourEditor();
    const std::shared_ptr<const LEDColourModel>& colours = typed.policy().colours;
    if (!make || !colours || typed.isExpired())
        return nullptr;
    LEDColourEditorRequest request;
    request.parent = parent;
    // The combo only reads the list.
    request.colours = std::const_pointer_cast<LEDColourModel>(colours);
    request.mixed = !typed.hasSingleValue();
    // Several differing values have no common row, so -1 is passed and the combo shows its hint
    // instead of an entry.
    request.current = request.mixed ? -1 : colours->rowOf(typed.value()).row();
    request.style = style;
    // The callback may run after the property is gone, so it holds a guarded pointer and checks it
    // on each pick. It writes the entry's value, not its row number.
    request.picked = [owner = zarn::GuardedPtr<zarn::Property>(&property), colours](int row) {
        if (owner && !owner->isExpired() && row >= 0 && row < colours->rowCount(zarn::ModelIndex::invalid()))
            owner->setVariant(zarn::Variant(static_cast<unsigned int>(colours->item(row).value)));
    };
    return make(request);
}

} // namespace

SwatchText swatchText(const zarn::gui::wx::Gradient& gradient, double from, double to)
{
    constexpr zarn::Rgba kLight{255, 255, 255, 255};
    constexpr zarn::Rgba kDark{0, 0, 0, 255};
    from = std::clamp(from, 0.0, 1.0);
    // The start is clamped first because it is the lower bound here, and std::clamp needs a lower
    // bound no greater than the upper.
    to = std::clamp(to, from, 1.0);
    // Sampled under the whole text, so that a multi-colour swatch shows where it turns.
    constexpr int kSamples = 9;
    int dark = 0;
    // Nine samples make eight steps, so both ends are included: from 0.2 to 0.6 the samples lie
    // 0.05 apart. A single one that differs from the rest is enough for the outline.
    for (int i = 0; i < kSamples; ++i)
        if (isDark(gradient.colourAt(from + (to - from) * i / (kSamples - 1))))
            ++dark;
    SwatchText result;
    if (dark == kSamples) {
        result.text = kLight;
    } else if (dark == 0) {
        result.text = kDark;
    } else {
        result.text = kLight;
        result.outlined = true;
        result.outline = kDark;
    }
    return result;
}

// The first and last stop become the ends of the gradient, and the ones between are added at their
// own positions. With fewer than two stops the gradient is left untouched and the result is false.
bool paintSwatch(const LEDColourModel& colours, int row, zarn::gui::wx::Gradient& gradient)
{
    std::vector<LEDSwatchStop> stops;
    if (!colours.swatchOf(row, stops) || stops.size() < 2)
        return false;
    gradient.setTwoColours(colourOf(stops.front().argb), colourOf(stops.back().argb), stops.front().bias);
    for (size_t i = 1; i + 1 < stops.size(); ++i)
        gradient.addStop(zarn::gui::wx::Gradient::Entry(colourOf(stops[i].argb), stops[i].bias), stops[i].position);
    return true;
}

// The row being drawn is taken as the row of the colour list, so the renderer fits only views that
// show this list row by row. The lambda shares ownership of the list.
zarn::RCPtr<zarn::gui::wx::GradientGridCellRenderer> colourRenderer(std::shared_ptr<const LEDColourModel> colours)
{
    return zarn::RCPtr<zarn::gui::wx::GradientGridCellRenderer>(new zarn::gui::wx::GradientGridCellRenderer(
        [colours = std::move(colours)](const zarn::gui::wx::GridCellRenderInfo& info, zarn::gui::wx::Gradient& gradient,
                                       bool* show) {
            const bool painted = paintSwatch(*colours, info.row, gradient);
            if (show != nullptr)
                *show = painted;
        }));
}

void installLEDModelEditors()
{
    // The rule conditions' pattern picker is installed with the LED bar's editors.
    installLEDStatesPicker();
    zarn::registerPropertyEditor(typeid(LEDColourProperty), &buildColourPropertyEditor);
    setLEDColourEditor([](const LEDColourEditorRequest& request) -> wxWindow* {
        if (!request.colours)
            return nullptr;
        auto* combo = new zarn::gui::wx::ModelComboBox(request.parent, request.style | wxCB_READONLY);
        // The renderer keeps the list alive as long as the combo draws with it.
        combo->setModel(request.colours.get());
        combo->setCellRenderer(zarn::RCPtr<zarn::gui::wx::GridCellRenderer>(colourRenderer(request.colours)));
        // Shown before anyone listens: opening the editor writes nothing.
        if (request.current >= 0)
            combo->setCurrentIndex(request.colours->index(request.current, 0, zarn::ModelIndex::invalid()));
        else if (request.mixed)
            combo->SetHint(zarn::gui::wx::toWx(zarn::gui::wx::multipleValuesText()));
        if (request.picked)
            combo->currentChanged().connect([picked = request.picked](zarn::ModelIndex index) {
                if (index.isValid())
                    picked(index.row());
            });
        return combo;
    });
    setLEDSwatchPainter([](const LEDColourModel& colours, int row, zarn::FieldTraitsDrawParams& params) {
        zarn::gui::wx::GridCellRenderInfo* info = params.info;
        zarn::gui::wx::Gradient gradient;
        if (info == nullptr || info->dc == nullptr || !paintSwatch(colours, row, gradient))
            return false;
        wxRect swatch = info->rect;
        swatch.Deflate(2);
        zarn::gui::wx::Gradient::drawGradientSwatch(*info->dc, swatch, gradient, info->text);
        // The name over the swatch, where the column puts its text.
        const wxString text = zarn::gui::wx::toWx(
            params.model != nullptr ? params.model->text(params.index, zarn::kDisplayRole) : info->cellText);
        const wxSize extent = info->dc->GetTextExtent(text);
        const int alignment = info->grid != nullptr ? info->grid->columnAlignment(info->column) : 0;
        int x = swatch.x + 2;
        if (alignment == zarn::gui::wx::kAlignCentre)
            x = swatch.x + (swatch.width - extent.x) / 2;
        else if (alignment == zarn::gui::wx::kAlignEnd)
            x = swatch.GetRight() - 2 - extent.x;
        const int y = swatch.y + (swatch.height - extent.y) / 2;
        // The colours under the text decide how it stays readable: "OFF" on
        // black in white, the red to blue channel swatch outlined.
        const double width = std::max(1, swatch.width);
        // Positions become fractions of the swatch: a centred text of 40 in a swatch of 100 spans
        // 0.3 to 0.7. A text of 120 gives -0.1 to 1.1, which swatchText clamps to the whole
        // swatch.
        const SwatchText how = swatchText(gradient, (x - swatch.x) / width, (x + extent.x - swatch.x) / width);
        // Eight copies, each one pixel off in another direction, form the outline; the text itself
        // has to come after them to lie on top.
        if (how.outlined) {
            info->dc->SetTextForeground(toWxColour(how.outline));
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -1; dy <= 1; ++dy)
                    if (dx != 0 || dy != 0)
                        info->dc->DrawText(text, x + dx, y + dy);
        }
        info->dc->SetTextForeground(toWxColour(how.text));
        info->dc->DrawText(text, x, y);
        return true;
    });
}

} // namespace leds
