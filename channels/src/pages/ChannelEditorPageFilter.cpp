/*
 * Shows the filter and modifier chain of a channel in a list panel, set inside two nested
 * splitters whose positions are kept in the application settings. Binding a channel cancels any
 * open cell editor, converts the sensor to a filter type if asked to, and hands the primary
 * channel's item to the panel, which does the editing.
 */
#include <channels/pages/ChannelEditorPageFilter.h>

#include <channels/filters/ChannelFilterListPanel.h>

#include <setup/channels/Channel.h>
#include <setup/channels/ChannelSensorType.h>
#include <setup/channels/SetupChannel.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>

#include <wx/sizer.h>

#include "zarn/base/Format.h"
#include "zarn/gui/wx/core/BoxSizer.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/LabelDivider.h"
#include "zarn/gui/wx/core/Panel.h"
#include "zarn/gui/wx/menu/HelpId.h"
#include "zarn/gui/wx/splitter/SplitterLayout.h"
#include "zarn/settings/SettingsProperty.h"

namespace channels {

namespace gw = zarn::gui::wx;

namespace {

// Used for both loading and saving, so the two sides cannot drift apart in their keys.
zarn::SettingsPropertyList filterPageSettings(gw::SplitterLayout& x, gw::SplitterLayout& y)
{
    zarn::SettingsPropertyList list;
    list.add(x.stateSetting(zarn::String(u"ChannelEditorPageFilter/splitter_x")));
    list.add(y.stateSetting(zarn::String(u"ChannelEditorPageFilter/splitter_y")));
    return list;
}

} // namespace

ChannelEditorPageFilter::ChannelEditorPageFilter(wxWindow* parent) : ChannelEditorPage(parent)
{
    heading_ = new gw::LabelDivider(this, zarn::translate(u"Filter / Modifier Chain").str());
    panel_ = new ChannelFilterListPanel(this, 0);
    splitterY_ = new gw::SplitterLayout(this);
    auto* inner = new wxBoxSizer(wxVERTICAL);
    inner->Add(panel_, 1, wxEXPAND);
    splitterY_->split(inner, new gw::Panel(this), false);
    // Only the first pane gets a size, scaled from 320 units to the window's DPI.
    splitterY_->setPaneSizes(gw::scaleByDpi(this, 320), -1);
    splitterX_ = new gw::SplitterLayout(this);
    splitterX_->split(splitterY_, new gw::Panel(this), true);
    splitterX_->setPaneSizes(gw::scaleByDpi(this, 600), -1);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(heading_, 0, wxEXPAND | wxALL, gw::standardSpacing());
    sizer->Add(splitterX_, 1, wxEXPAND);
    SetSizer(sizer);
    gw::setHelpId("ChannelEditorPageFilter/box", heading_);
    gw::setHelpId("ChannelEditorPageFilter/filterListPanel", panel_);
    // Runs after the default pane sizes are set, so that a stored layout replaces them.
    filterPageSettings(*splitterX_, *splitterY_).loadFromApp();
}

// The splitters are child windows, which the wxWindow base deletes only after this body, so their
// state can still be read.
ChannelEditorPageFilter::~ChannelEditorPageFilter()
{
    filterPageSettings(*splitterX_, *splitterY_).saveToApp();
}

void ChannelEditorPageFilter::setChannel(const zarn::GuardedPtr<Channel>& channel)
{
    const zarn::GuardedPtr<Channel> target = channel;
    // Cancelled before anything else changes, so a half-typed value cannot end up in the next
    // channel's chain.
    panel_->editor().closeEditor(zarn::CloseEditorAction::Cancel);
    Channel* live = target.get();
    if (live && converting()) {
        const zarn::RCPtr<SetupItem> sensor = live->sensor();
        // A channel without a sensor counts as not being a filter and is converted as well.
        const bool filter = sensor && channelSensorTypeOfTid(sensor->tid()) == ChannelSensorType::Filter;
        // The filter type depends on the display the setup is for; a channel without a setup keeps
        // its type.
        if (!filter)
            if (SetupModel* setup = live->setup())
                live->setSensorType(setup->displayTypeInfo().defaultFilterType);
    }
    // Looked up after the conversion. Without a channel or a primary part, the panel receives a
    // null item.
    const zarn::GuardedPtr<SetupChannel> part = live ? live->primaryChannel() : zarn::GuardedPtr<SetupChannel>();
    panel_->setChain({part ? part->item() : zarn::RCPtr<SetupItem>(), 1});
}

void ChannelEditorPageFilter::update()
{
    panel_->editor().closeEditor(zarn::CloseEditorAction::Cancel);
}

} // namespace channels
