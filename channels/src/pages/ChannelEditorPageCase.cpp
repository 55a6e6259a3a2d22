/*
 * Edits the list of inputs of a Case channel in a grid with Add, Remove, Up and Down buttons. The
 * rows belong to model_, which serves the grid both as its model and as its editor factory;
 * setChannel() points it at the bound setup channel and at the list of channels to choose from.
 * Remove and Up/Down first commit an open cell editor and then change the rows within a
 * SetupUndoStep, while Add hands the chosen channels to the model.
 */
#include <channels/pages/ChannelEditorPageCase.h>

#include <channels/pages/ChannelInputSourcesEditor.h>
#include <channels/pages/PageSplitterLayouts.h>

#include <channels/model/ChannelFilterModel.h>
#include <channels/model/InputReferences.h>
#include <channels/pickers/ChannelSelectionDialog.h>

#include <setup/channels/Channel.h>
#include <setup/channels/SetupChannel.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupUndoScope.h>

#include <opalite5/Identifiers.h>

#include <wx/sizer.h>

#include "zarn/base/Format.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/BoxSizer.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/LabelDivider.h"
#include "zarn/gui/wx/grid/AbstractModelGrid.h"
#include "zarn/gui/wx/menu/HelpId.h"
#include "zarn/model/ModelSelection.h"

namespace channels {

namespace gw = zarn::gui::wx;

namespace {

constexpr uint32_t kConditionFilter = 0x400;
// Add, Remove, Up and Down under the grid, with its header; the page moves
// the rows itself.
constexpr int kEditorOptions = 0x502F;

} // namespace

ChannelEditorPageCase::ChannelEditorPageCase(wxWindow* parent) : ChannelEditorPage(parent)
{
    auto* heading = new gw::LabelDivider(this, zarn::translate(u"Case: Constant from condition list").str());
    auto* inputsHeading = new gw::LabelDivider(this, zarn::translate(u"Inputs").str());
    wxBoxSizer* editorSizer = editor_.createGrid(this, kEditorOptions);
    editor_.setModel(&model_);
    editor_.setEditorFactory(&model_);
    editor_.grid()->SetMinSize(wxSize(-1, gw::scaleByDpi(this, 96)));

    gw::setHelpId("ChannelEditorPageCase/divider", heading);
    gw::setHelpId("ChannelEditorPageCase/inputsLabel", inputsHeading);

    const int spacing = gw::standardSpacing();
    auto* content = new wxBoxSizer(wxVERTICAL);
    content->Add(inputsHeading, 0, wxEXPAND | wxBOTTOM, spacing);
    content->Add(editorSizer, 1, wxEXPAND);

    // The splitter layout takes over the content sizer, so the page's own sizer holds
    // layouts_->main() and not content.
    layouts_ = std::make_unique<PageSplitterLayouts>(this, content, u"ChannelEditorPageCase");

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(heading, 0, wxEXPAND | wxALL, spacing);
    sizer->Add(layouts_->main(), 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, spacing);
    SetSizer(sizer);

    editor_.button(gw::GenericModelEditor::Add)->clicked().connect(this, [this] { onAddInputs(); });
    editor_.button(gw::GenericModelEditor::Remove)->clicked().connect(this, [this] { onRemoveInputs(); });
    editor_.button(gw::GenericModelEditor::Up)->clicked().connect(this, [this] { onMoveInputs(-1); });
    editor_.button(gw::GenericModelEditor::Down)->clicked().connect(this, [this] { onMoveInputs(1); });
}

ChannelEditorPageCase::~ChannelEditorPageCase()
{
    // A selection dialog may still be open when the page goes away; dialog_ is how the page finds
    // it.
    if (ChannelSelectionDialog* dialog = dialog_.get())
        dialog->Destroy();
    // The open editor is closed first, while its factory and model are still attached. Both
    // pointers lead to model_, a member of this page, so they are cleared before the members are
    // destroyed.
    editor_.closeEditor(zarn::CloseEditorAction::Cancel);
    editor_.setEditorFactory(nullptr);
    editor_.setModel(nullptr);
}

void ChannelEditorPageCase::setChannel(const zarn::GuardedPtr<Channel>& channel)
{
    const zarn::GuardedPtr<Channel> target = channel;
    // Has to run before the model is filled, because getSetupChannel() below answers for the
    // channel the page is bound to. The type changes to Case only while the page is converting.
    setChannelWithSensorType(target, TID_CASE);
    // Text in an open cell belongs to the rows shown before, so it is dropped and not committed.
    editor_.closeEditor(zarn::CloseEditorAction::Cancel);
    // Looked up again after the conversion. A null channel, as passed when the bound one is
    // removed, empties the model and the channel list.
    if (Channel* alive = target.get()) {
        channels_ = channelListOf(alive, kConditionFilter);
        model_.setChannel(getSetupChannel());
        model_.setChannelModel(channels_);
    } else {
        channels_ = nullptr;
        model_.setChannel({});
        model_.setChannelModel({});
    }
}

// The base class calls this on binding and on node changes. Nothing is loaded here, since the rows
// come from model_, which setChannel() fills.
void ChannelEditorPageCase::update() {}

void ChannelEditorPageCase::onAddInputs()
{
    if (!model_.caseChannel().get())
        return;
    // dialog_ is passed along so that the destructor can reach the dialog while it is open. An
    // empty result leaves the rows alone.
    const std::vector<zarn::GuardedPtr<Channel>> chosen =
        ChannelInputSourcesEditor::chooseChannels(this, channels_, channel(), dialog_);
    if (!chosen.empty())
        model_.addChannels(chosen);
}

void ChannelEditorPageCase::onRemoveInputs()
{
    Channel* alive = channel().get();
    if (!alive || !model_.item())
        return;
    // Committed before the removal step starts, so a value still being typed reaches the model
    // while its row exists.
    editor_.closeEditor(zarn::CloseEditorAction::Commit);
    SetupUndoStep::run(*alive->setup(), zarn::translate(u"Remove input(s) from %0").arg(alive->label()).str(),
                       [this](SetupUndoScope&) { editor_.removeSelected(); });
}

void ChannelEditorPageCase::onMoveInputs(int offset)
{
    Channel* alive = channel().get();
    gw::AbstractModelGrid* grid = editor_.grid();
    if (!alive || !grid || !grid->model())
        return;
    editor_.closeEditor(zarn::CloseEditorAction::Commit);
    // Taken before the move, since the new selection is worked out from the old rows.
    const zarn::ModelSelection selected = grid->selection();
    bool moved = false;
    // moved is set inside the step and read after it; it stays false if moveRows() refuses.
    SetupUndoStep::run(*alive->setup(), zarn::translate(u"Move input(s) on %0").arg(alive->label()).str(),
                       [&](SetupUndoScope&) { moved = grid->model()->moveRows(selected, offset); });
    // The selection goes with rows that moved; after a refused move it stays
    // on its rows rather than landing on others.
    zarn::ModelSelection after = selected;
    // With row 2 selected, Down moves it to row 3 and the selection follows by 1. If the selection
    // cannot be shifted, the original one is restored, because offset() works on after itself.
    if (moved && !after.offset(grid->model(), 0, offset < 0 ? -1 : 1))
        after = selected;
    if (!(grid->selection() == after))
        grid->setBaseSelection(after);
}

} // namespace channels
