#include <channels/pages/ChannelScalingPickerDialog.h>

#include <channels/model/ChannelFilterModel.h>
#include <channels/model/InputReferences.h>
#include <channels/pages/ChannelEditor.h>

#include <setup/channels/Channel.h>
#include <setup/document/SetupModel.h>

#include <wx/display.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>

#include "zarn/gui/wx/core/BoxSizer.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/Geometry.h"

#include <memory>

namespace channels {

namespace gw = zarn::gui::wx;

ChannelScalingPickerDialog::ChannelScalingPickerDialog(wxWindow* parent, const zarn::GuardedPtr<Channel>& channel,
                                                       int mode, const zarn::String& title)
    : Dialog(parent, title, wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxRESIZE_BORDER)
{
    setDestroyOnClose(true);
    // A window narrower than the editor's rows (the least size, or a user's
    // smaller one) scrolls to them rather than cutting them off, as the
    // Channels page does.
    auto* scroller = new wxScrolledWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxHSCROLL | wxVSCROLL);
    scroller->SetScrollRate(1, 1);
    editor_ = new ChannelEditor(scroller, mode);
    auto* scrolled = new wxBoxSizer(wxVERTICAL);
    scrolled->Add(editor_, 1, wxEXPAND);
    scroller->SetSizer(scrolled);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(scroller, 1, wxEXPAND | wxALL, gw::standardSpacing());
    SetSizer(sizer);

    if (Channel* edited = channel.get(); edited != nullptr && edited->setup() != nullptr) {
        // A setup no shared pointer holds throws std::bad_weak_ptr here.
        editor_->setSetup(std::shared_ptr<Setup>(edited->setup()->shared_from_this()));
        const zarn::RefCountedGuardedPtr<ChannelFilterModel> list = channelListOf(edited, kChannelFilterFlags);
        editor_->setChannelModel(list);
        if (ChannelFilterModel* model = list.get())
            editor_->setSelection(zarn::ModelSelection(model->indexOf(channel)));
    }

    const wxSize least(gw::scaleByDpi(this, 800), gw::scaleByDpi(this, 600));
    SetMinSize(least);
    // Large enough for the editor where the screen has room for it.
    wxSize size = least;
    const int border = 2 * gw::standardSpacing();
    size.IncTo(ClientToWindowSize(editor_->GetBestSize() + wxSize(border, border)));
    size.DecTo(wxDisplay(parent != nullptr ? parent : this).GetClientArea().GetSize());
    size.IncTo(least);
    SetSize(size);
    CentreOnParent(wxBOTH);
    settings_.add(gw::GeometrySetting(kGeometryKey, this));
    settings_.loadFromApp();
}

ChannelScalingPickerDialog::~ChannelScalingPickerDialog()
{
    settings_.saveToApp();
}

} // namespace channels
