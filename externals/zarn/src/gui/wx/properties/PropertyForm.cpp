/*
 * Shows a model's properties as a scrolling two-column form, with one titled group for the root's
 * plain properties and one for each non-empty category directly below the root. Building records
 * rows without windows; layoutControls then places the made rows in a grid and fills the others'
 * space with spacers, while makeShownRows creates labels and editors for rows that reach the view,
 * after which the grid is laid out again. A changed model goes through reuseControls first, and
 * through destroyControls and buildControls if its structure differs. The flags building_ and
 * placing_ keep layout, scroll and focus handlers from starting this work while it runs.
 */
#include "zarn/gui/wx/properties/PropertyForm.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <typeinfo>

#include <wx/dcscreen.h>
#include <wx/display.h>
#include <wx/gbsizer.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/base/Logger.h"
#include "zarn/gui/wx/bars/IconLabel.h"
#include "zarn/gui/wx/combo/ComboBox.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/core/SystemColour.h"
#include "zarn/gui/wx/icons/ThemedResource.h"
#include "zarn/gui/wx/text/LabelSelectable.h"
#include "zarn/gui/wx/text/TextEdit.h"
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
    // Writes false instead of the earlier value, so a nested scope would clear the flag while the
    // outer one is still at work. Callers therefore test building_ before they open a scope.
    ~PropertyFormBuildingScope() { flag_ = false; }
    PropertyFormBuildingScope(const PropertyFormBuildingScope&) = delete;
    PropertyFormBuildingScope& operator=(const PropertyFormBuildingScope&) = delete;

private:
    bool& flag_;
};

// Takes a window out of its sizer without destroying it. Null is accepted, since a row may lack a
// label or an editor.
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
    // The cast drops the fraction: a 10 point font gives 9.5 and becomes 9, a 9 point font gives
    // 8.55 and becomes 8.
    normalFont_.SetPointSize(static_cast<int>(normalFont_.GetPointSize() * 0.95));
    boldFont_ = normalFont_;
    boldFont_.SetNumericWeight(700);

    Icon info;
    // Without an application there are no resources to draw from.
    if (AppObject::instance() != nullptr)
        info = findThemedResource(u"info.png");
    placeholder_ = new IconLabel(this, info, translate(u"No properties").str());
    placeholder_->SetFont(boldFont_);
    // Stays hidden until layoutControls finds no groups to show; that is also when mainSizer_
    // becomes the form's sizer.
    placeholder_->Hide();
    mainSizer_ = new wxBoxSizer(wxVERTICAL);
    mainSizer_->Add(placeholder_, 0, wxEXPAND);
    mainSizer_->AddStretchSpacer(1);

    wxScreenDC dc;
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    // The horizontal step of 0 leaves vertical scrolling alone. linePixels() reads the vertical
    // step back, both to turn view positions into pixels and as the estimate of a one-line height;
    // a character height of 16 gives 24.
    SetScrollRate(0, dc.GetCharHeight() + 8);
    dpiPercent_ = dpiPercent(this);
    // Keeps the form receiving update events, and so refreshRows running, when the application
    // limits them to windows that carry this style.
    SetExtraStyle(GetExtraStyle() | wxWS_EX_PROCESS_UI_UPDATES);
    Bind(wxEVT_UPDATE_UI, &PropertyForm::onUpdateUi, this);
    // The bars scroll after these handlers: the rows come into view then.
    for (const auto& type :
         {wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM, wxEVT_SCROLLWIN_LINEUP, wxEVT_SCROLLWIN_LINEDOWN,
          wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN, wxEVT_SCROLLWIN_THUMBTRACK, wxEVT_SCROLLWIN_THUMBRELEASE})
        Bind(type, [this](wxScrollWinEvent& event) {
            event.Skip();
            // One posted check serves all scroll events that arrive before it runs, so dragging
            // the thumb does not queue a check per step.
            if (viewCheckPosted_)
                return;
            viewCheckPosted_ = true;
            CallAfter([this] {
                viewCheckPosted_ = false;
                // The state is tested here and not at posting time, because a build, a layout or
                // the form's destruction may have begun in between.
                if (!building_ && !placing_ && !IsBeingDeleted() && makeShownRows())
                    layoutControls();
            });
        });
    Bind(wxEVT_DPI_CHANGED, [this](wxDPIChangedEvent& event) {
        event.Skip();
        dpiPercent_ = dpiPercent(this);
    });
    Bind(wxEVT_CHILD_FOCUS, [this](wxChildFocusEvent& event) {
        event.Skip();
        makeRowsBesideFocus(event.GetWindow());
    });
    Bind(wxEVT_LEFT_DOWN, &PropertyForm::onPressBesideFields, this);
}

// Moves the focus from a field to the form itself when the press lands beside the fields, so that
// the field loses it. The test against this is needed because IsDescendant also accepts the window
// itself. The event is skipped, so normal handling of the press goes on.
void PropertyForm::onPressBesideFields(wxMouseEvent& event)
{
    event.Skip();
    wxWindow* focus = wxWindow::FindFocus();
    if (focus != nullptr && focus != this && IsDescendant(focus))
        focusWindowItself(*this);
}

PropertyForm::~PropertyForm()
{
    // If a build is under way, the row windows are left to the toolkit, which destroys a window's
    // children with it.
    if (!building_) {
        PropertyFormBuildingScope scope(building_);
        detachSizers();
        destroyAll();
    }
    if (PropertyModel* old = model_.get())
        old->changed.disconnectReceiver(this);
    // The second argument keeps the sizer alive here, since both sizers are deleted below; letting
    // SetSizer delete one as well would free it twice.
    if (GetSizer() != nullptr)
        SetSizer(nullptr, false);
    delete gridSizer_;
    delete mainSizer_;
}

// Disconnects from the old model before connecting to the new one, so setting the same model twice
// still leaves one connection. A null model fails reuseControls and ends in a form that shows the
// placeholder.
void PropertyForm::setModel(PropertyModel* model)
{
    const bool freeze = !IsBeingDeleted();
    if (freeze)
        Freeze();
    if (PropertyModel* old = model_.get())
        old->changed.disconnectReceiver(this);
    model_ = model;
    if (model != nullptr)
        model->changed.connect(this, &PropertyForm::rebuildControls);
    if (!reuseControls()) {
        destroyControls();
        buildControls();
    }
    if (freeze)
        Thaw();
}

// Runs when the model signals a change. Reuse is tried first because it keeps the windows, whereas
// the other path destroys each of them.
void PropertyForm::rebuildControls()
{
    Freeze();
    if (!reuseControls()) {
        destroyControls();
        buildControls();
    }
    Thaw();
}

// Lists the groups that buildControls would create, in the same order, because reuseControls
// compares them with groups_ by index. A root with two plain properties, a filled category A and
// an empty category B yields the root, paired with null, and then A. The two rules for leaving out
// a group must stay equal to those in addGroup.
std::vector<std::pair<PropertyNode*, PropertyCategory*>> PropertyForm::shownGroups(PropertyModel& model)
{
    std::vector<std::pair<PropertyNode*, PropertyCategory*>> shown;
    PropertyNode* root = model.root();
    if (root == nullptr)
        return shown;
    if (!rowProperties(*root).empty())
        shown.emplace_back(root, nullptr);
    for (const auto& child : root->children) {
        Property* property = child->property.get();
        PropertyCategory* category = property != nullptr ? property->asCategory() : nullptr;
        if (category != nullptr && !child->children.empty())
            shown.emplace_back(child.get(), category);
    }
    return shown;
}

// Skips nodes without a property and nested categories, the same filter addGroup applies, so that
// index r means the same row in both.
std::vector<Property*> PropertyForm::rowProperties(PropertyNode& node)
{
    std::vector<Property*> rows;
    for (const auto& child : node.children) {
        Property* property = child->property.get();
        if (property != nullptr && property->asCategory() == nullptr)
            rows.push_back(property);
    }
    return rows;
}

// Works in two passes. The first compares and changes nothing, so returning false leaves the form
// as it was for a full rebuild; the second moves the rows to the new properties. A match needs
// equal group count and titles, equal row counts and, for each row, the same key, label and class
// of bound property.
bool PropertyForm::reuseControls()
{
    PropertyModel* model = model_.get();
    if (building_ || model == nullptr || groups_.empty())
        return false;
    const auto shown = shownGroups(*model);
    if (shown.size() != groups_.size())
        return false;
    std::vector<std::vector<Property*>> rows;
    for (size_t g = 0; g < shown.size(); ++g) {
        const auto& [node, category] = shown[g];
        const CategoryGroup& group = *groups_[g];
        if ((category != nullptr ? category->label() : String(u"General")) != group.titleText)
            return false;
        rows.push_back(rowProperties(*node));
        if (rows.back().size() != group.rows.size())
            return false;
        for (size_t r = 0; r < group.rows.size(); ++r) {
            const PropertyRow& row = *group.rows[r];
            Property* property = rows.back()[r];
            Property* bound = property->boundProperty();
            if (bound == nullptr || std::type_index(typeid(*bound)) != row.boundClass || property->key() != row.key ||
                property->label() != row.text)
                return false;
        }
    }
    // From here on the match is settled. An editor that cannot be rebound costs its own row and
    // not the whole form.
    PropertyFormBuildingScope scope(building_);
    bool remade = false;
    for (size_t g = 0; g < groups_.size(); ++g) {
        CategoryGroup& group = *groups_[g];
        group.model = model;
        for (size_t r = 0; r < group.rows.size(); ++r) {
            PropertyRow& row = *group.rows[r];
            Property* property = rows[g][r];
            wxWindow* editor = row.editor.ifMade();
            // Rows not made yet have no editor to move and only take the new pointers below. The
            // old bound property is passed along, so row.bound must not be overwritten before this
            // call.
            const bool moved =
                row.made && editor != nullptr &&
                property->rebindEditor(EditorContext{model, this, false}, editor, row.bound.get());
            if (row.made && !moved) {
                // Must come before row.model and row.property change, since the editor is given
                // back through the property and model it was made for.
                destroyRowControls(row);
                row.made = false;
                // A negative width makes layoutGroups measure the label again, now that the row is
                // pending once more.
                row.textWidth = -1;
                remade = true;
            }
            row.model = model;
            row.property = property;
            row.bound = property->boundProperty();
            if (moved && property->description() != row.description) {
                if (Label* label = row.label.ifMade())
                    label->SetToolTip(toWx(property->description()));
                // An editor that came with a tooltip of its own keeps it.
                if (row.formTip)
                    editor->SetToolTip(toWx(property->description()));
            }
            row.description = property->description();
        }
    }
    refreshRows();
    // The building scope is still open, so the Layout() calls inside do not start a second round;
    // rows just emptied are made again if they are in view.
    if (remade)
        layoutControls();
    return true;
}

void PropertyForm::buildControls()
{
    if (building_)
        throw InternalException(u"PropertyForm::buildControls() guard");
    // Stays open through layoutControls, which makes the first visible rows under the same flag.
    PropertyFormBuildingScope scope(building_);
    // Asking for the resolution asks the display server: once a build.
    dpiPercent_ = dpiPercent(this);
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

// Records one group and creates its title and separator, but no row windows. The root is given
// with a null category and gets the title "General"; it is left out if it has no plain property. A
// category needs at least one child, though its group may still end up without rows when those
// children are categories.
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
    group->titleText = title;
    group->title = new Label(this, title);
    group->title->SetFont(boldFont_);
    group->title->SetToolTip(toWx(title));
    group->separator = new CategorySeparator(this);
    for (const auto& child : node->children) {
        Property* property = child->property.get();
        if (property != nullptr && property->asCategory() == nullptr)
            group->rows.push_back(addRow(property));
    }
    groups_.push_back(std::move(group));
}

// Makes the record of a row, not its windows. Key, text, description and bound class are kept so
// that reuseControls can later compare them with another model's property.
std::unique_ptr<PropertyForm::PropertyRow> PropertyForm::addRow(Property* property)
{
    auto row = std::make_unique<PropertyRow>();
    row->form = this;
    row->model = model_.get();
    row->property = property;
    row->key = property->key();
    row->text = property->label();
    row->description = property->description();
    if (Property* bound = property->boundProperty())
        row->boundClass = typeid(*bound);
    // The height is estimated once, from what is known now, and is used for the spacer as long as
    // the row is pending.
    row->reservedHeight = reservedHeightOf(*property);
    return row;
}

// Integer arithmetic drops the fraction: 5 at 150 percent gives 7, and 3 at 125 percent stays 3.
int PropertyForm::scaled(int value) const
{
    return value * dpiPercent_ / 100;
}

int PropertyForm::linePixels() const
{
    int x = 0, y = 0;
    GetScrollPixelsPerUnit(&x, &y);
    return y;
}

// Estimates the height of a row that has no windows yet: the height learnt for the same property
// class, else the first height learnt at all, else one scroll step. One-line results are raised to
// the common row height: with a step of 24 and rowHeight_ at 26, a learnt 20 becomes 26 while a
// learnt 80 stays 80.
int PropertyForm::reservedHeightOf(const Property& property) const
{
    const auto learnt = heights_.find(std::type_index(typeid(property)));
    const int height = learnt != heights_.end() ? learnt->second
                       : defaultHeight_ > 0     ? defaultHeight_
                                                : std::max(linePixels(), 1);
    return isOneLineHeight(height) ? std::max(height, rowHeight_) : height;
}

bool PropertyForm::isOneLineHeight(int height) const
{
    // A tag list or a text area is taller than a line and a half: it keeps its height.
    return 2 * height <= 3 * std::max(linePixels(), 1);
}

// Raises the minimum height of a lower one-line editor to rowHeight_ and keeps its minimum width.
// Editors that are taller already are left alone.
void PropertyForm::evenRowHeight(wxWindow& editor) const
{
    const wxSize least = editor.GetMinSize();
    const int natural = editor.GetEffectiveMinSize().y;
    if (rowHeight_ > 0 && natural < rowHeight_ && isOneLineHeight(natural))
        editor.SetMinSize(wxSize(least.x, rowHeight_));
}

// Measures a made row and stores the result for its property class, so that pending rows reserve a
// closer height. The first measured row also sets defaultHeight_, which is kept from then on,
// while rowHeight_ grows to the tallest one-line row seen.
void PropertyForm::learnHeight(const PropertyRow& row)
{
    const Property* property = row.property.get();
    if (property == nullptr)
        return;
    int height = 0;
    if (const Label* label = row.label.ifMade())
        height = label->GetEffectiveMinSize().y + scaled(3);
    if (const wxWindow* editor = row.editor.ifMade())
        height = std::max(height, editor->GetEffectiveMinSize().y);
    if (height <= 0)
        return;
    heights_[std::type_index(typeid(*property))] = height;
    if (defaultHeight_ <= 0)
        defaultHeight_ = height;
    if (isOneLineHeight(height))
        rowHeight_ = std::max(rowHeight_, height);
}

size_t PropertyForm::madeRows() const noexcept
{
    size_t made = 0;
    for (const auto& group : groups_)
        for (const auto& row : group->rows)
            made += row->made ? 1 : 0;
    return made;
}

// Makes one row on demand, wherever it lies. Rows that are made already or belong to another form
// are ignored.
void PropertyForm::makeRowControls(PropertyRow& row)
{
    if (row.made || row.form != this)
        return;
    // During a build or a layout the row is only made, and no further layout is started from here.
    const bool place = !building_ && !placing_;
    {
        std::optional<PropertyFormBuildingScope> scope;
        if (!building_)
            scope.emplace(building_);
        makeRow(row);
    }
    if (place)
        layoutControls();
}

void PropertyForm::makeRow(PropertyRow& row)
{
    // Set before any window is created, so that a request for the same row while createEditor runs
    // returns at once in makeRowControls. A row whose property is gone also counts as made and
    // then takes no place in the grid.
    row.made = true;
    Property* property = row.property.get();
    if (property == nullptr)
        return;
    String labelText = property->label();
    wxWindow* editor = property->createEditor(EditorContext{model_.get(), this, false});
    row.bound = property->boundProperty();
    // A check box shows its own text.
    const bool ownText = dynamic_cast<CheckBox*>(editor) != nullptr;
    // A blank instead of an empty text, because an empty one would give no label window, and
    // layoutGroups would then stretch the check box over both columns.
    if (ownText)
        labelText = String(u" ");
    Label* label = nullptr;
    if (!labelText.empty()) {
        label = new Label(this, labelText);
        label->SetFont(normalFont_);
        label->SetToolTip(toWx(property->description()));
        // The colours a control starts with are kept here and below, because refreshRow needs them
        // to undo its greying.
        row.labelColour = label->GetForegroundColour();
        row.label = label;
    }
    if (editor != nullptr) {
        // An editor without a tooltip gets the description and a minimum width from the form. One
        // that brings its own tooltip keeps its own minimum width too.
        row.formTip = editor->GetToolTip() == nullptr;
        if (row.formTip) {
            editor->SetToolTip(toWx(property->description()));
            // Never so narrow that a check box cuts its own text.
            const int least = ownText ? std::max(100, editor->GetBestSize().x) : 100;
            editor->SetMinSize(wxSize(least, editor->GetMinSize().y));
        }
        row.editorColour = editor->GetForegroundColour();
        row.editor = editor;
    }
    if (label != nullptr && editor != nullptr)
        DragValueController::attach(label, editor);
    // Bound after the drag's handler, so that it runs first: what was typed is
    // committed before a drag on the label changes the value.
    if (label != nullptr)
        label->Bind(wxEVT_LEFT_DOWN, &PropertyForm::onPressBesideFields, this);
    // The row does not know its group, so it is searched for by address; the group's separator is
    // the starting point of the tab order.
    for (const auto& group : groups_)
        for (const auto& each : group->rows)
            if (each.get() == &row)
                placeInTabOrder(*group, row);
    // Measured after fonts and minimum sizes are set, since these decide the height that is
    // learnt.
    learnHeight(row);
    refreshRow(row);
}

// Rows are made in the order they come into view, so a new window would otherwise be reached last.
// With A and C made, the order is separator, A's editor, A's label, C's editor, C's label; making
// B puts its editor and label right after A's label.
void PropertyForm::placeInTabOrder(const CategoryGroup& group, const PropertyRow& row)
{
    // As if every row had been made in order: after the group's separator and
    // the made rows above it, the editor first, then its label.
    wxWindow* anchor = group.separator;
    for (const auto& each : group.rows) {
        if (each.get() == &row)
            break;
        if (wxWindow* last = each->label.ifMade() != nullptr ? static_cast<wxWindow*>(each->label.ifMade())
                                                               : each->editor.ifMade())
            anchor = last;
    }
    for (wxWindow* window : {row.editor.ifMade(), static_cast<wxWindow*>(row.label.ifMade())}) {
        if (window == nullptr)
            continue;
        if (anchor != nullptr)
            window->MoveAfterInTabOrder(anchor);
        anchor = window;
    }
}

// Makes the pending rows that lie in view and returns true if there were such rows. The new
// windows are in no sizer yet, so the caller has to lay the form out again.
bool PropertyForm::makeShownRows()
{
    if (pendingRuns_.empty() || IsBeingDeleted())
        return false;
    // Not on screen, a form has no view yet: it makes what a screen can show.
    int bottom = GetClientSize().y;
    if (!IsShownOnScreen() || bottom <= 1) {
        const int display = wxDisplay::GetFromWindow(this);
        bottom = wxDisplay(display == wxNOT_FOUND ? 0u : unsigned(display)).GetClientArea().height;
    }
    const int gap = scaled(5);
    // Where the view has scrolled since the grid was placed.
    const int shift = GetViewStart().y * linePixels() - placedViewY_;
    std::vector<PropertyRow*> shown;
    for (const PendingRun& run : pendingRuns_) {
        int y = run.spacer->GetRect().y - shift;
        for (PropertyRow* row : run.rows) {
            if (y >= bottom)
                break;
            // Rows above the view are passed over but still advance y. With a spacer at -60,
            // heights of 24 and a gap of 5, rows start at -60, -31 and -2; the third ends at 22
            // and is the first in view.
            if (y + row->reservedHeight > 0)
                shown.push_back(row);
            y += row->reservedHeight + gap;
        }
    }
    if (shown.empty())
        return false;
    std::optional<PropertyFormBuildingScope> scope;
    if (!building_)
        scope.emplace(building_);
    for (PropertyRow* row : shown)
        if (!row->made)
            makeRow(*row);
    return true;
}

// Makes the neighbours of the focused editor even outside the view, since a key cannot move the
// focus to a window that does not exist. The rows of all groups form one sequence here, so the
// neighbour may be in the next group. Focus on anything other than a row's editor changes nothing.
void PropertyForm::makeRowsBesideFocus(wxWindow* focused)
{
    if (focused == nullptr || building_ || placing_ || pendingRuns_.empty())
        return;
    std::vector<PropertyRow*> order;
    for (const auto& group : groups_)
        for (const auto& row : group->rows)
            order.push_back(row.get());
    const auto at = std::find_if(order.begin(), order.end(),
                                 [focused](const PropertyRow* row) { return row->editor.ifMade() == focused; });
    if (at == order.end())
        return;
    bool any = false;
    {
        PropertyFormBuildingScope scope(building_);
        // Made up to the next and the previous editor, so that keys find them.
        const auto makeUntilEditor = [&any, this](PropertyRow* row) {
            // Returning false for a row without an editor lets the loops go on: if row 6 has the
            // focus and row 7 yields no editor, rows 7 and 8 are both made.
            if (!row->made) {
                makeRow(*row);
                any = true;
            }
            return row->editor.ifMade() != nullptr;
        };
        for (auto next = at + 1; next != order.end() && !makeUntilEditor(*next); ++next) {
        }
        // Steps back before it looks, so the focused row itself is not tested and the first row
        // ends the search.
        for (auto previous = at; previous != order.begin() && !makeUntilEditor(*--previous);) {
        }
    }
    if (any)
        layoutControls();
}

void PropertyForm::refreshRows()
{
    for (const auto& group : groups_)
        for (const auto& row : group->rows)
            if (row->made)
                refreshRow(*row);
}

void PropertyForm::refreshValues()
{
    for (const auto& group : groups_)
        for (const auto& row : group->rows) {
            Property* property = row->property.get();
            if (row->made && property != nullptr)
                property->refreshValue();
        }
    refreshRows();
}

// Runs on each update event, so it compares with the state applied last and touches a window only
// when that has changed. Repeated colour changes would otherwise repaint the form constantly.
void PropertyForm::refreshRow(PropertyRow& row)
{
    Property* property = row.property.get();
    if (property == nullptr)
        return;
    const bool enabled = property->isEnabled();
    const bool dimmed = property->isValueDimmed() || property->isInherited();
    if (!enabled != row.labelGreyed) {
        row.labelGreyed = !enabled;
        if (Label* label = row.label.ifMade()) {
            label->SetForegroundColour(enabled ? row.labelColour : systemColour(SystemColour::GreyText));
            label->Refresh();
        }
    }
    // A disabled property greys both label and value, while a dimmed or inherited one greys the
    // value alone and leaves the editor usable.
    const bool greyValue = !enabled || dimmed;
    if (greyValue != row.valueGreyed) {
        row.valueGreyed = greyValue;
        if (wxWindow* editor = row.editor.ifMade()) {
            editor->SetForegroundColour(greyValue ? systemColour(SystemColour::GreyText) : row.editorColour);
            editor->Refresh();
        }
    }
    if (wxWindow* editor = row.editor.ifMade(); editor != nullptr && editor->IsEnabled() != enabled)
        editor->Enable(enabled);
}

void PropertyForm::onUpdateUi(wxUpdateUIEvent& event)
{
    refreshRows();
    event.Skip();
}

// Frees the row, title and separator windows from the grid, which layoutGroups needs before it can
// delete the old grid and add them to a new one. The form's sizer is unset without being deleted.
void PropertyForm::detachSizers()
{
    if (GetSizer() != nullptr)
        SetSizer(nullptr, false);
    for (const auto& group : groups_) {
        propertyFormDetach(group->title);
        propertyFormDetach(group->separator);
        for (const auto& row : group->rows) {
            propertyFormDetach(row->label.ifMade());
            propertyFormDetach(row->editor.ifMade());
        }
    }
}

// Alternates between placing rows and making those the placement brings into view, until no
// pending row is visible or the rounds are used up. Without groups it shows the placeholder
// instead.
void PropertyForm::layoutControls()
{
    // A nested call leaves placing_ set, and the outermost one clears it on every way out,
    // including the early return and an exception.
    const bool outer = !placing_;
    placing_ = true;
    struct Placed {
        bool& flag;
        bool outer;
        ~Placed()
        {
            if (outer)
                flag = false;
        }
    } placed{placing_, outer};
    try {
        // Rows that come into view with a layout are made and placed too;
        // a few rounds settle rows that were taller or shorter than thought,
        // and the last one only places what the others made.
        constexpr int kRounds = 5;
        for (int round = 0; round < kRounds; ++round) {
            detachSizers();
            pendingRuns_.clear();
            if (groups_.empty()) {
                placeholder_->Show();
                SetSizer(mainSizer_, false);
                fitMinimum(mainSizer_);
                return;
            }
            placeholder_->Hide();
            layoutGroups();
            if (round == kRounds - 1 || !makeShownRows())
                break;
        }
    } catch (const std::exception& error) {
        // A broken layout leaves an empty form, and says why in the log.
        logging::error("PropertyForm: layout failed: ", error.what());
        detachSizers();
        // The runs hold plain pointers to rows that destroyAll deletes. With groups_ empty
        // afterwards, reuseControls refuses and the next change builds the form anew.
        pendingRuns_.clear();
        destroyAll();
    }
}

// Fills a new grid: titles and separators span both columns, labels go to column 0 and editors to
// column 1. Neighbouring pending rows share one spacer. It expects the windows to be detached and
// pendingRuns_ to be empty, as layoutControls arranges before each call.
void PropertyForm::layoutGroups()
{
    const int gap = scaled(5);
    const int border = scaled(5);
    const int labelBorder = scaled(3);
    auto* grid = new wxGridBagSizer(gap, gap);
    delete gridSizer_;
    // The form holds the new grid before anything is placed, so an exception further down does not
    // leak it.
    gridSizer_ = grid;
    int row = 0;
    const auto place = [grid](wxWindow* window, int r, int c, int span, int flags, int b) {
        // Add returns null when the cell is already taken.
        if (grid->Add(window, wxGBPosition(r, c), wxGBSpan(1, span), flags, b) == nullptr)
            throw InternalException(u"PropertyForm: a control cannot be placed");
    };
    wxScreenDC dc;
    dc.SetFont(normalFont_);
    // The name column is never narrower than a longish label, nor than the
    // labels of rows still to be made.
    int nameWidth = dc.GetTextExtent(wxASCII_STR("Long (ish) Label")).x;
    bool anyPending = false;
    for (const auto& group : groups_) {
        place(group->title, row++, 0, 2, wxEXPAND | wxLEFT | wxRIGHT, border);
        PendingRun run;
        int runHeight = 0;
        // Ends the current run of pending rows with a single spacer. It is called before a made
        // row and at the end of a group, so a run crosses neither.
        const auto closeRun = [&] {
            if (run.rows.empty())
                return;
            run.spacer = grid->Add(1, runHeight, wxGBPosition(row++, 0));
            if (run.spacer == nullptr)
                throw InternalException(u"PropertyForm: a control cannot be placed");
            pendingRuns_.push_back(std::move(run));
            run = PendingRun{};
            runHeight = 0;
        };
        for (const auto& r : group->rows) {
            if (!r->made) {
                // Measured once per row and kept, since later rounds and layouts ask again.
                // Negative means not measured yet.
                if (r->textWidth < 0) {
                    const Property* property = r->property.get();
                    r->textWidth = property != nullptr ? dc.GetMultiLineTextExtent(toWx(property->label())).x : 0;
                }
                nameWidth = std::max(nameWidth, r->textWidth);
                // Adds up to what the rows would take as separate grid rows: three rows of 24 with
                // a gap of 5 reserve 24 + 29 + 29 = 82. makeShownRows walks the run by the same
                // sums.
                runHeight += (run.rows.empty() ? 0 : gap) + r->reservedHeight;
                run.rows.push_back(r.get());
                anyPending = true;
                continue;
            }
            closeRun();
            Label* label = r->label.ifMade();
            wxWindow* editor = r->editor.ifMade();
            if (label == nullptr && editor == nullptr)
                continue;
            if (editor != nullptr)
                evenRowHeight(*editor);
            if (label != nullptr) {
                // Beside a one-line editor the label sits on its middle; beside a taller one, at its top.
                if (editor != nullptr && isOneLineHeight(editor->GetEffectiveMinSize().y))
                    place(label, row, 0, 1, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL, 0);
                else
                    place(label, row, 0, 1, wxALIGN_RIGHT | wxTOP, labelBorder);
                if (editor != nullptr)
                    place(editor, row, 1, 1, wxEXPAND | wxRIGHT, border);
            } else {
                place(editor, row, 0, 2, wxEXPAND | wxLEFT | wxRIGHT, border);
            }
            ++row;
        }
        closeRun();
        place(group->separator, row++, 0, 2, wxEXPAND | wxLEFT | wxRIGHT, border);
    }
    // A last row, one pixel high, holds the name column at the computed width; without it the
    // column would shift as wider labels are made.
    grid->Add(nameWidth, 1, wxGBPosition(row, 0));
    // Rows to be made have editors of at least the common width.
    if (anyPending)
        grid->Add(100, 1, wxGBPosition(row, 1), wxGBSpan(1, 1), wxRIGHT, border);
    grid->AddGrowableCol(1, 1);
    SetSizer(grid, false);
    fitMinimum(grid);
}

// Gives the width at which the made, labelled editors reach their best size. With names of 110, a
// gap of 5, a widest editor of 180, a border of 5 and a scroll bar of 17, the result is 317.
// Editors without a label span both columns and are left out, as are pending rows, so the result
// can grow as rows are made.
int PropertyForm::contentWidth() const
{
    const int least = GetMinSize().x;
    if (gridSizer_ == nullptr)
        return least;
    int widest = 0;
    for (const auto& group : groups_)
        for (const auto& row : group->rows) {
            const wxWindow* editor = row->label.ifMade() != nullptr ? row->editor.ifMade() : nullptr;
            if (editor == nullptr || !editor->IsShown())
                continue;
            const auto* combo = dynamic_cast<const ComboBox*>(editor);
            widest = std::max(widest, combo != nullptr ? combo->bestComboSize().x : editor->GetBestSize().x);
        }
    if (widest == 0)
        return least;
    // Beside the name column, as layoutGroups places an editor.
    gridSizer_->CalcMin();
    const wxArrayInt& columns = gridSizer_->GetColWidths();
    const int names = columns.empty() ? 0 : columns[0];
    return std::max(least, names + gridSizer_->GetHGap() + widest + scaled(5) +
                               wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this));
}

// Sets the minimum width with room for the vertical scroll bar, so that its appearance does not
// cut into the fields. The height stays open because the form scrolls.
void PropertyForm::fitMinimum(wxSizer* sizer)
{
    const int width = std::max(scaled(kMinimumWidth), sizer->GetMinSize().x) +
                      wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this);
    const wxSize minimum(width, -1);
    // The parents are told only of a real change, since relayout there can come back to this form.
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
    // The scrollable area is updated first, then Layout() places the windows. placing_ is set at
    // this point, so that call does not begin another layout.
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

// Destroys the windows before the group records that point to them, then drops the pending runs,
// whose row pointers are no longer valid.
void PropertyForm::destroyAll()
{
    for (const auto& group : groups_) {
        for (const auto& row : group->rows)
            destroyRowControls(*row);
        if (group->title != nullptr)
            group->title->Destroy();
        if (group->separator != nullptr)
            group->separator->Destroy();
    }
    groups_.clear();
    pendingRuns_.clear();
    placeholder_->Hide();
}

// Gives the editor back through its property if property, model and window disposer are all there,
// and destroys it directly otherwise. row.made is left unchanged, so a caller that keeps the row
// must clear it, as reuseControls does.
void PropertyForm::destroyRowControls(PropertyRow& row)
{
    if (wxWindow* editor = row.editor.ifMade()) {
        propertyFormDetach(editor);
        Property* property = row.property.get();
        PropertyModel* model = row.model.get();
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
    if (Label* label = row.label.ifMade()) {
        propertyFormDetach(label);
        label->Destroy();
    }
    row.editor = nullptr;
    row.label = nullptr;
}

bool PropertyForm::Layout()
{
    const bool done = ScrolledWindow::Layout();
    // Recorded right after the base class has placed the items, because makeShownRows measures
    // later scrolling from this position.
    placedViewY_ = GetViewStart().y * linePixels();
    // A new size can bring rows into view.
    if (!building_ && !placing_ && makeShownRows())
        layoutControls();
    return done;
}

// Covers scrolling asked for by code, besides the scroll events bound in the constructor. The base
// call comes first, so that GetViewStart() already gives the new position.
void PropertyForm::DoScroll(int x, int y)
{
    ScrolledWindow::DoScroll(x, y);
    if (!building_ && !placing_ && makeShownRows())
        layoutControls();
}

// Takes the first editable property in display order and passes over selectable labels, which show
// text without letting it be changed. If no row qualifies, the focus stays where it is.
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
