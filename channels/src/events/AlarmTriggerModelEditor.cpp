/*
 * Shows the alarm tick list in a grid with a three-state Select All box below it. Ticks in the
 * grid go straight to the model, whose changed signal makes the box count the ticked rows again; a
 * click on the box goes to the model as select all or none. setSetup binds the panel to a document
 * and may be called again for another one.
 */
#include <channels/events/AlarmTriggerModelEditor.h>

#include <setup/document/SetupModel.h>

#include "zarn/base/Format.h"
#include "zarn/gui/wx/grid/ModelGridAuto.h"
#include "zarn/gui/wx/menu/HelpId.h"
#include "zarn/gui/wx/menu/HelpIdRegistry.h"
#include "zarn/gui/wx/properties/PolicyEditors.h"
#include "zarn/gui/wx/values/CheckBox.h"

#include <wx/sizer.h>

#include <algorithm>

namespace channels {

namespace gw = zarn::gui::wx;

namespace {

constexpr int kMinimumRows = 12;

} // namespace

AlarmTriggerModelEditor::AlarmTriggerModelEditor(wxWindow* parent) : Panel(parent)
{
    grid_ = new gw::ModelGridAuto(this, wxVSCROLL | wxBORDER_THEME);
    // The three-state style lets code show the undetermined state for a partly ticked list.
    selectAll_ = new gw::CheckBox(this, zarn::translate(u"Select All").str(), wxCHK_3STATE);
    zarn::AssignHelpId(gw::helpId("alarmTriggerEditor/grid"), grid_);
    zarn::AssignHelpId(gw::helpId("alarmTriggerEditor/selectAll"), selectAll_);
    // The lower bound of 1 keeps the minimum height positive. With rows 20 pixels high the grid
    // asks for 12 * 20 = 240.
    const int rowHeight = std::max(1, static_cast<int>(grid_->rowAxis().defaultSize()));
    grid_->SetMinSize(wxSize(-1, kMinimumRows * rowHeight));

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid_, 1, wxEXPAND);
    sizer->Add(selectAll_, 0, wxALL, wxSizerFlags::GetDefaultBorder());
    SetSizer(sizer);

    selectAll_->clicked.connect(this, [this](bool on) { onSelectAll(on); });
    updateSelectAll();
}

AlarmTriggerModelEditor::~AlarmTriggerModelEditor()
{
    // The model belongs to the setup and can outlive this panel, so the signal and the grid are
    // both released from it.
    connection_.disconnect();
    grid_->detachModel();
}

void AlarmTriggerModelEditor::setSetup(SetupModel& setup)
{
    // The link to the former model is cut before model_ changes. If the setup has another kind of
    // model, model_ becomes null and the grid is left without one.
    connection_.disconnect();
    model_ = zarn::GuardedPtr<AlarmTriggerModel>(dynamic_cast<AlarmTriggerModel*>(&setup.alarmTriggerModel()));
    grid_->setModel(model_.get());
    if (AlarmTriggerModel* model = model_.get())
        connection_ = model->changed.connect(this, [this] { updateSelectAll(); });
    updateSelectAll();
}

// With ten rows, no tick gives unchecked, ten give checked and four give undetermined. An empty
// list shows unchecked.
void AlarmTriggerModelEditor::updateSelectAll()
{
    AlarmTriggerModel* model = model_.get();
    if (!model)
        return;
    const size_t rows = static_cast<size_t>(std::max(0, model->rowCount()));
    const size_t chosen = model->selectedCount();
    if (rows == 0 || chosen == 0)
        selectAll_->Set3StateValue(wxCHK_UNCHECKED);
    else if (chosen == rows)
        selectAll_->Set3StateValue(wxCHK_CHECKED);
    else
        selectAll_->Set3StateValue(wxCHK_UNDETERMINED);
}

void AlarmTriggerModelEditor::onSelectAll(bool on)
{
    AlarmTriggerModel* model = model_.get();
    if (!model)
        return;
    if (on)
        model->selectAll();
    else
        model->selectNone();
    // The outcome can differ from the click, for instance when the list is longer than kMaxAlarms,
    // so the box is set from the real count.
    updateSelectAll();
}

// Found through ADL: the policy lives in this namespace.
template <typename P>
wxWindow* createPolicyEditor(const AlarmTriggersPolicy& policy, zarn::Model*, P*, wxWindow* parent,
                             const zarn::String&, long)
{
    // The parent window owns the editor, as usual in wx. Without a setup in the policy it stays
    // unbound.
    auto* editor = new AlarmTriggerModelEditor(parent);
    if (policy.setup)
        editor->setSetup(*policy.setup);
    return editor;
}

void registerAlarmTriggerPropertyEditor()
{
    gw::registerPolicyEditor<zarn::String, AlarmTriggersPolicy>();
}

} // namespace channels
