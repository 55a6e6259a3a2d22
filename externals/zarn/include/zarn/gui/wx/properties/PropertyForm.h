#pragma once
// zarn::gui::wx::PropertyForm: the properties of a model as a scrolled form,
// one live editor per property under its category heading, names on the left
// and editors on the right. Panels embed a form and swap its model as their
// selection changes; every swap rebuilds all controls.

#include <memory>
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
    struct PropertyRow {
        GuardedPtr<PropertyModel> model;
        GuardedPtr<Property> property;
        wxWeakRef<Label> label;
        wxWeakRef<wxWindow> editor;
        wxColour editorColour;
        wxColour labelColour;
        bool valueGreyed = false;
        bool labelGreyed = false;
    };
    struct CategoryGroup {
        GuardedPtr<PropertyModel> model;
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

    const std::vector<std::unique_ptr<CategoryGroup>>& groups() const noexcept { return groups_; }
    IconLabel* placeholder() const noexcept { return placeholder_; }
    // Brings every row's greying and enabled state up to date, as the
    // update-UI pass does.
    void refreshRows();

    // The least width of the form before the scroll bar, unscaled.
    static constexpr int kMinimumWidth = 264;

protected:
    // Places the groups in a grid; throws on a broken layout (the caller logs).
    virtual void layoutGroups();

private:
    void addGroup(PropertyNode* node, PropertyCategory* category);
    std::unique_ptr<PropertyRow> makeRow(Property* property);
    void refreshRow(PropertyRow& row);
    void layoutControls();
    void detachSizers();
    void destroyAll();
    void fitMinimum(wxSizer* sizer);
    void onUpdateUi(wxUpdateUIEvent& event);
    void rebuild();

    GuardedPtr<PropertyModel> model_;
    std::vector<std::unique_ptr<CategoryGroup>> groups_;
    IconLabel* placeholder_ = nullptr;
    wxBoxSizer* mainSizer_ = nullptr;
    wxGridBagSizer* gridSizer_ = nullptr;
    wxFont normalFont_;
    wxFont boldFont_;
    bool building_ = false;
};

} // namespace zarn::gui::wx
