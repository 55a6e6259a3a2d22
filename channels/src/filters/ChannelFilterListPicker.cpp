#include <channels/filters/ChannelFilterListPicker.h>

#include <channels/filters/ChannelFilterListDialog.h>
#include <channels/filters/ChannelFilterListPanel.h>

#include <wx/sizer.h>

#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/grid/IGridCellRenderer.h"
#include "zarn/gui/wx/text/TextEdit.h"

namespace gw = zarn::gui::wx;

ChannelFilterListPicker::ChannelFilterListPicker(wxWindow* parent, long style)
    : Panel(parent, wxS("zarnpanel"), (style & ~static_cast<long>(wxBORDER_MASK)) | wxBORDER_NONE)
{
    text_ = new gw::TextEdit(this, zarn::String(), (style & wxBORDER_MASK) | wxTE_READONLY);
    button_ = new gw::Button(this, zarn::String(u"\u2026"));
    const int height = gw::defaultCharHeight() + 6;
    text_->SetMinSize(wxSize(gw::scaleByDpi(this, 120), height));
    button_->SetMinSize(wxSize(height, height));
    button_->SetMaxSize(wxSize(height, height));
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(text_, 1, wxEXPAND);
    row->Add(button_, 0);
    SetSizer(row);
    // The program's colours, so that the dark theme shows in the box.
    const wxColour window = gw::systemColour(gw::SystemColour::Window);
    SetBackgroundColour(window);
    text_->SetBackgroundColour(window);
    text_->SetForegroundColour(gw::systemColour(gw::SystemColour::WindowText));
    SetExtraStyle(GetExtraStyle() | wxWS_EX_PROCESS_IDLE);
    button_->clicked().connect(this, [this] { openDialog(); });
    Bind(wxEVT_IDLE, &ChannelFilterListPicker::onIdle, this);
    Bind(wxEVT_UPDATE_UI, &ChannelFilterListPicker::onUpdateUi, this);
}

ChannelFilterListPicker::ChannelFilterListPicker(wxWindow* parent, const ChannelFilter::Chain& chain, long style)
    : ChannelFilterListPicker(parent, style)
{
    chain_ = chain;
}

ChannelFilterListPicker::~ChannelFilterListPicker()
{
    if (wxWindow* open = dialog_.get(); open && !dialogParent)
        open->Destroy();
}

ChannelFilterListDialog* ChannelFilterListPicker::dialog() const
{
    return static_cast<ChannelFilterListDialog*>(dialog_.get());
}

void ChannelFilterListPicker::openDialog()
{
    ChannelFilterListDialog* open = dialog();
    if (!open) {
        open = new ChannelFilterListDialog(dialogParent ? dialogParent : this, chain_);
        dialog_ = open;
        open->panel()->defaultKind = defaultKind;
        open->setDestroyOnClose(true);
        const zarn::SignalProxy<zarn::Signal<>> forward(changed);
        open->panel()->changed.connect(open, [forward] { forward(); });
    }
    open->Show();
    open->Raise();
}

void ChannelFilterListPicker::refreshText()
{
    const zarn::String text = ChannelFilter::chainSummary(chain_);
    if (text == text_->text())
        return;
    text_->setText(zarn::gui::wx::toWx(text));
    const zarn::String tip = ChannelFilter::chainHelpText(chain_);
    text_->SetToolTip(tip.empty() ? wxString() : zarn::gui::wx::toWx(tip));
}

void ChannelFilterListPicker::onUpdateUi(wxUpdateUIEvent& event)
{
    event.Skip();
    refreshText();
}

void ChannelFilterListPicker::onIdle(wxIdleEvent& event)
{
    event.Skip();
    // The page was hidden or the editor closed: the dialog goes with it.
    if (wxWindow* open = dialog_.get(); open && !IsShownOnScreen())
        open->Destroy();
}
