#include "timers/TimersTab.h"

#include <channels/pages/TimerEditor.h>

#include <opalite5/Identifiers.h>
#include <setup/channels/Channel.h>
#include <setup/displays/DisplayTypeInfo.h>
#include <setup/document/Setup.h>

#include <wx/sizer.h>
#include <wx/weakref.h>

#include <utility>

#include "zarn/gui/wx/core/BoxSizer.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/menu/HelpId.h"
#include "zarn/gui/wx/menu/HelpIdRegistry.h"
#include "zarn/gui/wx/splitter/SplitterLayout.h"

namespace vantic::timers {

namespace gw = zarn::gui::wx;

namespace {

// The list's and the editor's smallest widths.
constexpr int kListWidth = 250;
constexpr int kEditorWidth = 520;

} // namespace

TimersTab::TimersTab(wxWindow* parent) : AppPanel(parent, 0, wxS("TimersTab"))
{
    outerSplitter_ = new gw::SplitterLayout(this);
    innerSplitter_ = new gw::SplitterLayout(this);
    list_ = new channels::ChannelListPanel(this, kTimerChannels);
    list_->setNewChannelKind(kPerformanceTimerKind);
    editor_ = new channels::TimerEditor(this);
    zarn::AssignHelpId(gw::helpId("TimersTab/channels"), list_);

    auto* spacer = new wxBoxSizer(wxVERTICAL);
    spacer->AddSpacer(gw::standardSpacing());
    innerSplitter_->split(editor_, spacer, true);
    outerSplitter_->split(list_, innerSplitter_, true);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(outerSplitter_, 1, wxEXPAND | wxALL, gw::standardSpacing());
    SetSizer(sizer);
    outerSplitter_->setPaneSizes(gw::scaleByDpi(this, kListWidth), -1);
    innerSplitter_->setPaneSizes(gw::scaleByDpi(this, kEditorWidth), -1);
    innerSplitter_->relayout();
    outerSplitter_->relayout();

    // No sash positions persist: the page keeps no settings.
    list_->selectionChanged.connect(this, [this](const zarn::ModelSelection&) {
        editor_->setChannel(list_->getSelectedChannel());
        fitEditor();
    });
    list_->setViewProxy(&proxy_);
    // GTK measures a text field larger once it is on the screen than while
    // hidden: the room given at the selection can fall short of what the
    // shown rows then take, and their captions would be cut.
    editor_->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        if (editor_->IsShownOnScreen())
            CallAfter([guard = wxWeakRef<TimersTab>(this)] {
                if (guard)
                    guard->fitEditor();
            });
    });
}

TimersTab::~TimersTab()
{
    // The list must not outlive the proxy it presents.
    list_->selectionChanged.disconnectReceiver(this);
    list_->Destroy();
    list_ = nullptr;
}

void TimersTab::setSetup(std::shared_ptr<Setup> setup)
{
    AppPanel::setSetup(setup);
    const bool performance = setup && setup->displayTypeInfo().supportsChannelType(TID_PERFORMANCE_TIMER);
    list_->setSetup(std::move(setup));
    list_->setNewChannelKind(performance ? kPerformanceTimerKind : kStopwatchKind);
    if (!AppPanel::setup())
        editor_->setChannel({});
}

void TimersTab::fitEditor()
{
    // A performance timer's rows need more than the other kinds': the editor's
    // pane widens to them rather than cutting the choices' texts.
    editor_->InvalidateBestSize();
    const int needed = editor_->GetBestSize().x;
    if (needed <= innerSplitter_->firstSize())
        return;
    innerSplitter_->setPaneSizes(needed, -1);
    innerSplitter_->relayout();
}

bool TimersTab::navigateTo(const zarn::RCPtr<SetupItem>& item)
{
    return item && list_->selectItem(item);
}

} // namespace vantic::timers
