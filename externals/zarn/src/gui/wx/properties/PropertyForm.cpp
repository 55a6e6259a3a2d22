#include "zarn/gui/wx/properties/PropertyForm.h"

#include <algorithm>
#include <exception>

#include <wx/dcscreen.h>
#include <wx/gbsizer.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/base/Logger.h"
#include "zarn/gui/wx/bars/IconLabel.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/core/SystemColour.h"
#include "zarn/gui/wx/icons/ThemedResource.h"
#include "zarn/gui/wx/text/LabelSelectable.h"
#include "zarn/gui/wx/values/CheckBox.h"
#include "zarn/gui/wx/values/DragValueController.h"
#include "zarn/model/ModelEditorFactory.h"
#include "zarn/resource/AppObject.h"

namespace zarn::gui::wx {

namespace {

// Sets a flag for a scope and clears it on every way out.
class PropertyFormBuildingScope {
public:
    explicit PropertyFormBuildingScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~PropertyFormBuildingScope() { flag_ = false; }
    PropertyFormBuildingScope(const PropertyFormBuildingScope&) = delete;
    PropertyFormBuildingScope& operator=(const PropertyFormBuildingScope&) = delete;

private:
    bool& flag_;
};

void propertyFormDetach(wxWindow* window)
{
    if (window == nullptr)
        return;
    if (wxSizer* sizer = window->GetContainingSizer())
        sizer->Detach(window);
}

} // namespace

CategorySeparator::CategorySeparator(wxWindow* parent) : Panel(parent, wxTAB_TRAVERSAL)
{
    SetMinSize(wxSize(-1, 1));
    SetBackgroundColour(systemColour(SystemColour::ButtonShadow));
    SetToolTip(wxString());
}

PropertyForm::PropertyForm(wxWindow* parent)
    : ScrolledWindow(parent, wxVSCROLL | wxBORDER_NONE | wxTAB_TRAVERSAL, wxASCII_STR("panel"))
{
    SetBackgroundColour(systemColour(SystemColour::ButtonFace));
    SetForegroundColour(systemColour(SystemColour::ButtonText));

    normalFont_ = GetFont();
    normalFont_.SetPointSize(static_cast<int>(normalFont_.GetPointSize() * 0.95));
    boldFont_ = normalFont_;
    boldFont_.SetNumericWeight(700);

    Icon info;
    // Without an application there are no resources to draw from.
    if (AppObject::instance() != nullptr)
        info = findThemedResource(u"info.png");
    placeholder_ = new IconLabel(this, info, translate(u"No properties").str());
    placeholder_->SetFont(boldFont_);
    placeholder_->Hide();
    mainSizer_ = new wxBoxSizer(wxVERTICAL);
    mainSizer_->Add(placeholder_, 0, wxEXPAND);
    mainSizer_->AddStretchSpacer(1);

    wxScreenDC dc;
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    SetScrollRate(0, dc.GetCharHeight() + 8);
    SetExtraStyle(GetExtraStyle() | wxWS_EX_PROCESS_UI_UPDATES);
    Bind(wxEVT_UPDATE_UI, &PropertyForm::onUpdateUi, this);
}

PropertyForm::~PropertyForm()
{
    if (!building_) {
        PropertyFormBuildingScope scope(building_);
        detachSizers();
        destroyAll();
    }
    if (PropertyModel* old = model_.get())
        old->changed.disconnectReceiver(this);
    if (GetSizer() != nullptr)
        SetSizer(nullptr, false);
    delete gridSizer_;
    delete mainSizer_;
}

void PropertyForm::setModel(PropertyModel* model)
{
    const bool freeze = !IsBeingDeleted();
    if (freeze)
        Freeze();
    if (PropertyModel* old = model_.get())
        old->changed.disconnectReceiver(this);
    destroyControls();
    model_ = model;
    if (model != nullptr)
        model->changed.connect(this, &PropertyForm::rebuild);
    buildControls();
    if (freeze)
        Thaw();
}

void PropertyForm::rebuild()
{
    Freeze();
    destroyControls();
    buildControls();
    Thaw();
}

void PropertyForm::buildControls()
{
    if (building_)
        throw InternalException(u"PropertyForm::buildControls() guard");
    PropertyFormBuildingScope scope(building_);
    if (PropertyModel* model = model_.get()) {
        addGroup(model->root(), nullptr);
        for (const auto& child : model->root()->children) {
            if (Property* property = child->property.get()) {
                if (PropertyCategory* category = property->asCategory())
                    addGroup(child.get(), category);
            }
        }
    }
    // Without a model the form still shows its placeholder.
    layoutControls();
}

void PropertyForm::addGroup(PropertyNode* node, PropertyCategory* category)
{
    if (node == nullptr)
        return;
    if (category == nullptr) {
        const bool anyPlain = std::any_of(node->children.begin(), node->children.end(), [](const auto& child) {
            Property* p = child->property.get();
            return p != nullptr && p->asCategory() == nullptr;
        });
        if (!anyPlain)
            return;
    } else if (node->children.empty()) {
        return;
    }
    auto group = std::make_unique<CategoryGroup>();
    group->model = model_.get();
    const String title = category != nullptr ? category->label() : String(u"General");
    group->title = new Label(this, title);
    group->title->SetFont(boldFont_);
    group->title->SetToolTip(toWx(title));
    group->separator = new CategorySeparator(this);
    for (const auto& child : node->children) {
        Property* property = child->property.get();
        if (property != nullptr && property->asCategory() == nullptr)
            group->rows.push_back(makeRow(property));
    }
    groups_.push_back(std::move(group));
}

std::unique_ptr<PropertyForm::PropertyRow> PropertyForm::makeRow(Property* property)
{
    auto row = std::make_unique<PropertyRow>();
    row->model = model_.get();
    row->property = property;
    String labelText = property->label();
    wxWindow* editor = property->createEditor(EditorContext{model_.get(), this, false});
    // A check box shows its own text.
    const bool ownText = dynamic_cast<CheckBox*>(editor) != nullptr;
    if (ownText)
        labelText = String(u" ");
    Label* label = nullptr;
    if (!labelText.empty()) {
        label = new Label(this, labelText);
        label->SetFont(normalFont_);
        label->SetToolTip(toWx(property->description()));
        row->labelColour = label->GetForegroundColour();
        row->label = label;
    }
    if (editor != nullptr) {
        if (editor->GetToolTip() == nullptr) {
            editor->SetToolTip(toWx(property->description()));
            // Never so narrow that a check box cuts its own text.
            const int least = ownText ? std::max(100, editor->GetBestSize().x) : 100;
            editor->SetMinSize(wxSize(least, editor->GetMinSize().y));
        }
        row->editorColour = editor->GetForegroundColour();
        row->editor = editor;
    }
    if (label != nullptr && editor != nullptr)
        DragValueController::attach(label, editor);
    refreshRow(*row);
    return row;
}

void PropertyForm::refreshRows()
{
    for (const auto& group : groups_)
        for (const auto& row : group->rows)
            refreshRow(*row);
}

void PropertyForm::refreshRow(PropertyRow& row)
{
    Property* property = row.property.get();
    if (property == nullptr)
        return;
    const bool enabled = property->isEnabled();
    const bool dimmed = property->isValueDimmed() || property->isInherited();
    if (!enabled != row.labelGreyed) {
        row.labelGreyed = !enabled;
        if (Label* label = row.label.get()) {
            label->SetForegroundColour(enabled ? row.labelColour : systemColour(SystemColour::GreyText));
            label->Refresh();
        }
    }
    const bool greyValue = !enabled || dimmed;
    if (greyValue != row.valueGreyed) {
        row.valueGreyed = greyValue;
        if (wxWindow* editor = row.editor.get()) {
            editor->SetForegroundColour(greyValue ? systemColour(SystemColour::GreyText) : row.editorColour);
            editor->Refresh();
        }
    }
    if (wxWindow* editor = row.editor.get(); editor != nullptr && editor->IsEnabled() != enabled)
        editor->Enable(enabled);
}

void PropertyForm::onUpdateUi(wxUpdateUIEvent& event)
{
    refreshRows();
    event.Skip();
}

void PropertyForm::detachSizers()
{
    if (GetSizer() != nullptr)
        SetSizer(nullptr, false);
    for (const auto& group : groups_) {
        propertyFormDetach(group->title);
        propertyFormDetach(group->separator);
        for (const auto& row : group->rows) {
            propertyFormDetach(row->label.get());
            propertyFormDetach(row->editor.get());
        }
    }
}

void PropertyForm::layoutControls()
{
    try {
        detachSizers();
        if (groups_.empty()) {
            placeholder_->Show();
            SetSizer(mainSizer_, false);
            fitMinimum(mainSizer_);
            return;
        }
        placeholder_->Hide();
        layoutGroups();
    } catch (const std::exception& error) {
        // A broken layout leaves an empty form, and says why in the log.
        logging::error("PropertyForm: layout failed: ", error.what());
        detachSizers();
        destroyAll();
    }
}

void PropertyForm::layoutGroups()
{
    const int gap = scaleByDpi(this, 5);
    const int border = scaleByDpi(this, 5);
    const int labelBorder = scaleByDpi(this, 3);
    auto* grid = new wxGridBagSizer(gap, gap);
    delete gridSizer_;
    gridSizer_ = grid;
    int row = 0;
    const auto place = [grid](wxWindow* window, int r, int c, int span, int flags, int b) {
        if (grid->Add(window, wxGBPosition(r, c), wxGBSpan(1, span), flags, b) == nullptr)
            throw InternalException(u"PropertyForm: a control cannot be placed");
    };
    for (const auto& group : groups_) {
        place(group->title, row++, 0, 2, wxEXPAND | wxLEFT | wxRIGHT, border);
        for (const auto& r : group->rows) {
            Label* label = r->label.get();
            wxWindow* editor = r->editor.get();
            if (label == nullptr && editor == nullptr)
                continue;
            if (label != nullptr) {
                place(label, row, 0, 1, wxALIGN_RIGHT | wxTOP, labelBorder);
                if (editor != nullptr)
                    place(editor, row, 1, 1, wxEXPAND | wxRIGHT, border);
            } else {
                place(editor, row, 0, 2, wxEXPAND | wxLEFT | wxRIGHT, border);
            }
            ++row;
        }
        place(group->separator, row++, 0, 2, wxEXPAND | wxLEFT | wxRIGHT, border);
    }
    // The name column is never narrower than a longish label.
    wxScreenDC dc;
    dc.SetFont(normalFont_);
    grid->Add(dc.GetTextExtent(wxASCII_STR("Long (ish) Label")).x, 1, wxGBPosition(row, 0));
    grid->AddGrowableCol(1, 1);
    SetSizer(grid, false);
    fitMinimum(grid);
}

void PropertyForm::fitMinimum(wxSizer* sizer)
{
    const int width = std::max(scaleByDpi(this, kMinimumWidth), sizer->GetMinSize().x) +
                      wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this);
    const wxSize minimum(width, -1);
    if (minimum != GetMinSize()) {
        SetMinSize(minimum);
        for (wxWindow* window = this; window != nullptr; window = window->GetParent()) {
            window->InvalidateBestSize();
            if (window->IsTopLevel())
                break;
        }
        // The form's place in its parent's layout follows the new minimum.
        PostSizeEventToParent();
    }
    FitInside();
    Layout();
}

void PropertyForm::destroyControls()
{
    if (building_)
        throw InternalException(u"PropertyForm::destroyControls() guard");
    PropertyFormBuildingScope scope(building_);
    detachSizers();
    destroyAll();
}

void PropertyForm::destroyAll()
{
    for (const auto& group : groups_) {
        for (const auto& row : group->rows) {
            if (wxWindow* editor = row->editor.get()) {
                Property* property = row->property.get();
                PropertyModel* model = row->model.get();
                // Without a loop to defer to, a handed-over editor would stay
                // until the form goes.
                if (property != nullptr && model != nullptr && windowDisposer() != nullptr) {
                    // The property may release its bindings before the editor goes.
                    editor->Hide();
                    property->destroyEditor(model, editor);
                } else {
                    editor->Destroy();
                }
            }
            if (Label* label = row->label.get())
                label->Destroy();
        }
        if (group->title != nullptr)
            group->title->Destroy();
        if (group->separator != nullptr)
            group->separator->Destroy();
    }
    groups_.clear();
    placeholder_->Hide();
}

void PropertyForm::focusFirstEditor()
{
    for (const auto& group : groups_) {
        for (const auto& row : group->rows) {
            Property* property = row->property.get();
            wxWindow* editor = row->editor.get();
            if (property != nullptr && editor != nullptr && property->isEditable() &&
                dynamic_cast<LabelSelectable*>(editor) == nullptr) {
                editor->SetFocus();
                return;
            }
        }
    }
}

} // namespace zarn::gui::wx
