#include "devices/gui/DeviceRowRenderer.h"

#include <algorithm>

#include <wx/dcmemory.h>
#include <wx/settings.h>

#include "devices/drivers/DriverFactory.h"
#include "devices/factories/NoDriverFactory.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/icons/Icon.h"
#include "zarn/gui/wx/icons/ThemedResource.h"
#include "zarn/resource/AppObject.h"

namespace Display {

namespace gw = zarn::gui::wx;

namespace {

int& deviceRowLayoutCount()
{
    static int count = 0;
    return count;
}

// Without the program's resources (some tests) a row has no picture.
wxBitmap deviceRowIcon(const DriverFactory& factory, wxWindow* window)
{
    if (zarn::AppObject::instance() == nullptr)
        return {};
    zarn::String name;
    try {
        name = factory.icon();
    } catch (const zarn::Exception&) {
        return {};
    }
    return gw::iconBitmap(gw::Icon(zarn::findThemedResource(name).source(), name), window);
}

bool deviceRowIsDark(const wxColour& colour)
{
    return colour.Red() * 299 + colour.Green() * 587 + colour.Blue() * 114 < 128000;
}

} // namespace

DeviceRowRenderer::DeviceRowRenderer(DeviceModel* model) : ModelTraitsRenderer<DeviceModel>(model) {}

int DeviceRowRenderer::scaleOf(const wxWindow* window)
{
    const int dpi = window != nullptr ? window->GetDPI().y : wxGetDisplayPPI().y;
    return (dpi > 0 ? dpi : 96) * 100 / 96;
}

int DeviceRowRenderer::layoutComputations() { return deviceRowLayoutCount(); }

const DeviceRowRenderer::Layout& DeviceRowRenderer::layoutFor(wxWindow* window)
{
    static Layout layout;
    const int scale = scaleOf(window);
    if (layout.scale == scale && layout.rowHeight > 0)
        return layout;
    ++deviceRowLayoutCount();
    layout.scale = scale;
    // The placeholder stands for every row: all icons share its size.
    const NoDriverFactory sample;
    const wxBitmap icon = deviceRowIcon(sample, window);
    layout.iconSize = icon.IsOk() ? wxSize(icon.GetLogicalWidth(), icon.GetLogicalHeight()) : wxSize(0, 0);
    layout.descriptionFont = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    layout.nameFont = layout.descriptionFont;
    layout.nameFont.SetWeight(wxFONTWEIGHT_BOLD);
    layout.nameFont.SetPointSize(static_cast<int>(layout.descriptionFont.GetPointSize() * 1.2));
    wxMemoryDC dc;
    dc.SetFont(layout.nameFont);
    const int name = dc.GetCharHeight();
    dc.SetFont(layout.descriptionFont);
    const int description = dc.GetCharHeight();
    const int gap = description / 5;
    const int block = name + gap + description;
    layout.rowHeight = std::max(static_cast<int>(layout.iconSize.y * 1.2), static_cast<int>(block * 1.4));
    const int side = layout.rowHeight;
    layout.iconPosition = wxPoint((side - layout.iconSize.x) / 2, (side - layout.iconSize.y) / 2);
    const int top = (layout.rowHeight - block) / 2;
    layout.namePosition = wxPoint(side + top, top);
    layout.descriptionPosition = wxPoint(side + top, top + name + gap);
    return layout;
}

int DeviceRowRenderer::rowWidth(wxWindow* window, const DriverFactory& factory)
{
    const Layout& layout = layoutFor(window);
    wxMemoryDC dc;
    dc.SetFont(layout.nameFont);
    const int name = dc.GetTextExtent(gw::toWx(factory.name())).x;
    dc.SetFont(layout.descriptionFont);
    const int description = dc.GetTextExtent(gw::toWx(factory.description())).x;
    // The text block keeps the same margin on its right as above it.
    const int margin = layout.namePosition.y;
    return std::max(layout.namePosition.x + name, layout.descriptionPosition.x + description) + margin;
}

int DeviceRowRenderer::bestHeight(wxWindow* window, int, int) { return layoutFor(window).rowHeight; }

wxColour DeviceRowRenderer::iconCellColour(const wxColour& background)
{
    const int target = deviceRowIsDark(background) ? 255 : 0;
    const auto blend = [target](unsigned char c) {
        return static_cast<unsigned char>(c + (target - c) * 3 / 100);
    };
    return wxColour(blend(background.Red()), blend(background.Green()), blend(background.Blue()));
}

void DeviceRowRenderer::draw(gw::GridCellRenderInfo& info)
{
    prepare(info);
    if (info.dc == nullptr)
        return;
    std::shared_ptr<DriverFactory> factory;
    if (model.isValid()) {
        // A row that went away while painting draws as an empty cell.
        try {
            const Cell cell = reach(info);
            if (cell.found)
                factory = model->factoryAt(cell.index.row());
        } catch (const std::exception&) {
            factory.reset();
        }
    }
    const Layout& layout = layoutFor(info.window);
    wxColour background = info.window != nullptr ? info.window->GetBackgroundColour()
                                                 : wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOX);
    wxColour text = info.window != nullptr ? info.window->GetForegroundColour()
                                           : wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOXTEXT);
    const wxColour cellColour = iconCellColour(background);
    if (factory && !factory->isValid())
        text = wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT);
    if (info.selected()) {
        background = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
        text = deviceRowIsDark(background) ? *wxWHITE : *wxBLACK;
    }
    wxDC& dc = *info.dc;
    const wxRect& cell = info.cellRect;
    const int side = std::min(layout.rowHeight, cell.height);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(cellColour));
    dc.DrawRectangle(cell.x, cell.y, side, cell.height);
    dc.SetBrush(wxBrush(background));
    dc.DrawRectangle(cell.x + side, cell.y, cell.width - side, cell.height);
    if (!factory)
        return;
    gw::ScopedFontRestorer restore(dc);
    dc.SetTextForeground(text);
    dc.SetFont(layout.nameFont);
    dc.DrawText(gw::toWx(factory->name()), cell.x + layout.namePosition.x, cell.y + layout.namePosition.y);
    dc.SetFont(layout.descriptionFont);
    dc.DrawText(gw::toWx(factory->description()), cell.x + layout.descriptionPosition.x,
                cell.y + layout.descriptionPosition.y);
    const wxBitmap icon = deviceRowIcon(*factory, info.window);
    if (icon.IsOk())
        dc.DrawBitmap(icon, cell.x + layout.iconPosition.x, cell.y + layout.iconPosition.y, true);
}

} // namespace Display
