#include <screens/tags/TagButton.h>

#include <wx/sizer.h>

#include "zarn/base/Format.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/icons/ThemedResource.h"

namespace gw = zarn::gui::wx;

TagButton::TagButton(wxWindow* parent, const zarn::String& tag) : gw::Panel(parent), text_(tag)
{
    setBackgroundColour(gw::SmartColour(gw::SystemColour::Window));
    setForegroundColour(gw::SmartColour(gw::SystemColour::WindowText));
    label_ = new gw::Label(this, tag, wxALIGN_CENTRE_HORIZONTAL);
    remove_ = new gw::Button(this, wxID_ANY, zarn::String(), zarn::findThemedResource(u"close.png"), wxBU_EXACTFIT);
    remove_->SetToolTip(gw::toWx(zarn::translate(u"Remove tag")));
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(label_, 0, wxALIGN_CENTRE_VERTICAL | wxLEFT | wxRIGHT, gw::scaleByDpi(this, 5));
    sizer->Add(remove_, 0, wxALIGN_CENTRE_VERTICAL);
    SetSizer(sizer);
    remove_->clicked().connect(this, [this] { removeClicked.emit(this); });
}

TagButton::~TagButton() = default;

void TagButton::setText(const zarn::String& tag)
{
    if (tag == text_)
        return;
    text_ = tag;
    label_->SetLabel(gw::toWx(tag));
    Layout();
    Fit();
}
