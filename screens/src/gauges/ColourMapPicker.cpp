#include <screens/gauges/ColourMapPicker.h>

#include <screens/colours/ColourMapPolicy.h>

#include <wx/button.h>
#include <wx/dcbuffer.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "zarn/base/Format.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/properties/PolicyEditors.h"


ColourMapPicker::ColourMapPicker(wxWindow* parent, std::shared_ptr<void> owner)
    : Panel(parent), owner_(std::move(owner))
{
    label_ = new wxStaticText(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                              wxST_ELLIPSIZE_END);
    preview_ = new ColourMapPreview(this);
    button_ = new wxButton(this, wxID_ANY, wxS("..."), wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    // Editing needs the colour-map dialog, which this build does not have.
    button_->Disable();

    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(label_, 1, wxALIGN_CENTER_VERTICAL | wxLEFT, FromDIP(2));
    sizer->Add(preview_, 1, wxEXPAND | wxALL, FromDIP(2));
    sizer->Add(button_, 0, wxEXPAND);
    SetSizer(sizer);
    setColourMap(colourMap_);
}

void ColourMapPicker::showPreview()
{
    label_->Hide();
    preview_->Show();
    Layout();
}

void ColourMapPicker::showText(const zarn::String& text)
{
    label_->SetLabel(zarn::gui::wx::toWx(text));
    label_->Show();
    preview_->Hide();
    Layout();
}

void ColourMapPicker::showMultiple()
{
    showText(zarn::translate(u"{Multiple}"));
}

void ColourMapPicker::setColourMap(const ColourMap& map)
{
    colourMap_ = map;
    preview_->setColourMap(map);
    if (map.style != colourmapstyle::None)
        showPreview();
    else
        showText(zarn::translate(u"{None}"));
}

ColourMapPreview::ColourMapPreview(wxWindow* parent) : Panel(parent)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetMinSize(FromDIP(wxSize(40, 14)));
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) { paint(); });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        Refresh();
        event.Skip();
    });
}

void ColourMapPreview::setColourMap(const ColourMap& map)
{
    map_ = map;
    Refresh();
}

void ColourMapPreview::paint()
{
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    dc.SetBackground(wxBrush(GetParent()->GetBackgroundColour()));
    dc.Clear();
    if (size.x <= 2 || size.y <= 2)
        return;
    const int width = size.x - 2;
    for (int x = 0; x < width; ++x) {
        const double position = width > 1 ? double(x) / double(width - 1) : 0.0;
        const zarn::Rgba colour = map_.colourAt(position);
        dc.SetPen(wxPen(wxColour(colour.red, colour.green, colour.blue)));
        dc.DrawLine(x + 1, 1, x + 1, size.y - 1);
    }
    // A frame in the text colour keeps a pale map apart from the background.
    dc.SetPen(wxPen(GetForegroundColour()));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(0, 0, size.x, size.y);
}

namespace {

// The picker shows the property's value, "{Multiple}" where the gauges differ.
template <typename P>
void showMapValue(P& property, ColourMapPicker& picker)
{
    if (property.hasSingleValue())
        picker.setColourMap(property.value());
    else
        picker.showMultiple();
}

} // namespace

// Found through ADL: the policy lives in the global namespace.
template <typename P>
wxWindow* createPolicyEditor(const ColourMapPolicy&, zarn::Model* model, P* property, wxWindow* parent,
                             const ColourMap&, long)
{
    auto* picker = new ColourMapPicker(parent);
    showMapValue(*property, *picker);
    zarn::GuardedPtr<P> handle(property);
    zarn::GuardedPtr<ColourMapPicker> control(picker);
    property->valueChanged.connect(picker, [handle, control](const ColourMap&) {
        P* p = handle.get();
        ColourMapPicker* c = control.get();
        if (p && c && !p->isExpired())
            showMapValue(*p, *c);
    });
    zarn::GuardedPtr<zarn::Model> owner(model);
    picker->changed.connect([handle, owner](const ColourMap& map) {
        zarn::gui::wx::writeEditedValue(handle, map);
        if (zarn::Model* m = owner.get())
            m->notifySelectionReset();
    });
    return picker;
}

void registerColourMapPropertyEditor()
{
    zarn::gui::wx::registerPolicyEditor<ColourMap, ColourMapPolicy>();
}
