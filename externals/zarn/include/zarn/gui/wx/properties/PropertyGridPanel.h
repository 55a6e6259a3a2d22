#pragma once
// zarn::gui::wx::PropertyGridPanel: a property grid above a read-only pane
// that describes the current row. The panel remembers which top-level rows
// were open by their labels, and its archive keeps the pane's height.
// SimplePropertyPanel is such a panel over a model of its own.

#include <map>
#include <memory>

#include "zarn/base/String.h"
#include "zarn/gui/wx/core/Panel.h"
#include "zarn/gui/wx/properties/PropertyGrid.h"
#include "zarn/property/PropertyModel.h"

namespace zarn {
class ArchiveXmlDoc;
} // namespace zarn

namespace zarn::gui::wx {

class RichTextEdit;
class Splitter;

class PropertyGridPanel : public Panel {
public:
    // The height of the description pane of a new panel, in pixels.
    static constexpr int kDescriptionHeight = 80;

    explicit PropertyGridPanel(wxWindow* parent, long style = wxTAB_TRAVERSAL | wxNO_BORDER);
    ~PropertyGridPanel() override;

    // "sash": the height of the description pane.
    void serialize(ArchiveXmlDoc& doc);
    // Shows the current row's label, key and description.
    void updateDescription();
    // Keeps the open state of a top-level row under its label.
    void rememberExpanded(const ModelIndex& index, bool expanded);
    // Opens and closes the top-level rows as remembered.
    void restoreExpanded();
    // Rebuilds the rows and the description.
    void refresh();

    Splitter& splitter() const noexcept { return *splitter_; }
    PropertyGrid& grid() const noexcept { return *grid_; }
    RichTextEdit& descriptionView() const noexcept { return *descriptionView_; }
    const std::map<String, bool>& expandedByLabel() const noexcept { return expandedByLabel_; }

    void SetFocus() override;

private:
    Splitter* splitter_ = nullptr;
    PropertyGrid* grid_ = nullptr;
    RichTextEdit* descriptionView_ = nullptr;
    std::map<String, bool> expandedByLabel_;
};

class SimplePropertyPanel : public PropertyGridPanel {
public:
    explicit SimplePropertyPanel(wxWindow* parent, long style = wxTAB_TRAVERSAL | wxNO_BORDER);
    ~SimplePropertyPanel() override;

    PropertyModel& model() noexcept { return *model_; }

private:
    std::unique_ptr<PropertyModel> model_;
};

} // namespace zarn::gui::wx
