/*
 * Edits one graphic selector channel: its name, input, self test values and the table of its
 * graphics. setSetup() supplies the document and drops any channel, so it has to come before
 * setSelector(), which finds the channel's selector and binds the table model. refresh() copies
 * the document into the controls, and the change handlers write back in the other direction;
 * updating_ keeps the two from triggering each other. Changes made elsewhere are noticed in the
 * update-UI pass, which compares the setup's change count and repaints the table when a refresh is
 * pending.
 */
#include <screens/graphics/GraphicSelectorEditor.h>

#include <channels/model/ChannelFilterModel.h>
#include <channels/model/UnifiedChannelModel.h>
#include <channels/pickers/ChannelPicker.h>
#include <screens/graphics/GraphicSelectorModel.h>
#include <screens/graphics/GraphicSource.h>
#include <screens/graphics/GraphicSourceModel.h>
#include <setup/channels/Channel.h>
#include <setup/channels/SetupChannel.h>
#include <setup/document/Setup.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupUndoScope.h>

#include <wx/dcclient.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include "zarn/base/Format.h"
#include "zarn/base/ScopedFlag.h"
#include "zarn/gui/wx/core/BoxSizer.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/grid/GridHeader.h"
#include "zarn/gui/wx/grid/HeaderView.h"
#include "zarn/gui/wx/grid/HeaderViewGridAdapter.h"
#include "zarn/gui/wx/grid/ModelGrid.h"
#include "zarn/gui/wx/grid/ModelTraitsRenderer.h"
#include "zarn/gui/wx/menu/HelpId.h"
#include "zarn/gui/wx/menu/HelpIdRegistry.h"
#include "zarn/gui/wx/text/TextEdit.h"
#include "zarn/gui/wx/values/DragValueController.h"
#include "zarn/gui/wx/values/SpinBox.h"
#include "zarn/property/ShowExceptionMessage.h"

#include <algorithm>
#include <utility>

namespace gw = zarn::gui::wx;
using zarn::String;

namespace {

constexpr int kNameWidth = 250;
constexpr int kMinimumColumnWidth = 48;
constexpr double kMaximumSelfTestDelay = 100.0;
constexpr int kMaximumSelfTestIcon = 100;
// Where "Graphic" stands among the declared columns.
constexpr int kGraphicColumnPlace = 6;

// A setup channel is its own; a unified one keeps its selector in its primary part.
SetupChannel* setupChannelOf(Channel* channel)
{
    // A null channel gives null, so callers can pass a guarded pointer's content without testing
    // it first.
    if (channel == nullptr)
        return nullptr;
    if (SetupChannel* own = channel->setupChannel())
        return own;
    return channel->primaryChannel().get();
}

zarn::RCPtr<SetupItem> channelItemOf(Channel* channel)
{
    SetupChannel* part = setupChannelOf(channel);
    return part != nullptr ? part->item() : zarn::RCPtr<SetupItem>();
}

void assignKey(const char* key, wxWindow* window)
{
    // The key is turned into an id first, so each control is registered under the stable name from
    // the table and not under its visible text.
    zarn::AssignHelpId(gw::helpId(key), window);
}

} // namespace

GraphicSelectorEditor::GraphicSelectorEditor(wxWindow* parent)
    : Panel(parent, wxS("GraphicSelectorEditor")), model_(std::make_unique<GraphicSelectorModel>())
{
    nameLabel_ = new gw::Label(this, zarn::translate(u"Graphic Selector Name").str());
    name_ = new gw::TextEdit(this, String());
    const int nameWidth = gw::scaleByDpi(this, kNameWidth);
    name_->SetMinSize(wxSize(nameWidth, -1));
    channelLabel_ = new gw::Label(this, zarn::translate(u"Input Channel").str());
    input_ = new channels::ChannelPicker(this);
    input_->SetMinSize(wxSize(nameWidth, -1));
    selfTestDelayLabel_ = new gw::Label(this, zarn::translate(u"Self Test Duration").str());
    selfTestDelay_ = new gw::SpinBoxDouble(this, 0.0, kMaximumSelfTestDelay, 0.0, 1.0);
    selfTestDelayUnits_ = new gw::Label(this, String(u"[s]"));
    selfTestIconLabel_ = new gw::Label(this, zarn::translate(u"Self Test Icon").str());
    selfTestIcon_ = new gw::SpinBox(this, 0, kMaximumSelfTestIcon, 0);
    countLabel_ = new gw::Label(this, zarn::translate(u"Number of Graphics").str());
    count_ = new gw::SpinBox(this, kMinimumCount, kMaximumCount, kMinimumCount);
    gw::DragValueController::attach(selfTestDelayLabel_, selfTestDelay_);
    gw::DragValueController::attach(selfTestIconLabel_, selfTestIcon_);
    // The grid must exist before the key table and the layout below use it.
    setupGrid();

    const std::pair<const char*, wxWindow*> keys[] = {
        {"GraphicSelectorEditor/nameLabel", nameLabel_},
        {"GraphicSelectorEditor/nameEdit", name_},
        {"GraphicSelectorEditor/channelLabel", channelLabel_},
        {"GraphicSelectorEditor/channelPicker", input_},
        {"GraphicSelectorEditor/selfTestDelayLabel", selfTestDelayLabel_},
        {"GraphicSelectorEditor/selfTestDelay", selfTestDelay_},
        {"GraphicSelectorEditor/selfTestDelayUnits", selfTestDelayUnits_},
        {"GraphicSelectorEditor/selfTestIconLabel", selfTestIconLabel_},
        {"GraphicSelectorEditor/selfTestIcon", selfTestIcon_},
        {"GraphicSelectorEditor/countLabel", countLabel_},
        {"GraphicSelectorEditor/countValue", count_},
        {"GraphicSelectorEditor/grid", grid_},
    };
    for (const auto& [key, window] : keys)
        assignKey(key, window);

    // Label, control and unit columns above the table.
    const int gap = gw::standardSpacing();
    auto* form = new wxFlexGridSizer(3, gap, gap);
    const auto row = [form](wxWindow* label, wxWindow* control, wxWindow* units) {
        form->Add(label, 0, wxALIGN_CENTER_VERTICAL);
        form->Add(control, 0, wxALIGN_CENTER_VERTICAL);
        // A row without units still fills its third cell; otherwise the next label would slide
        // into it and shift every later row.
        if (units != nullptr)
            form->Add(units, 0, wxALIGN_CENTER_VERTICAL);
        else
            form->AddSpacer(0);
    };
    row(nameLabel_, name_, nullptr);
    row(channelLabel_, input_, nullptr);
    row(selfTestDelayLabel_, selfTestDelay_, selfTestDelayUnits_);
    row(selfTestIconLabel_, selfTestIcon_, nullptr);
    row(countLabel_, count_, nullptr);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(form, 0, wxEXPAND | wxALL, gap);
    sizer->Add(grid_, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, gap);
    SetSizer(sizer);

    // Connected after the controls have their starting values, so construction does not reach the
    // handlers.
    name_->valueChanged.connect(this, &GraphicSelectorEditor::onNameChanged);
    input_->channelChanged.connect(this, &GraphicSelectorEditor::onInputChanged);
    count_->valueChanged.connect(this, &GraphicSelectorEditor::onCountChanged);
    selfTestDelay_->valueChanged.connect(this, &GraphicSelectorEditor::onSelfTestDelayChanged);
    selfTestIcon_->valueChanged.connect(this, &GraphicSelectorEditor::onSelfTestIconChanged);
    // Any change of the table (an edit, undo, another editor) repaints it at
    // the next update-UI pass.
    model_->selectionChanged.connect(this, [this](const zarn::ModelSelection&, const zarn::Model*) {
        gridRefreshPending_ = true;
    });
    Bind(wxEVT_UPDATE_UI, &GraphicSelectorEditor::onUpdateUiEvent, this);
    // With no channel bound yet this shows the defaults and disables the form.
    refresh();
}

GraphicSelectorEditor::~GraphicSelectorEditor()
{
    // The event and model connections are cut first, so that nothing calls back into the editor
    // while the grid is taken apart.
    Unbind(wxEVT_UPDATE_UI, &GraphicSelectorEditor::onUpdateUiEvent, this);
    model_->selectionChanged.disconnectReceiver(this);
    // The grid looks at the model: it lets go before the model goes.
    grid_->detachModel();
    // The editor factory is the same model object, so the grid must drop this pointer as well.
    grid_->setEditorFactory(nullptr);
    grid_->setCellRenderer(zarn::RCPtr<gw::GridCellRenderer>());
}

void GraphicSelectorEditor::setupGrid()
{
    grid_ = new gw::ModelGrid(this);
    wxClientDC dc(this);
    dc.SetFont(GetFont());
    // Rows and ordinary columns share one side of four text heights: at a height of 15 pixels that
    // is 60, and the graphic's column gets 180.
    const int side = 4 * dc.GetTextExtent(wxS("X")).GetHeight();
    grid_->setModel(model_.get());
    grid_->setEditorFactory(model_.get());
    grid_->setCellRenderer(model_->createRenderer());
    // After the renderer, which sets a row height of its own.
    grid_->setRowHeightFromFont(false);
    grid_->setRowHeight(static_cast<float>(side));
    grid_->columnAxis().setDefaultSize(static_cast<float>(side));
    // The graphic's column is wider, so that its preview's caption shows.
    for (int column = 0; column < model_->columnCount(zarn::ModelIndex::invalid()); ++column)
        grid_->setColWidth(column, static_cast<float>(column == kGraphicColumnPlace ? 3 * side : side));
    grid_->centreVertically();
    grid_->columnAxis().setMinSize(static_cast<float>(gw::scaleByDpi(this, kMinimumColumnWidth)));
    // The titles take two lines ("Channel\nValue"): the header is made tall
    // enough for them.
    header_ = gw::GridHeader::create(*grid_);
    if (auto* adapter = dynamic_cast<gw::HeaderViewGridAdapter*>(header_)) {
        if (wxWindow* view = adapter->header()) {
            // Two lines of text plus some padding: with a character height of 15 and no display
            // scaling, 2 * 15 + 8 = 38. A header that asks for more keeps its own height.
            const int lines = 2 * dc.GetCharHeight() + gw::scaleByDpi(this, 8);
            view->SetMinSize(wxSize(-1, std::max(lines, view->GetBestSize().y)));
            adapter->setRect(wxRect(0, 0, -1, -1));
            // The headers are laid out again, as the minimum height was changed after they were
            // created.
            grid_->relayoutHeaders();
        }
    }
    // The renderer's row colour depends on the grid's background, so it is matched once the grid
    // is set up.
    followRowColour();
}

void GraphicSelectorEditor::followRowColour()
{
    const wxColour background = grid_->backgroundColour().colour();
    // Runs in every update-UI pass that gets through, so the colour is compared first and the grid
    // repainted only when it really differs.
    if (GraphicSelectorModelTraits::rowColourFor(background) != model_->traits().rowColour) {
        model_->traits().updateRowColour(background);
        grid_->Refresh();
    }
}

void GraphicSelectorEditor::clearModel()
{
    // The table model lets go of the source before the editor drops its own reference.
    model_->setSource({});
    source_.reset();
}

void GraphicSelectorEditor::setSetup(std::shared_ptr<Setup> setup)
{
    setup_ = std::move(setup);
    {
        // The guard covers only the rewiring, where the picker may signal a change; refresh() sets
        // a guard of its own.
        const zarn::ScopedFlag updating(updating_);
        clearModel();
        channel_.reset();
        // Stays empty without a setup or with a channel model of another type, and the picker then
        // gets no channels to offer.
        zarn::RefCountedGuardedPtr<channels::ChannelFilterModel> offered;
        if (setup_) {
            if (auto* unified = dynamic_cast<channels::UnifiedChannelModel*>(&setup_->channelModel()))
                offered = unified->getFilterModel(kInputFilter);
            // Noted now, because refresh() below already shows this state; the next update-UI pass
            // then has nothing to repeat.
            seenChangeCount_ = setup_->changeCount();
        }
        input_->setChannelModel(offered);
    }
    refresh();
}

void GraphicSelectorEditor::setSelector(const zarn::GuardedPtr<Channel>& channel)
{
    {
        const zarn::ScopedFlag updating(updating_);
        // The previous selector is dropped before the lookup, so a channel without one leaves the
        // table empty instead of showing the old rows.
        clearModel();
        channel_ = channel;
        const zarn::RCPtr<SetupItem> item = channelItemOf(channel_.get());
        // Without a setup, or with an input model of another type, only the channel itself is
        // bound: name and input can be shown, while count and self test fall back to their
        // defaults.
        auto* inputs = setup_ ? dynamic_cast<GraphicSourceModel*>(&setup_->graphicInputModel()) : nullptr;
        if (item && inputs != nullptr) {
            const zarn::GuardedPtr<GraphicSource> found = inputs->sourceForItem(item);
            if (GraphicSource* live = found.get()) {
                source_ = live->asInput();
                // The table is bound only when the source really is a selector input, so model_
                // and source_ are set together or not at all.
                if (source_)
                    model_->setSource(found);
            }
        }
        // Requested explicitly, so the table is redrawn for the new channel on the next pass.
        gridRefreshPending_ = true;
    }
    refresh();
}

void GraphicSelectorEditor::setMultiple()
{
    // Binding an empty channel disables the controls and clears them. The placeholder has to be
    // set afterwards, as refresh() would wipe it.
    setSelector({});
    // Keeps the placeholder from being taken for a name typed by the user.
    const zarn::ScopedFlag updating(updating_);
    name_->setText(gw::toWx(String(u"{Multiple}")));
}

void GraphicSelectorEditor::refresh()
{
    // The setters below can fire the same signals as user input; without the guard, showing a
    // value would write it back to the document.
    const zarn::ScopedFlag updating(updating_);
    Channel* live = channel_.get();
    if (live != nullptr) {
        name_->setText(gw::toWx(live->name()));
        // Slot 1 holds the selector's input, the same slot that onInputChanged() writes.
        const zarn::GuardedPtr<SetupChannel> input = live->source(1);
        if (input)
            input_->setChannel(zarn::GuardedPtr<Channel>(input.get()));
        else
            input_->clearChannel();
    } else {
        name_->setText(wxString());
        input_->clearChannel();
    }
    if (GraphicSourceInput* selector = source_.get()) {
        count_->setValue(selector->graphicCount());
        selfTestDelay_->setValue(selector->selfTestDelay());
        selfTestIcon_->setValue(selector->selfTestIconIndex());
    } else {
        // The lowest count the spin box accepts stands in when no selector is bound.
        count_->setValue(kMinimumCount);
        selfTestDelay_->setValue(0.0);
        selfTestIcon_->setValue(0);
    }
    updateEnabled();
}

void GraphicSelectorEditor::updateEnabled()
{
    // Decided by the channel alone, not by source_. The handlers for count and self test therefore
    // check source_ themselves.
    const bool bound = channel_.isValid();
    // The casts give the braced list one common element type, which the loop needs because the
    // controls are of different classes.
    for (wxWindow* window : {static_cast<wxWindow*>(nameLabel_), static_cast<wxWindow*>(name_),
                             static_cast<wxWindow*>(channelLabel_), static_cast<wxWindow*>(input_),
                             static_cast<wxWindow*>(selfTestDelayLabel_), static_cast<wxWindow*>(selfTestDelay_),
                             static_cast<wxWindow*>(selfTestDelayUnits_), static_cast<wxWindow*>(selfTestIconLabel_),
                             static_cast<wxWindow*>(selfTestIcon_), static_cast<wxWindow*>(countLabel_),
                             static_cast<wxWindow*>(count_), static_cast<wxWindow*>(grid_)})
        window->Enable(bound);
}

GraphicSourceInput* GraphicSelectorEditor::unshared()
{
    GraphicSourceInput* selector = source_.get();
    if (selector == nullptr)
        return nullptr;
    // Taken before editableSelectorItem(), which may hand back a different item; comparing the two
    // shows whether that happened.
    const zarn::RCPtr<SetupItem> shown = selector->selectorItem();
    const zarn::RCPtr<SetupItem> own = selector->editableSelectorItem();
    // The table rows still refer to the earlier item, so they are bound again before the caller
    // changes anything. Callers open their undo scope first, so this step falls within the same
    // undo step as the edit.
    if (own.get() != shown.get())
        model_->rebindRows();
    return selector;
}

void GraphicSelectorEditor::onNameChanged(const String& text)
{
    Channel* live = channel_.get();
    // An unchanged text ends here, so repeated signals do not set the same name again.
    if (updating_ || live == nullptr || text == live->name())
        return;
    const zarn::ScopedFlag updating(updating_);
    try {
        live->setName(text);
    } catch (const zarn::Exception& refusal) {
        zarn::showExceptionMessage(refusal);
        // A refused name is replaced by the one the channel still has. The guard is still up, so
        // this does not come back as another edit.
        name_->setText(gw::toWx(live->name()));
    }
}

void GraphicSelectorEditor::onInputChanged(const zarn::GuardedPtr<Channel>&)
{
    SetupChannel* part = setupChannelOf(channel_.get());
    // Needs a channel part to write to and a setup for the undo scope, but no selector source: the
    // input belongs to the channel.
    if (updating_ || part == nullptr || !setup_)
        return;
    const zarn::ScopedFlag updating(updating_);
    SetupUndoScope scope(*setup_, zarn::translate(u"Set Graphic Selector Input").str());
    // The picker's numeric output channel, as the selector reads it.
    part->setSource(1, zarn::GuardedPtr<Channel>(input_->getChannelItem().get()));
}

void GraphicSelectorEditor::onCountChanged(int count)
{
    if (updating_ || !setup_ || !source_)
        return;
    // While the edit runs, signals from the controls and update-UI passes are ignored, so
    // refresh() cannot reset the form halfway through.
    const zarn::ScopedFlag updating(updating_);
    // Opened before unshared(), so that a switch to an editable item and the new count are undone
    // together.
    SetupUndoScope scope(*setup_, zarn::translate(u"Set Graphic Selector Count").str());
    if (GraphicSourceInput* selector = unshared())
        selector->setEntryCount(count);
}

void GraphicSelectorEditor::onSelfTestDelayChanged(double seconds)
{
    if (updating_ || !setup_ || !source_)
        return;
    const zarn::ScopedFlag updating(updating_);
    // The scope's text names this one change, so each field is undone on its own.
    SetupUndoScope scope(*setup_, zarn::translate(u"Set Graphic Selector Self Test Duration").str());
    if (GraphicSourceInput* selector = unshared())
        selector->setSelfTestDelay(seconds);
}

void GraphicSelectorEditor::onSelfTestIconChanged(int index)
{
    if (updating_ || !setup_ || !source_)
        return;
    const zarn::ScopedFlag updating(updating_);
    SetupUndoScope scope(*setup_, zarn::translate(u"Set Graphic Selector Self Test Icon").str());
    // The selector is fetched again through unshared() and not taken from source_, so that the
    // write goes to the editable item with the table rows following it.
    if (GraphicSourceInput* selector = unshared())
        selector->setSelfTestIconIndex(index);
}

void GraphicSelectorEditor::onUpdateUi()
{
    // A pass that arrives during an edit or refresh does nothing; the change count and the pending
    // flag are kept, so a later pass catches up.
    if (updating_)
        return;
    // The theme may have changed the grid's background.
    followRowColour();
    // Catches changes that no handler here made, such as an undo. If 7 was seen last and the setup
    // now reports 8, the form is refreshed once and 8 is remembered.
    if (setup_ && setup_->changeCount() != seenChangeCount_) {
        seenChangeCount_ = setup_->changeCount();
        refresh();
    }
    if (gridRefreshPending_) {
        // Cleared before the repaint, so that a change signalled during it is kept for the next
        // pass.
        gridRefreshPending_ = false;
        grid_->refreshAll();
        grid_->Refresh();
    }
}

void GraphicSelectorEditor::onUpdateUiEvent(wxUpdateUIEvent& event)
{
    // Skipped so that other handlers still get the event.
    event.Skip();
    // Update-UI events of child controls travel up to this panel too; only the panel's own one
    // counts, which gives one pass instead of one per child.
    if (event.GetEventObject() == this)
        onUpdateUi();
}
