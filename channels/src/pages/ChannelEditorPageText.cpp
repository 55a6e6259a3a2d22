/*
 * Edits the list of texts that a channel's sensor holds, using one grid that shows either of two
 * models over the same sensor item: a simple one with value and text, or an advanced one with
 * mask, priority and text. update() hands the current sensor to both models, and updateMode()
 * picks the form that the sensor stores. A click on the check box goes through
 * onAdvancedToggled(), which may ask before it rewrites priorities. Changes made by the page
 * itself run under an Updating guard, so that update() and onAdvancedToggled() return early when
 * such a change calls them back.
 */
#include <channels/pages/ChannelEditorPageText.h>

#include <setup/document/SetupNode.h>

#include <wx/sizer.h>
#include <wx/wupdlock.h>

#include <algorithm>

#include "zarn/base/Format.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/BoxSizer.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/LabelDivider.h"
#include "zarn/gui/wx/core/Panel.h"
#include "zarn/gui/wx/dialog/TaskDialog.h"
#include "zarn/gui/wx/grid/AbstractModelGrid.h"
#include "zarn/gui/wx/grid/DefaultColumnWidths.h"
#include "zarn/gui/wx/grid/GenericModelEditor.h"
#include "zarn/gui/wx/icons/Icon.h"
#include "zarn/gui/wx/icons/ThemedResource.h"
#include "zarn/gui/wx/menu/HelpId.h"
#include "zarn/gui/wx/menu/HelpIdRegistry.h"
#include "zarn/gui/wx/splitter/Splitter.h"
#include "zarn/gui/wx/values/CheckBox.h"

namespace channels {

namespace gw = zarn::gui::wx;
using zarn::String;

namespace {

using TextPageEditor = gw::GenericModelEditor;
// Add, Remove, Up and Down beside the grid; a header; resizable columns;
// typing opens the cell's editor.
constexpr int kTextPageGridOptions = TextPageEditor::kAddButton | TextPageEditor::kRemoveButton |
                                     TextPageEditor::kUpButton | TextPageEditor::kDownButton |
                                     TextPageEditor::kColumnHeader | TextPageEditor::kResizableColumns |
                                     TextPageEditor::kTypingEdits;

gw::Icon textPageIcon(const char16_t* name)
{
    return gw::Icon(zarn::findThemedResource(String(name)).source());
}

// helpId registers a key that no help table has, so that the page also
// builds without the program's help index.
void withTextPageHelp(const char* name, wxWindow* window)
{
    if (window)
        zarn::AssignHelpId(gw::helpId(name), window);
}

// The asker that the page starts with. It blocks until the dialog closes and returns the answer
// that askToSimplify() compares with kSimplifyAnswer.
int askWithTextPageDialog(wxWindow* parent, const gw::TaskDialogParams& description)
{
    gw::TaskDialog dialog(parent, description);
    return dialog.ShowModal();
}

} // namespace

// The order matters here: the columns exist before a model is shown, the grid before the panes are
// measured from its buttons, and the settings are loaded before the first showModel(). The click
// handlers are connected last, so nothing done while building reaches them.
ChannelEditorPageText::ChannelEditorPageText(wxWindow* parent)
    : ChannelEditorPage(parent), gridEditor_(std::make_unique<TextPageEditor>()), asker_(askWithTextPageDialog)
{
    simple_.columns().addValueColumn();
    simple_.columns().addTextColumn();
    advanced_.columns().addMaskColumn();
    advanced_.columns().addPriorityColumn();
    advanced_.columns().addTextColumn();

    heading_ = new gw::LabelDivider(this, zarn::translate(u"Channel Text").str());
    splitter_ = new gw::Splitter(this);
    auto* listPane = new gw::Panel(splitter_, "list");
    auto* emptyPane = new gw::Panel(splitter_, "empty");

    wxBoxSizer* gridPart = gridEditor_->createGrid(listPane, kTextPageGridOptions);
    gw::AbstractModelGrid* grid = gridEditor_->grid();
    grid->setMinColumnWidth(static_cast<float>(gw::scaleByDpi(this, 48)));
    advancedBox_ = new gw::CheckBox(listPane, zarn::translate(u"Advanced").str());
    if (wxSizer* buttons = gridEditor_->buttonSizer())
        buttons->Add(advancedBox_, 0, wxALIGN_CENTER_HORIZONTAL);
    listPane->SetSizer(gridPart);

    splitter_->setPanes(listPane, emptyPane, wxHORIZONTAL);
    // The least width is the list's alone; the empty pane may shrink to nothing.
    const int minimum = 3 * GetTextExtent("9999999999999999999").GetWidth() + 24;
    // Its least height is that of the buttons and "Advanced" beside the list:
    // a short page scrolls to them rather than squeezing them out of sight.
    const int buttonsHeight = gridEditor_->buttonSizer() ? gridEditor_->buttonSizer()->CalcMin().GetHeight() : -1;
    // A height of -1, used when there is no button sizer, leaves that direction without a minimum
    // in wx.
    listPane->SetMinSize(wxSize(minimum, buttonsHeight));
    // The empty pane gives up all its room before the list any: beside the
    // type column of a small window the page is as wide as the list.
    splitter_->setMinPaneLength(0);
    // Room for the advanced form's three columns beside the buttons.
    const int buttons = gridEditor_->buttonSizer() ? gridEditor_->buttonSizer()->CalcMin().GetWidth() : 0;
    // The larger need wins. With buttons 90 pixels wide and 400 left unscaled, the advanced form
    // asks for 490 and beats a text minimum of 300; without a button sizer the buttons count as 0.
    splitter_->setSizes(std::max(minimum, buttons + gw::scaleByDpi(this, 400)), -1);

    auto* column = new gw::BoxSizer(wxVERTICAL, gw::standardSpacing());
    column->Add(heading_, 0, wxEXPAND);
    column->Add(splitter_, 1, wxEXPAND);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(column, 1, wxEXPAND | wxALL, gw::standardSpacing());
    SetSizer(outer);

    withTextPageHelp("ChannelEditorPageText/box", heading_);
    withTextPageHelp("ChannelEditorPageText/grid", grid);
    withTextPageHelp("ChannelEditorPageText/addButton", gridEditor_->button(TextPageEditor::Add));
    withTextPageHelp("ChannelEditorPageText/removeButton", gridEditor_->button(TextPageEditor::Remove));
    withTextPageHelp("ChannelEditorPageText/advancedCheckBox", advancedBox_);

    settings_.add(splitter_->stateSetting(u"ChannelEditorPageText/splitter/main"));
    settings_.add(gridEditor_->stateSetting(u"ChannelEditorPageText/table"));
    settings_.loadFromApp();

    showModel(simple_);
    update();

    gridEditor_->button(TextPageEditor::Add)->clicked().connect(this, [this] { onAddClicked(); });
    gridEditor_->button(TextPageEditor::Remove)->clicked().connect(this, [this] { onRemoveClicked(); });
    advancedBox_->clicked.connect(this, [this](bool on) { onAdvancedToggled(on); });
}

// The settings are saved first, while the splitter and the grid still exist, because
// DestroyChildren() deletes those windows.
ChannelEditorPageText::~ChannelEditorPageText()
{
    settings_.saveToApp();
    dropCellEdit();
    // The grid goes before the models it shows; the models leave the sensor.
    DestroyChildren();
    simple_.setSensor(nullptr);
    advanced_.setSensor(nullptr);
}

// Cancels an unfinished cell edit instead of committing it, so that a half-typed value is not
// written to a sensor that is about to be replaced. Both models are told, whichever of them is
// shown.
void ChannelEditorPageText::dropCellEdit()
{
    simple_.columns().dropOpenEdits();
    advanced_.columns().dropOpenEdits();
    gridEditor_->closeEditor(zarn::CloseEditorAction::Cancel);
}

// The edit begun on the old channel is dropped before the channel changes. updateMode() then runs
// in any case, whereas update() calls it only if the box and the sensor disagree.
void ChannelEditorPageText::setChannel(const zarn::GuardedPtr<Channel>& channel)
{
    dropCellEdit();
    setChannelWithSensorType(channel, kSensorTid);
    updateMode();
}

void ChannelEditorPageText::update()
{
    if (updating())
        return;
    const Updating guard(*this);
    // Both models are bound, not just the visible one, so that a switch of form finds the other
    // model already on the same sensor.
    simple_.setSensor(sensorItem());
    advanced_.setSensor(sensorItem());
    const bool bound = static_cast<bool>(sensorItem());
    gridEditor_->setEnabled(bound);
    advancedBox_->Enable(bound);
    // The box means the opposite of matchOnValue(). If the sensor matches on value and the box is
    // set, the test is true != false and the mode is refreshed; with the box clear it is false !=
    // false and the grid is left alone.
    if (advancedBox_->GetValue() != !BitStringModel::matchOnValue(sensorItem()))
        updateMode();
}

// Takes the form from the sensor and not from the box, so the stored mode wins. update() calls
// this with its own guard still held, so Updating has to nest.
void ChannelEditorPageText::updateMode()
{
    const Updating guard(*this);
    const bool advanced = !BitStringModel::matchOnValue(sensorItem());
    advancedBox_->SetValue(advanced);
    showModel(advanced ? advanced_ : simple_);
}

// Does nothing if the model is already shown. Otherwise the open edit and the column widths are
// dealt with while the old model is still in the grid, since setModel() replaces the columns they
// belong to. The first call has no old model and saves no widths.
void ChannelEditorPageText::showModel(BitStringModel& model)
{
    if (shown_ == &model)
        return;
    gw::AbstractModelGrid* grid = gridEditor_->grid();
    dropCellEdit();
    if (shown_)
        gridEditor_->saveTaggedWidths();
    gridEditor_->setModel(&model);
    // The model also makes the cell editors, so it is set in both roles together; a factory left
    // behind would serve the cells of the other form.
    gridEditor_->setEditorFactory(&model);
    shown_ = &model;
    // Trait widths first; the widths of columns seen before win.
    model.columns().setDefaultColumnWidths(*grid);
    gridEditor_->restoreTaggedWidths();
}

void ChannelEditorPageText::onAddClicked()
{
    gridEditor_->closeEditor(zarn::CloseEditorAction::Commit);
    if (shown_)
        BitStringModel::appendItem(shown_->sensor());
}

// The open edit is committed before rows go, and the selection is read after that, so removeRows()
// works on the list as the commit left it.
void ChannelEditorPageText::onRemoveClicked()
{
    gridEditor_->closeEditor(zarn::CloseEditorAction::Commit);
    if (shown_)
        shown_->removeRows(gridEditor_->selection());
}

// Returns true only for the Simplify answer. Any other result, and an empty asker_, count as a
// refusal, and the caller then leaves the priorities alone.
bool ChannelEditorPageText::askToSimplify()
{
    gw::TaskDialogParams description;
    description.title = zarn::translate(u"Text Channel").str();
    description.icon = textPageIcon(u"warning.48x48.png");
    description.instruction = zarn::translate(u"Simplify list?").str();
    description.content = zarn::translate(u"The advanced setup cannot be represented in simple form.").str();
    description.commandLinks.push_back({kSimplifyAnswer, zarn::translate(u"Simplify").str(), false, 0,
                                        textPageIcon(u"arrow-forward.png"),
                                        zarn::translate(u"Assign priorities in reverse order of item values.").str()});
    description.commandLinks.push_back({kCancelAnswer, zarn::translate(u"Cancel").str(), false, 0,
                                        textPageIcon(u"cross.png"),
                                        zarn::translate(u"Remain in advanced mode.").str()});
    return asker_ && asker_(this, description) == kSimplifyAnswer;
}

void ChannelEditorPageText::onAdvancedToggled(bool advanced)
{
    if (updating())
        return;
    // update() binds both models to one sensor, so the simple model can supply it even while the
    // advanced form is shown.
    const zarn::RCPtr<SetupItem> sensor = simple_.sensor();
    if (!advanced && !BitStringModel::isValueOrdered(sensor)) {
        if (!askToSimplify()) {
            // The click has already cleared the box, so a refusal has to set it again; the guard
            // keeps that from being handled as another toggle.
            const Updating guard(*this);
            advancedBox_->SetValue(true);
            return;
        }
        const Updating guard(*this);
        BitStringModel::prioritize(sensor);
    }
    // Holds back redrawing until the function returns, so that the new mode and the new columns
    // appear in one step.
    const wxWindowUpdateLocker frozen(this);
    // The page shows the form it stores; the notifications find it so.
    const Updating guard(*this);
    simple_.setAdvancedMode(advanced);
    showModel(advanced ? advanced_ : simple_);
}

} // namespace channels
