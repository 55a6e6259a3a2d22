/*
 * Lets the property behind a value cell paint itself, in bold when its value is not the default.
 * The property is found through the grid's proxy models and is given a painter that leads back to
 * drawDefault, so it can ask for the standard look. Cells without a property get that look
 * directly.
 */
#include "zarn/gui/wx/properties/PropertyGridCellRenderer.h"

#include <wx/dc.h>

#include "zarn/model/Model.h"
#include "zarn/property/Property.h"
#include "zarn/property/PropertyModel.h"

namespace zarn {

namespace {

// The property of a value cell, looked up through the grid's proxies.
Property* propertyGridCellProperty(const gui::wx::GridCellRenderInfo& info)
{
    if (info.grid == nullptr || info.column != 1)
        return nullptr;
    Model* model = info.grid->cellModel();
    if (model == nullptr)
        return nullptr;
    const ModelIndex index = info.grid->cellIndex(info.row, info.column);
    // The cast gives null when the model underneath is not a PropertyModel, and the cell is then
    // drawn the standard way.
    auto* properties = dynamic_cast<PropertyModel*>(model->baseModel(index));
    return properties == nullptr ? nullptr : properties->propertyAt(model->mapToBase(index));
}

// Holds plain references, so it must not outlive the draw call that made it.
class PropertyGridCellPainter : public PropertyCellPainter {
public:
    PropertyGridCellPainter(PropertyGridCellRenderer& renderer, gui::wx::GridCellRenderInfo& info)
        : renderer_(renderer), info_(info)
    {
    }
    void drawDefault() override { renderer_.drawDefault(info_); }

private:
    PropertyGridCellRenderer& renderer_;
    gui::wx::GridCellRenderInfo& info_;
};

} // namespace

void PropertyGridCellRenderer::draw(gui::wx::GridCellRenderInfo& info)
{
    Property* property = propertyGridCellProperty(info);
    if (property == nullptr || info.dc == nullptr) {
        drawDefault(info);
        return;
    }
    PropertyGridCellPainter painter(*this, info);
    if (property->isDefault()) {
        property->render(painter);
        return;
    }
    gui::wx::ScopedFontRestorer restore(*info.dc);
    // The cell may carry no font of its own; the bold one is then derived from the font set on the
    // device context.
    const wxFont normal = info.font.IsOk() ? info.font : info.dc->GetFont();
    wxFont heavy = normal;
    heavy.SetNumericWeight(wxFONTWEIGHT_BOLD);
    const wxFont kept = info.font;
    // The font is set in both places, so that drawing through info and drawing straight on the
    // context are both bold. The restorer resets the context; info.font is put back by hand below.
    info.font = heavy;
    info.dc->SetFont(heavy);
    property->render(painter);
    info.font = kept;
}

void PropertyGridCellRenderer::drawDefault(gui::wx::GridCellRenderInfo& info)
{
    prepare(info);
    drawParts(info, gui::wx::kPartMargins | gui::wx::kPartDecoration | gui::wx::kPartText);
}

} // namespace zarn
