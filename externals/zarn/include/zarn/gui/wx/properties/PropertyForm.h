#pragma once
// zarn::gui::wx::PropertyForm: the properties of a model as a scrolled form,
// one live editor per property under its category heading, names on the left
// and editors on the right. Panels embed a form and swap its model as their
// selection changes. A model that shows the same properties as the last
// (another gauge of the same kind) keeps the rows: each editor moves over to
// its new property where it can, and only the others are made again. A row's label and
// editor are made when the row is first scrolled into view (or first asked
// for): until then the row keeps the room its label's text and the height of
// the last row of its kind take.

#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <wx/font.h>
#include <wx/weakref.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/core/Panel.h"
#include "zarn/gui/wx/scroll/ScrolledWindow.h"
#include "zarn/property/PropertyModel.h"

class wxBoxSizer;
class wxGridBagSizer;
class wxSizerItem;
class wxUpdateUIEvent;

namespace zarn::gui::wx {

class IconLabel;

// A one-pixel line in the button-shadow colour under a group of rows.
class CategorySeparator : public Panel {
public:
    explicit CategorySeparator(wxWindow* parent);
};

class PropertyForm : public ScrolledWindow {
public:
    struct PropertyRow;

    // One of a row's controls; asking for it makes the row's controls.
    template <class T>
    class RowControl {
    public:
        T* get() const;
        T* operator->() const { return get(); }
        explicit operator bool() const { return get() != nullptr; }
        // The control as it stands, made or not.
        T* ifMade() const noexcept { return window_.get(); }
        RowControl& operator=(T* window)
        {
            window_ = window;
            return *this;
        }

    private:
        friend class PropertyForm;
        PropertyRow* row_ = nullptr;
        wxWeakRef<T> window_;
    };

    struct PropertyRow {
        PropertyRow() { label.row_ = editor.row_ = this; }
        PropertyRow(const PropertyRow&) = delete;
        PropertyRow& operator=(const PropertyRow&) = delete;

        PropertyForm* form = nullptr;
        GuardedPtr<PropertyModel> model;
        GuardedPtr<Property> property;
        // The property the editor is bound to (a proxy's target), and what
        // the row showed of the property when it was added.
        GuardedPtr<Property> bound;
        std::type_index boundClass = typeid(void);
        String key;
        String text;
        String description;
        // The editor's tool tip is the property's description, set by the form.
        bool formTip = false;
        RowControl<Label> label;
        RowControl<wxWindow> editor;
        wxColour editorColour;
        wxColour labelColour;
        bool valueGreyed = false;
        bool labelGreyed = false;
        // The label and editor exist (or the property made none).
        bool made = false;
        // Until made: the width of the label's text, and the row's height.
        int textWidth = -1;
        int reservedHeight = 0;
    };
    struct CategoryGroup {
        GuardedPtr<PropertyModel> model;
        String titleText;
        Label* title = nullptr;
        CategorySeparator* separator = nullptr;
        std::vector<std::unique_ptr<PropertyRow>> rows;
    };

    explicit PropertyForm(wxWindow* parent);
    ~PropertyForm() override;

    void setModel(PropertyModel* model);
    PropertyModel* model() const noexcept { return model_.get(); }
    void buildControls();
    void destroyControls();
    void focusFirstEditor();
    // Makes the row's label and editor now, and places them.
    void makeRowControls(PropertyRow& row);
    // Rows whose controls exist.
    size_t madeRows() const noexcept;

    const std::vector<std::unique_ptr<CategoryGroup>>& groups() const noexcept { return groups_; }
    IconLabel* placeholder() const noexcept { return placeholder_; }
    // Brings every row's greying and enabled state up to date, as the
    // update-UI pass does.
    void refreshRows();
    // The editors made so far show their properties' values again and the
    // rows their state: for a model whose values changed but whose
    // properties stayed, far cheaper than making every editor again.
    void refreshValues();

    // The least width of the form before the scroll bar, unscaled.
    static constexpr int kMinimumWidth = 264;
    // The width at which every editor made so far shows its content whole
    // (a drop-down list its longest entry), not less than the least width.
    int contentWidth() const;

    bool Layout() override;

protected:
    // Places the groups in a grid; throws on a broken layout (the caller logs).
    virtual void layoutGroups();
    void DoScroll(int x, int y) override;

private:
    void addGroup(PropertyNode* node, PropertyCategory* category);
    // The groups' nodes and categories the model shows, in order.
    static std::vector<std::pair<PropertyNode*, PropertyCategory*>> shownGroups(PropertyModel& model);
    // The rows of the group's node: the properties that are no categories.
    static std::vector<Property*> rowProperties(PropertyNode& node);
    // The model shows the same groups and rows as the form: its rows take
    // the new properties, keeping the editors that can move over. False,
    // and nothing changed, when the shapes differ.
    bool reuseControls();
    void destroyRowControls(PropertyRow& row);
    std::unique_ptr<PropertyRow> addRow(Property* property);
    void makeRow(PropertyRow& row);
    // Makes the rows in view (or, while the form is not on screen, as many
    // as a screen's height holds); true when it made any.
    bool makeShownRows();
    // The rows beside the focused editor are made, so that keys move on to them.
    void makeRowsBesideFocus(wxWindow* focused);
    // A press on the form's background or a row's label, while a field of the
    // form has the keyboard: the form takes it, so the field commits what was
    // typed as on Tab, where GTK would leave the field typing on.
    void onPressBesideFields(wxMouseEvent& event);
    // The new row's controls take their place in the keyboard order.
    void placeInTabOrder(const CategoryGroup& group, const PropertyRow& row);
    bool isOneLineHeight(int height) const;
    void evenRowHeight(wxWindow& editor) const;
    int reservedHeightOf(const Property& property) const;
    // The scroll step: a line of the form.
    int linePixels() const;
    // As scaleByDpi, at the resolution of the last build.
    int scaled(int value) const;
    void learnHeight(const PropertyRow& row);
    void refreshRow(PropertyRow& row);
    void layoutControls();
    void detachSizers();
    void destroyAll();
    void fitMinimum(wxSizer* sizer);
    void onUpdateUi(wxUpdateUIEvent& event);
    // The model changed: freeze, every section and row again, thaw.
    void rebuildControls();

    GuardedPtr<PropertyModel> model_;
    std::vector<std::unique_ptr<CategoryGroup>> groups_;
    IconLabel* placeholder_ = nullptr;
    wxBoxSizer* mainSizer_ = nullptr;
    wxGridBagSizer* gridSizer_ = nullptr;
    wxFont normalFont_;
    wxFont boldFont_;
    bool building_ = false;
    bool placing_ = false;
    int dpiPercent_ = 100;
    bool viewCheckPosted_ = false;
    // The rows not made yet, each run of them one spacer in the grid.
    struct PendingRun {
        wxSizerItem* spacer = nullptr;
        std::vector<PropertyRow*> rows;
    };
    std::vector<PendingRun> pendingRuns_;
    // The view's scroll position, in pixels, when the grid was placed.
    int placedViewY_ = 0;
    // Row heights by property kind, learnt from rows made.
    std::unordered_map<std::type_index, int> heights_;
    int defaultHeight_ = 0;
    // Every one-line row is as tall as the tallest one-line editor made, so
    // that rows of different editors line up in one rhythm.
    int rowHeight_ = 0;
};

template <class T>
T* PropertyForm::RowControl<T>::get() const
{
    if (row_ != nullptr && !row_->made && row_->form != nullptr)
        row_->form->makeRowControls(*row_);
    return window_.get();
}

} // namespace zarn::gui::wx
