/*
 * Shows a tag filter for editing in a transient window: an enabling box, a three-state box for all
 * tags, a strip for the mode and a grid of tags. The controls write straight to the model, whose
 * changed signal leads back to refresh. refreshing_ is set while refresh fills the controls, so
 * that their handlers do not take those values for user input and write them back.
 */
#include <screens/tags/TagsFilterPopup.h>

#include <wx/checkbox.h>
#include <wx/dcscreen.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include "zarn/base/Format.h"
#include "zarn/gui/wx/core/BoxSizer.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/grid/ModelGrid.h"
#include "zarn/gui/wx/values/EnumToggleButtonStrip.h"

namespace gw = zarn::gui::wx;

// Gives the height for a number of tag rows, counting three extra lines for the other controls and
// capping the rows at 16. Five rows take 8 line heights, 16 and 40 rows both take 19, and an empty
// list takes 4.
int TagsFilterPopup::heightFor(int rows)
{
    // Measured once, on the first call, and kept for the life of the process.
    static const int rowHeight = [] {
        wxScreenDC dc;
        dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
        return dc.GetCharHeight() + 8;
    }();
    const int shown = rows > 16 ? 19 : rows > 0 ? rows + 3 : 4;
    return rowHeight * shown;
}

TagsFilterPopup::TagsFilterPopup(wxWindow* owner, TagFilterModel& model)
    : gw::TransientWindow(owner, owner), model_(model)
{
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT));
    enabled_ = new wxCheckBox(this, wxID_ANY, gw::toWx(zarn::translate(u"Enabled")));
    allTags_ = new wxCheckBox(this, wxID_ANY, gw::toWx(zarn::translate(u"All Tags")), wxDefaultPosition,
                              wxDefaultSize, wxCHK_3STATE);
    mode_ = new gw::EnumToggleButtonStrip<TagFilterMode>(this, zarn::tagFilterModeName(),
                                                         {TagFilterMode::Any, TagFilterMode::All});
    grid_ = new gw::ModelGrid(this);
    grid_->setStretchLastColumn(true);
    grid_->setModel(&model_);

    const int spacing = gw::standardSpacing();
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(enabled_, 0, wxALL, spacing);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(allTags_, 1, wxALIGN_CENTRE_VERTICAL);
    row->Add(mode_, 0, wxALIGN_CENTRE_VERTICAL);
    sizer->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, spacing);
    sizer->Add(grid_, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, spacing);
    SetSizer(sizer);

    enabled_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        if (refreshing_ || enabled_->GetValue() == model_.isEnabled())
            return;
        model_.setEnabled(enabled_->GetValue());
        model_.notifyChanged();
    });
    allTags_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        if (refreshing_)
            return;
        // A click on a mixed or unticked box ticks everything.
        model_.setAllChecked(model_.checkSummary() != 1);
    });
    mode_->valueChanged.connect(this, [this](TagFilterMode mode) {
        if (refreshing_ || mode == model_.mode())
            return;
        model_.setMode(mode);
        model_.notifyChanged();
    });
    model_.changed.connect(this, [this] { refresh(); });
    refresh();
}

TagsFilterPopup::~TagsFilterPopup()
{
    // The model belongs to the caller, so the grid is detached from it before the window goes.
    grid_->setModel(nullptr);
}

void TagsFilterPopup::refresh()
{
    refreshing_ = true;
    enabled_->SetValue(model_.isEnabled());
    const int summary = model_.checkSummary();
    allTags_->Set3StateValue(summary == 1 ? wxCHK_CHECKED : summary == 2 ? wxCHK_UNDETERMINED : wxCHK_UNCHECKED);
    mode_->setValue(model_.mode());
    grid_->Refresh();
    refreshing_ = false;
}
