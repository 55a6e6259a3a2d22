#include "logic/LogicListTab.h"

#include <setup/channels/Channel.h>
#include <setup/document/Setup.h>

#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/weakref.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include "logic/LogicEditor.h"
#include "zarn/base/Format.h"
#include "zarn/gui/wx/core/BoxSizer.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/grid/AbstractGrid.h"
#include "zarn/gui/wx/grid/GridViewport.h"
#include "zarn/gui/wx/splitter/SplitterLayout.h"

namespace vantic::logictab {

namespace gw = zarn::gui::wx;

namespace {

// First-start widths of the list and of the editor, before the user moved a sash.
constexpr int kListWidth = 250;
constexpr int kEditorWidth = 600;
// A header's margins and separator around its text.
constexpr int kHeaderPadding = 16;

// The first-start width of the list: the usual one, or more where a narrow
// column's header would otherwise end in an ellipsis.
int listWidthFor(wxWindow& window, const LogicListKind& kind)
{
    int width = gw::scaleByDpi(&window, kListWidth);
    if (kind.narrowShare <= 0.0f)
        return width;
    for (const char16_t* header : kind.narrowHeaders) {
        if (header == nullptr)
            continue;
        const int text = window.GetTextExtent(gw::toWx(zarn::translate(header).str())).x +
                         gw::scaleByDpi(&window, kHeaderPadding);
        width = std::max(width, static_cast<int>(std::ceil(static_cast<float>(text) / kind.narrowShare)));
    }
    return width;
}

} // namespace

LogicListTab::LogicListTab(wxWindow* parent, const LogicListKind& kind)
    : AppPanel(parent, 0, gw::toWx(zarn::String(kind.name))), name_(kind.name), addKind_(kind.addKind)
{
    mainSplitter_ = new gw::SplitterLayout(this);
    rightSplitter_ = new gw::SplitterLayout(this);
    list_ = new channels::ChannelListPanel(this, kind.filterFlags);
    list_->setNewChannelKind(addKind_);
    list_->setEmptyText(zarn::translate(kind.emptyText).str());
    editor_ = new LogicEditor(this);

    auto* spacer = new wxBoxSizer(wxVERTICAL);
    spacer->AddSpacer(gw::standardSpacing());
    rightSplitter_->split(editor_, spacer, true);
    rightSplitter_->setPaneSizes(gw::scaleByDpi(this, kEditorWidth), -1);
    mainSplitter_->split(list_, rightSplitter_, true);
    mainSplitter_->setPaneSizes(listWidthFor(*this, kind), -1);
    rightSplitter_->relayout();
    mainSplitter_->relayout();

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(mainSplitter_, 1, wxEXPAND | wxALL, gw::standardSpacing());
    SetSizer(sizer);

    // With no saved state the first-start layout stays.
    settings().loadFromApp();
    list_->selectionChanged.connect(this, [this](const zarn::ModelSelection&) { onSelectionChanged(); });
    // A page shown or laid out anew may want more room than the pane has.
    editor_->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        if (editor_->IsShownOnScreen())
            CallAfter([guard = wxWeakRef<LogicListTab>(this)] {
                if (guard)
                    guard->fitEditor();
            });
    });
}

LogicListTab::~LogicListTab()
{
    releaseList();
}

void LogicListTab::releaseList()
{
    if (list_ == nullptr)
        return;
    settings().saveToApp();
    list_->selectionChanged.disconnectReceiver(this);
    list_->Destroy();
    list_ = nullptr;
}

void LogicListTab::presentRows(channels::ChannelListPanel::ViewProxy& proxy,
                               zarn::RCPtr<gw::GridCellRenderer> renderer, const std::vector<float>& proportions)
{
    proportions_ = proportions;
    list_->setViewProxy(&proxy);
    list_->setCellRenderer(std::move(renderer));
    applyProportions();
}

void LogicListTab::applyProportions()
{
    if (!proportions_.empty())
        list_->setColumnProportions(proportions_);
}

zarn::SettingsPropertyList LogicListTab::settings()
{
    zarn::SettingsPropertyList list;
    list.add(mainSplitter_->stateSetting(mainSplitterKey()));
    list.add(rightSplitter_->stateSetting(rightSplitterKey()));
    return list;
}

void LogicListTab::attachLeds(setupparts::LEDSetup* leds)
{
    leds_ = leds;
    editor_->setLedSetup(leds);
}

void LogicListTab::setSetup(std::shared_ptr<Setup> setup)
{
    attachLeds(nullptr);
    if (setup) {
        try {
            attachLeds(ledSetupOf(*setup));
        } catch (...) {
            // Refused: the page shows no setup rather than the one it had before.
            setSetup(nullptr);
            throw;
        }
    }
    AppPanel::setSetup(setup);
    list_->setSetup(setup);
    // Attaching a setup gives the list the display's own kind.
    list_->setNewChannelKind(addKind_);
    // The LED columns come and go with the setup: the widths are shared out again.
    applyProportions();
    editor_->setSetup(std::move(setup));
}

void LogicListTab::onSelectionChanged()
{
    editor_->setChannel(list_->getSelectedChannel());
    fitEditor();
}

void LogicListTab::fitEditor()
{
    // The editor's pane widens to the shown page's rows and to every column
    // of its grids (a notification's messages), rather than a grid scrolling
    // sideways beside the empty room on its right. In a narrow window the
    // splitter gives way and the grid scrolls.
    editor_->InvalidateBestSize();
    int needed = editor_->GetBestSize().x;
    const int bar = std::max(wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, editor_), 0);
    std::function<void(wxWindow&)> measure = [&](wxWindow& window) {
        for (wxWindow* child : window.GetChildren()) {
            if (!child->IsShown())
                continue;
            if (auto* grid = dynamic_cast<gw::AbstractGrid*>(child)) {
                const int lacking =
                    int(std::ceil(grid->columnAxis().totalSize())) + bar - grid->viewport()->GetClientSize().x;
                if (lacking > 0)
                    needed = std::max(needed, editor_->GetSize().x + lacking);
                continue;
            }
            measure(*child);
        }
    };
    measure(*editor_);
    if (needed <= rightSplitter_->firstSize())
        return;
    rightSplitter_->setPaneSizes(needed, -1);
    rightSplitter_->relayout();
}

bool LogicListTab::navigateTo(const zarn::RCPtr<SetupItem>& item)
{
    return item && list_->selectItem(item);
}

void LogicListTab::copy()
{
    editor_->copyItems();
}

void LogicListTab::paste()
{
    editor_->checkPaste();
}

bool LogicListTab::canCopy()
{
    return editor_->channel().get() != nullptr;
}

bool LogicListTab::canPaste()
{
    return editor_->canPaste();
}

bool LogicListTab::onCopySensor(bool, gw::ActionEventArgs&)
{
    copy();
    return true;
}

bool LogicListTab::onPasteSensor(bool, gw::ActionEventArgs&)
{
    paste();
    return true;
}

} // namespace vantic::logictab
