/*
 * Shows available and selected channels in two grids side by side, with buttons between them that
 * move the highlighted rows across. The panel keeps no channels itself: the interface given to
 * setInterface supplies both models and carries out the moves. Each grid displays a sort proxy
 * owned by the panel, so a selection is translated into the interface's model before it is passed
 * on. Buttons and row activation end in the same two methods.
 */
#include <channels/pickers/ChannelSelectorPanel.h>

#include <wx/sizer.h>

#include "zarn/base/Format.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/BoxSizer.h"
#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/grid/ModelGridAuto.h"
#include "zarn/gui/wx/icons/Icon.h"
#include "zarn/gui/wx/icons/ThemedResource.h"
#include "zarn/gui/wx/menu/HelpId.h"
#include "zarn/gui/wx/menu/HelpIdRegistry.h"

#include <string>

namespace channels {

namespace {

zarn::gui::wx::Button* iconButton(wxWindow* parent, const char16_t* icon)
{
    return new zarn::gui::wx::Button(parent, wxID_ANY, zarn::String(),
                                     zarn::gui::wx::Icon(zarn::findThemedResource(zarn::String(icon)).source()));
}

// The keys are the help file's; a key it lacks gets the plain tip.
void declareSelectorHelp(const std::string& name, const char16_t* tip, wxWindow* window)
{
    // The record is held by reference, so a tip filled in here stays in it, and one that is
    // already there is left alone.
    zarn::HelpIdData& record = zarn::gui::wx::helpId(name);
    if (record.tip.empty())
        record.tip = zarn::translate(tip).str();
    zarn::AssignHelpId(record, window);
}

} // namespace

ChannelSelectorPanel::ChannelSelectorPanel(wxWindow* parent) : Panel(parent)
{
    availableLabel_ = new zarn::gui::wx::Label(this, zarn::translate(u"Available").str());
    selectedLabel_ = new zarn::gui::wx::Label(this, zarn::translate(u"Selected").str());
    availableGrid_ = new zarn::gui::wx::ModelGridAuto(this, wxVSCROLL | wxBORDER_THEME);
    selectedGrid_ = new zarn::gui::wx::ModelGridAuto(this, wxVSCROLL | wxBORDER_THEME);
    toSelected_ = iconButton(this, u"chevron-right.png");
    toAvailable_ = iconButton(this, u"chevron-left.png");
    declareSelectorHelp("ChannelSelectorPanel/availableLabel", u"Channels that can be selected.", availableLabel_);
    declareSelectorHelp("ChannelSelectorPanel/selectedLabel", u"Channels that are selected.", selectedLabel_);
    declareSelectorHelp("ChannelSelectorPanel/availableGrid", u"Channels that can be selected.", availableGrid_);
    declareSelectorHelp("ChannelSelectorPanel/selectedGrid", u"Channels that are selected.", selectedGrid_);
    declareSelectorHelp("ChannelSelectorPanel/moveToSelectedButton", u"Selects the highlighted available channels.", toSelected_);
    declareSelectorHelp("ChannelSelectorPanel/moveToAvailableButton", u"Removes the highlighted channels from the selection.",
                toAvailable_);
    availableGrid_->setSelectionMode(zarn::gui::wx::AbstractModelGrid::kSelectExtended);
    selectedGrid_->setSelectionMode(zarn::gui::wx::AbstractModelGrid::kSelectExtended);

    const int s = zarn::gui::wx::standardSpacing();
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* available = new wxBoxSizer(wxVERTICAL);
    available->Add(availableLabel_, 0);
    available->AddSpacer(s);
    available->Add(availableGrid_, 1, wxEXPAND);
    auto* moves = new wxBoxSizer(wxVERTICAL);
    // Equal stretch above and below keeps the two buttons vertically centred beside the grids.
    moves->AddStretchSpacer();
    moves->Add(toSelected_, 0);
    moves->AddSpacer(s);
    moves->Add(toAvailable_, 0);
    moves->AddStretchSpacer();
    auto* selected = new wxBoxSizer(wxVERTICAL);
    selected->Add(selectedLabel_, 0);
    selected->AddSpacer(s);
    selected->Add(selectedGrid_, 1, wxEXPAND);
    row->Add(available, 1, wxEXPAND);
    row->AddSpacer(s);
    row->Add(moves, 0, wxEXPAND);
    row->AddSpacer(s);
    row->Add(selected, 1, wxEXPAND);
    SetSizer(row);

    toSelected_->clicked().connect(this, &ChannelSelectorPanel::moveToSelected);
    toAvailable_->clicked().connect(this, &ChannelSelectorPanel::moveToAvailable);
    // The activated index is ignored: the move takes whatever the grid has selected at that
    // moment, which may be several rows.
    availableGrid_->activated().connect(this, [this](zarn::ModelIndex) { moveToSelected(); });
    selectedGrid_->activated().connect(this, [this](zarn::ModelIndex) { moveToAvailable(); });
    // The proxies have no source yet, so both grids stay empty until setInterface is called.
    availableGrid_->setModel(&availableSort_);
    selectedGrid_->setModel(&selectedSort_);
}

// The proxies are members and are destroyed before the base class destroys the child windows.
// Detaching them here keeps the grids from holding pointers to dead models.
ChannelSelectorPanel::~ChannelSelectorPanel()
{
    availableGrid_->setModel(nullptr);
    selectedGrid_->setModel(nullptr);
}

// The interface is kept as a plain pointer and not owned, so it must outlive its use here or be
// replaced with null first. Null empties both grids and turns the moves into no-ops.
void ChannelSelectorPanel::setInterface(ChannelSelectorInterface* selector)
{
    selector_ = selector;
    availableSort_.setSource(selector ? selector->availableModel() : nullptr);
    selectedSort_.setSource(selector ? selector->selectedModel() : nullptr);
}

void ChannelSelectorPanel::moveToSelected()
{
    // The interface knows nothing of the proxy's order, so the selection is converted to rows of
    // its own available model.
    if (selector_)
        selector_->moveToSelected(availableGrid_->selectionIn(selector_->availableModel()));
}

void ChannelSelectorPanel::moveToAvailable()
{
    if (selector_)
        selector_->moveToAvailable(selectedGrid_->selectionIn(selector_->selectedModel()));
}

} // namespace channels
