/*
 * Edits a toggle channel: its initial state, kept as VID_BOOL on the setup channel item, and its
 * trigger for the toggle effect. update() copies the channel into the controls under an Updating
 * guard. A choice in the state list goes back through onInitialStateChanged(), which stores it as
 * an undo step and ignores calls made while update() runs. Without a channel the page is disabled
 * and its selectors are emptied.
 */
#include <channels/pages/ChannelEditorPageToggle.h>

#include "PageEdit.h"

#include <setup/document/SetupNode.h>

#include <opalite5/Identifiers.h>

#include <wx/sizer.h>

#include "zarn/gui/wx/core/BoxSizer.h"
#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/core/LabelDivider.h"

namespace channels {

namespace gw = zarn::gui::wx;

ChannelEditorPageToggle::ChannelEditorPageToggle(wxWindow* parent) : ChannelEditorPage(parent)
{
    heading_ = new gw::LabelDivider(this, zarn::translate(u"Toggle").str());
    pageedit::bindHelpId("ChannelEditorPageToggle/divider", heading_);
    stateLabel_ = new gw::Label(this, zarn::translate(u"Initial State").str());
    pageedit::bindHelpId("ChannelEditorPageToggle/initialStateLabel", stateLabel_);
    initialState_ = new StateList(this);
    initialState_->append(zarn::translate(u"false").str(), false);
    initialState_->append(zarn::translate(u"true").str(), true);
    pageedit::bindHelpId("ChannelEditorPageToggle/initialState", initialState_);
    triggersHeading_ = new gw::LabelDivider(this, zarn::translate(u"Triggers").str());
    pageedit::bindHelpId("ChannelEditorPageToggle/triggersDiv", triggersHeading_);
    caption_ = new gw::Label(this, zarn::translate(u"Toggle").str());
    pageedit::bindHelpId("ChannelEditorPageToggle/triggerToggleLabel", caption_);
    wxBoxSizer* row = selector_.create(this, kToggleEffect, caption_, zarn::String());
    // The list holds a plain pointer to a member of the page and does not own it.
    selectors_.push_back(&selector_);

    const int s = gw::standardSpacing();
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(heading_, 0, wxEXPAND | wxALL, s);
    sizer->Add(pageedit::labelledRow(stateLabel_, initialState_), 0, wxEXPAND | wxLEFT | wxRIGHT, s);
    sizer->Add(triggersHeading_, 0, wxEXPAND | wxALL, s);
    auto* grid = new wxFlexGridSizer(2, s, s);
    grid->AddGrowableCol(1, 1);
    grid->Add(caption_, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(row, 1, wxEXPAND);
    sizer->Add(grid, 0, wxEXPAND | wxLEFT | wxRIGHT, s);
    // The spacer takes the spare height, so the rows stay together at the top.
    sizer->AddStretchSpacer(1);
    SetSizer(sizer);

    // Connected after the two entries are appended, so filling the list cannot run the handler.
    initialState_->valueChanged.connect(this, [this](const bool& state) { onInitialStateChanged(state); });
}

// The destructor's body runs before the members are destroyed, so the list lets go of its pointers
// while the selector still exists.
ChannelEditorPageToggle::~ChannelEditorPageToggle()
{
    selectors_.clear();
}

void ChannelEditorPageToggle::setChannel(const zarn::GuardedPtr<Channel>& channel)
{
    setChannelWithSensorType(channel, TID_TOGGLE_SSR);
}

void ChannelEditorPageToggle::update()
{
    if (updating())
        return;
    if (!channel()) {
        triggersHeading_->Hide();
        for (TriggerSelectorUI* selector : selectors_)
            selector->setTrigger({});
        Disable();
        Layout();
        return;
    }
    const Updating updating(*this);
    if (const zarn::RCPtr<SetupItem> item = getSetupChannelItem()) {
        // A value that is missing, unreadable or not exactly one byte long shows as true. A stored
        // 0 is read and shows false, a stored 2 shows true, and an item without the value leaves
        // read false, which gives true again.
        uint8_t stored = 1;
        const bool read = item->vidSize(VID_BOOL, 0) == 1 && item->getValue(VID_BOOL, &stored, 1);
        initialState_->setValue(!read || stored != 0);
    }
    triggersHeading_->Show();
    for (TriggerSelectorUI* selector : selectors_)
        selector->setTrigger(channel());
    Enable();
    Layout();
}

void ChannelEditorPageToggle::onInitialStateChanged(bool state)
{
    Channel* live = channel().get();
    if (updating() || !live)
        return;
    // A live channel may still have no item; then nothing is written and no undo step is made.
    const zarn::RCPtr<SetupItem> item = getSetupChannelItem();
    if (!item)
        return;
    // The state is written as a single byte, 1 or 0, because update() accepts no other size when
    // it reads the value back.
    pageedit::run(*live, pageedit::stepLabel(u"Change initial state on %0", live->name()),
                  [&](SetupUndoScope&) { item->insertValueT<uint8_t>(VID_BOOL, state ? 1 : 0); });
}

} // namespace channels
