/*
 * Shows the start and stop triggers of a freeze channel, together with a link to the Events page.
 * It also holds the one program-wide callback that opens that page: the program registers it
 * through setEventsPageOpener, and links call openEventsPage without knowing the target. The
 * page's update method binds the trigger selectors to the current channel, or empties and disables
 * the page when there is none.
 */
#include <channels/pages/ChannelEditorPageFreeze.h>

#include "PageEdit.h"

#include <opalite5/Identifiers.h>

#include <wx/sizer.h>

#include "zarn/gui/wx/core/BoxSizer.h"
#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/core/LabelDivider.h"
#include "zarn/gui/wx/icons/ImageWidget.h"
#include "zarn/gui/wx/values/Hyperlink.h"

namespace channels {

namespace gw = zarn::gui::wx;

namespace {

// A static inside the function is created on first use, so an opener can be registered at any
// point, even during static initialisation.
std::function<void()>& eventsPageOpener()
{
    static std::function<void()> opener;
    return opener;
}

} // namespace

// Replaces the previous opener; passing an empty function turns the link into a no-op.
void ChannelEditorPageFreeze::setEventsPageOpener(std::function<void()> opener)
{
    eventsPageOpener() = std::move(opener);
}

void ChannelEditorPageFreeze::openEventsPage()
{
    // Calling an empty std::function would throw, so nothing happens until an opener is
    // registered.
    if (const std::function<void()>& open = eventsPageOpener())
        open();
}

ChannelEditorPageFreeze::ChannelEditorPageFreeze(wxWindow* parent) : ChannelEditorPage(parent)
{
    auto* heading = new gw::LabelDivider(this, zarn::translate(u"Freeze").str());
    pageedit::bindHelpId("ChannelEditorPageFreeze/divider", heading);
    auto* info = new gw::ImageWidget(this, pageedit::infoIcon());
    pageedit::bindHelpId("ChannelEditorPageFreeze/info", info);
    link_ = new gw::Hyperlink(this, zarn::translate(u"Freeze control events can also be edited on the Events page.").str());
    pageedit::bindHelpId("ChannelEditorPageFreeze/eventsLink", link_);
    triggersHeading_ = new gw::LabelDivider(this, zarn::translate(u"Triggers").str());
    pageedit::bindHelpId("ChannelEditorPageFreeze/triggersDiv", triggersHeading_);
    auto* startLabel = new gw::Label(this, zarn::translate(u"Start").str());
    pageedit::bindHelpId("ChannelEditorPageFreeze/triggerStartLabel", startLabel);
    auto* stopLabel = new gw::Label(this, zarn::translate(u"Stop").str());
    pageedit::bindHelpId("ChannelEditorPageFreeze/triggerStopLabel", stopLabel);

    const int s = gw::standardSpacing();
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(heading, 0, wxEXPAND | wxALL, s);
    auto* note = new wxBoxSizer(wxHORIZONTAL);
    note->Add(info, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, s);
    note->Add(link_, 1, wxALIGN_CENTER_VERTICAL);
    sizer->Add(note, 0, wxEXPAND | wxLEFT | wxRIGHT, s);
    sizer->Add(triggersHeading_, 0, wxEXPAND | wxALL, s);
    auto* grid = new wxFlexGridSizer(2, s, s);
    grid->AddGrowableCol(1, 1);
    grid->Add(startLabel, 0, wxALIGN_CENTER_VERTICAL);
    // The selector builds its own widget for the given effect and returns it for the grid; the
    // selector object itself stays a member of the page.
    grid->Add(start_.create(this, kStartEffect, startLabel, zarn::String()), 1, wxEXPAND);
    grid->Add(stopLabel, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(stop_.create(this, kStopEffect, stopLabel, zarn::String()), 1, wxEXPAND);
    sizer->Add(grid, 0, wxEXPAND | wxLEFT | wxRIGHT, s);
    sizer->AddStretchSpacer(1);
    SetSizer(sizer);

    // Captures nothing, since the opener is shared and does not depend on this page.
    link_->clicked.connect(this, [] { openEventsPage(); });
}

ChannelEditorPageFreeze::~ChannelEditorPageFreeze() = default;

void ChannelEditorPageFreeze::setChannel(const zarn::GuardedPtr<Channel>& channel)
{
    setChannelWithSensorType(channel, TID_FREEZE);
}

// Handles the bound and the unbound state in one pass, so heading, selectors and enabled state
// always agree.
void ChannelEditorPageFreeze::update()
{
    if (updating())
        return;
    // From here on the local name hides the updating() method, so the check has to come before it.
    const Updating updating(*this);
    const bool bound = channel().get() != nullptr;
    triggersHeading_->Show(bound);
    // An empty handle clears the selector; otherwise a row would go on showing the triggers of the
    // channel bound before.
    for (TriggerSelectorUI* selector : selectors_)
        selector->setTrigger(bound ? channel() : zarn::GuardedPtr<Channel>());
    Enable(bound);
    // Needed because showing or hiding the heading changes the space it takes.
    Layout();
}

} // namespace channels
