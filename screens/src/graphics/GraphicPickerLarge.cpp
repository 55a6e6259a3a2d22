/*
 * Lays out a graphic picker as a large preview with a column of buttons beside it. Choosing,
 * reloading, opening and clearing come from GraphicPickerBase; this class adds the preview and its
 * painting. State changes do not draw anything themselves: they call Refresh(), and paintPreview()
 * reads the picker's current state when the window is next painted.
 */
#include <screens/graphics/GraphicPickerLarge.h>

#include <screens/graphics/GraphicFiles.h>
#include <screens/graphics/GraphicSource.h>

#include <wx/dc.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include "zarn/base/Format.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/BoxSizer.h"
#include "zarn/gui/wx/core/Panel.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/icons/Icon.h"
#include "zarn/gui/wx/icons/ThemedResource.h"
#include "zarn/gui/wx/support/MultipleValuesHint.h"

namespace gw = zarn::gui::wx;

GraphicPickerLarge::GraphicPickerLarge(wxWindow* parent, long style) : GraphicPickerBase(parent, style)
{
    preview_ = new gw::Panel(this);
    preview_->setBackgroundColour(gw::SmartColour(gw::SystemColour::Window));
    preview_->setForegroundColour(gw::SmartColour(gw::SystemColour::WindowText));
    // The callback takes an untyped object pointer, so the one passed here must be a
    // GraphicPickerLarge, as paintPreview() casts it back to that.
    preview_->setPaintCallback(this, &GraphicPickerLarge::paintPreview);
    pick_ = new gw::Button(this, wxID_ANY, zarn::String(),
                           gw::Icon(zarn::findThemedResource(u"more-horiz.png").source(), u"more-horiz.png"));
    pick_->SetToolTip(gw::toWx(zarn::translate(u"Select Graphic")));
    pick_->clicked().connect([this] { pick(); });
    // Has to come before the layout below, which asks for the reload, open and clear buttons.
    createButtons(this);

    auto* buttons = new wxBoxSizer(wxVERTICAL);
    buttons->Add(pick_, 0);
    buttons->Add(reloadButton(), 0);
    buttons->Add(openButton(), 0);
    buttons->Add(clearButton(), 0);
    buttons->AddStretchSpacer();
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(preview_, 1, wxEXPAND);
    row->Add(buttons, 0, wxEXPAND);
    SetSizer(row);

    preview_->Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent&) { pick(); });
    // Called once pick_ and preview_ exist, since it enables or disables both.
    updateEnabled();
    // Room for the four stacked buttons: with a best height of 24 and a spacing of 6 the minimum
    // is 4 * 30 = 120. The width of -1 leaves the width unconstrained.
    const int height = 4 * (pick_->GetBestSize().y + gw::standardSpacing());
    SetMinSize(wxSize(-1, height));
}

GraphicPickerLarge::~GraphicPickerLarge() = default;

void GraphicPickerLarge::setMultiple()
{
    setMultipleFlag(true);
    preview_->Refresh();
}

void GraphicPickerLarge::updateEnabled()
{
    GraphicPickerBase::updateEnabled();
    // With no model there is nothing to pick from. Disabling the preview as well stops its double
    // click, which would otherwise still call pick().
    const bool on = offeredModel() != nullptr;
    pick_->Enable(on);
    preview_->Enable(on);
}

void GraphicPickerLarge::showSource()
{
    preview_->Refresh();
}

void GraphicPickerLarge::paintPreview(void* object, wxDC& dc)
{
    auto* picker = static_cast<GraphicPickerLarge*>(object);
    const wxRect area(picker->preview_->GetClientSize());
    dc.SetBackground(wxBrush(picker->preview_->GetBackgroundColour()));
    dc.Clear();
    dc.SetFont(picker->preview_->GetFont());
    dc.SetTextForeground(picker->preview_->GetForegroundColour());
    // The multiple state wins over any graphic the picker holds, so one value is not shown as if
    // it applied to the whole selection.
    if (picker->multiple()) {
        dc.DrawLabel(gw::toWx(gw::multipleValuesText()), area, wxALIGN_CENTRE);
        return;
    }
    drawGraphicPreview(dc, picker->graphic(), area);
}
