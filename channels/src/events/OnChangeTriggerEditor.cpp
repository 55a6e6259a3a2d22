/*
 * Shows the channels that act as on-change triggers in a sorted grid, with two edits for the
 * initial delay and the revert timeout. The grid stays bound to sort_, whose source is exchanged
 * together with the model for each setup. Edits go to the model in milliseconds and are read back
 * from it, while the channel choice is made in a separate popup. The popup and the sort model both
 * refer to model_, so they have to let go of it before it is replaced or destroyed.
 */
#include <channels/events/OnChangeTriggerEditor.h>

#include <channels/events/OnChangeTriggerEditorPopup.h>
#include <channels/events/OnChangeTriggerModel.h>

#include <setup/document/SetupModel.h>

#include <wx/sizer.h>

#include "zarn/base/Format.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/BoxSizer.h"
#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/grid/AbstractGrid.h"
#include "zarn/gui/wx/grid/AbstractModelGrid.h"
#include "zarn/gui/wx/icons/Icon.h"
#include "zarn/gui/wx/icons/ThemedResource.h"
#include "zarn/gui/wx/menu/HelpId.h"
#include "zarn/gui/wx/properties/PolicyEditors.h"
#include "zarn/gui/wx/text/DoubleEdit.h"
#include "zarn/property/ShowExceptionMessage.h"

#include <exception>

namespace channels {

namespace gw = zarn::gui::wx;

namespace {

constexpr int kOnChangeEditorOptions = gw::GenericModelEditor::kHelpButton | gw::GenericModelEditor::kButtonsBelow;
constexpr int kOnChangeGridRows = 8;

gw::Label* onChangeLabel(wxWindow* parent, const char16_t* text)
{
    auto* label = new gw::Label(parent, zarn::translate(text).str());
    wxFont font = parent->GetFont();
    // Five percent smaller than the parent's font: 10 points become 9.5.
    font.SetFractionalPointSize(font.GetFractionalPointSize() * 0.95);
    label->SetFont(font);
    return label;
}

} // namespace

OnChangeTriggerEditor::OnChangeTriggerEditor(wxWindow* parent) : Panel(parent)
{
    // The grid's help button serves as the edit button here, hence the cog icon and the click
    // handler connected below.
    editor_.setHelpIcon(gw::Icon(zarn::findThemedResource(zarn::String(u"cog.png")).source()));
    wxBoxSizer* gridSizer = editor_.createGrid(this, kOnChangeEditorOptions);

    initialDelayLabel_ = onChangeLabel(this, u"Initial Delay [s]");
    revertTimeoutLabel_ = onChangeLabel(this, u"Revert Timeout [s]");
    initialDelay_ = new gw::DoubleEdit(this, 0.0);
    revertTimeout_ = new gw::DoubleEdit(this, 0.0);
    // The store keeps whole milliseconds in 16 bits; the display reverts
    // after one to thirty seconds.
    initialDelay_->setMinimum(0.0);
    // 65535 ms, the largest value 16 bits can hold.
    initialDelay_->setMaximum(65.535);
    initialDelay_->setDisplayDecimals(3);
    // Divided by a double so that a limit with a fraction of a second isn't cut to whole seconds.
    revertTimeout_->setMinimum(OnChangeTriggerModel::kMinRevertTimeoutMs / 1000.0);
    revertTimeout_->setMaximum(OnChangeTriggerModel::kMaxRevertTimeoutMs / 1000.0);
    revertTimeout_->setDisplayDecimals(3);
    setHelpIds();

    editor_.grid()->SetMinSize(wxSize(-1, kOnChangeGridRows * gw::standardControlHeight(editor_.grid())));
    // The grid is given the sort model once. Later setups only change the source behind it.
    editor_.setModel(&sort_);
    sort_.setSort(0, zarn::ModelSortMode::Ascending);

    const int spacing = gw::standardSpacing();
    auto* times = new wxFlexGridSizer(2, spacing, spacing);
    times->AddGrowableCol(1);
    times->Add(initialDelayLabel_, 0, wxALIGN_CENTER_VERTICAL);
    times->Add(initialDelay_, 0, wxEXPAND);
    times->Add(revertTimeoutLabel_, 0, wxALIGN_CENTER_VERTICAL);
    times->Add(revertTimeout_, 0, wxEXPAND);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(gridSizer, 1, wxEXPAND);
    sizer->AddSpacer(spacing);
    sizer->Add(times, 0, wxEXPAND);
    SetSizer(sizer);

    // The button is null if the grid was made without it.
    if (gw::Button* edit = editor_.button(gw::GenericModelEditor::Help))
        edit->clicked().connect(this, &OnChangeTriggerEditor::onEditButton);
    // The handler gets the edit that changed, so that it writes just that value.
    initialDelay_->valueChanged.connect(this, [this](double) { onValuesEdited(initialDelay_); });
    revertTimeout_->valueChanged.connect(this, [this](double) { onValuesEdited(revertTimeout_); });
}

OnChangeTriggerEditor::~OnChangeTriggerEditor()
{
    // Deleted here because the popup uses model_ in its own destructor. As a child window it would
    // otherwise go in the base class destructor, after model_ is gone.
    if (OnChangeTriggerEditorPopup* open = popup_.get())
        delete open;
    // The grid is a child window too and outlives the members of this class, so it is detached
    // from sort_ first.
    editor_.setModel(nullptr);
    sort_.setSource(nullptr);
}

void OnChangeTriggerEditor::setHelpIds()
{
    gw::setHelpId("OnChangeTriggerEditor/grid", editor_.grid());
    if (gw::Button* edit = editor_.button(gw::GenericModelEditor::Help))
        gw::setHelpId("OnChangeTriggerEditor/editButton", edit);
    gw::setHelpId("OnChangeTriggerEditor/initialDelayLabel", initialDelayLabel_);
    gw::setHelpId("OnChangeTriggerEditor/initialDelayEdit", initialDelay_);
    gw::setHelpId("OnChangeTriggerEditor/revertTimeoutLabel", revertTimeoutLabel_);
    gw::setHelpId("OnChangeTriggerEditor/revertTimeoutEdit", revertTimeout_);
}

void OnChangeTriggerEditor::setSetup(SetupModel* setup)
{
    // The popup works on the model that is about to go.
    if (OnChangeTriggerEditorPopup* open = popup_.get())
        delete open;
    // The source belongs to model_, so it is detached before the model is reset.
    sort_.setSource(nullptr);
    model_.reset();
    if (setup) {
        model_ = std::make_unique<OnChangeTriggerModel>(*setup);
        sort_.setSource(&model_->selectedChannels());
        // Changes made in the model, such as those from the popup, reach the two edits through
        // this signal.
        model_->changed.connect(this, &OnChangeTriggerEditor::showValues);
    }
    // Also needed for a null setup, to clear the values of the previous one.
    showValues();
}

void OnChangeTriggerEditor::showValues()
{
    // Setting a value can fire valueChanged. The flag keeps onValuesEdited() from writing the
    // shown value back to the model.
    showing_ = true;
    // The model counts milliseconds and the edits show seconds: 1500 appears as 1.5.
    initialDelay_->setValue(model_ ? model_->initialDelay() * 0.001 : 0.0);
    revertTimeout_->setValue(model_ ? model_->revertTimeout() * 0.001 : 0.0);
    showing_ = false;
}

void OnChangeTriggerEditor::onValuesEdited(zarn::gui::wx::DoubleEdit* edited)
{
    if (showing_ || !model_)
        return;
    // Only the edit the user committed is written, so that an edit shown
    // clamped (no timing yet reads 0) never adds a step of its own.
    try {
        if (edited == initialDelay_)
            model_->setInitialDelay(OnChangeTriggerModel::millisecondsOf(initialDelay_->getValue()));
        else if (edited == revertTimeout_)
            model_->setRevertTimeout(OnChangeTriggerModel::millisecondsOf(revertTimeout_->getValue()));
    } catch (const std::exception& error) {
        // A failed write is reported here and doesn't leave the event handler; the stored value is
        // then shown again.
        zarn::showExceptionMessage(error);
    }
    // The model clamps: show what the store holds.
    showValues();
}

void OnChangeTriggerEditor::onEditButton()
{
    if (!model_)
        return;
    // One popup at most: a second click raises the one already open.
    OnChangeTriggerEditorPopup* open = popup_.get();
    if (!open) {
        open = new OnChangeTriggerEditorPopup(this, *model_);
        // The window deletes itself when closed, so nothing here has to free it. A later click
        // then builds a new one on the current model.
        open->setDestroyOnClose(true);
        popup_ = open;
    }
    // Shown without blocking, so the setup can change while the popup is open. That is why
    // setSetup() has to delete it.
    open->Show();
    open->Raise();
}

// Found through ADL: the policy lives in this namespace.
template <typename P>
wxWindow* createPolicyEditor(const OnChangeTriggerEditorPolicy& policy, zarn::Model*, P*, wxWindow* parent,
                             const zarn::String&, long)
{
    // The parent window owns the editor, as is usual for wxWidgets children.
    auto* editor = new OnChangeTriggerEditor(parent);
    // The policy's setup may be null; the editor then has no model and ignores edits.
    editor->setSetup(policy.setup);
    return editor;
}

void registerOnChangeTriggerEditor()
{
    // Links string properties that carry this policy to createPolicyEditor() above.
    gw::registerPolicyEditor<zarn::String, OnChangeTriggerEditorPolicy>();
}

} // namespace channels
