/*
 * Lays out a channel list, an editor and an empty filler pane in two nested splitters, and keeps
 * the editor in step with the list's selection. A setup goes to the list and then the editor.
 * After that, the list's selection signal drives onSelectionChanged, which passes the editor its
 * channel. Sash positions are loaded at construction and saved at destruction.
 */
#include "graphics/GraphicSelectorPanel.h"

#include <channels/lists/ChannelListPanel.h>
#include <screens/graphics/GraphicSelectorEditor.h>
#include <setup/channels/Channel.h>

#include <wx/sizer.h>

#include <utility>

#include "zarn/gui/wx/core/BoxSizer.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/Panel.h"
#include "zarn/gui/wx/splitter/SplitterLayout.h"

namespace vantic::graphics {

namespace gw = zarn::gui::wx;

namespace {

// Sash places from the left edges, at 96 DPI.
constexpr int kListWidth = 140;
constexpr int kEditorWidth = 640;

} // namespace

GraphicSelectorPanel::GraphicSelectorPanel(wxWindow* parent) : AppPanel(parent, 0, wxS("GraphicSelectorPanel"))
{
    mainSplitter_ = new gw::SplitterLayout(this);
    editorSplitter_ = new gw::SplitterLayout(this);
    list_ = new channels::ChannelListPanel(this, kSelectorChannels);
    list_->hideShowPredefined();
    list_->setNewChannelKind(kSelectorKind);
    editor_ = new GraphicSelectorEditor(this);
    auto* empty = new gw::Panel(this);
    // Nothing there to use: Tab passes it by.
    empty->setFocusPolicy(1);
    empty_ = empty;

    editorSplitter_->split(editor_, empty_);
    mainSplitter_->split(list_, editorSplitter_, true);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(mainSplitter_, 1, wxEXPAND | wxALL, gw::standardSpacing());
    SetSizer(sizer);
    // Defaults go in before the load, so they cannot overwrite a restored layout.
    mainSplitter_->setPaneSizes(gw::scaleByDpi(this, kListWidth), -1);
    editorSplitter_->setPaneSizes(gw::scaleByDpi(this, kEditorWidth), -1);
    layoutSettings().loadFromApp();
    editorSplitter_->relayout();
    mainSplitter_->relayout();

    list_->selectionChanged.connect(this, &GraphicSelectorPanel::onSelectionChanged);
}

GraphicSelectorPanel::~GraphicSelectorPanel()
{
    // The splitters and list are child windows, still alive here because the base window destroys
    // them after this body.
    layoutSettings().saveToApp();
    list_->selectionChanged.disconnectReceiver(this);
}

// Loading and saving share this list; changing a key orphans positions stored under the old one.
zarn::SettingsPropertyList GraphicSelectorPanel::layoutSettings()
{
    zarn::SettingsPropertyList list;
    list.add(mainSplitter_->stateSetting(u"GraphicSelectorPanel/splitter/main"));
    list.add(editorSplitter_->stateSetting(u"GraphicSelectorPanel/splitter/editor"));
    return list;
}

void GraphicSelectorPanel::setSetup(std::shared_ptr<Setup> setup)
{
    AppPanel::setSetup(setup);
    list_->setSetup(setup);
    // Binding resets the add button to the display's default kind.
    list_->setNewChannelKind(kSelectorKind);
    // Moved only in this last use; an earlier move would pass on a null setup.
    editor_->setSetup(std::move(setup));
}

bool GraphicSelectorPanel::navigateTo(const zarn::RCPtr<SetupItem>& item)
{
    return item && list_->selectItem(item);
}

void GraphicSelectorPanel::onSelectionChanged(const zarn::ModelSelection&)
{
    // Reads the list, not the signal's argument: two channels give the multiple state, one is
    // edited, none passes a null pointer.
    const std::vector<zarn::GuardedPtr<Channel>> selected = list_->selectedChannels();
    if (selected.size() > 1)
        editor_->setMultiple();
    else
        editor_->setSelector(selected.empty() ? zarn::GuardedPtr<Channel>() : selected.front());
}

} // namespace vantic::graphics
