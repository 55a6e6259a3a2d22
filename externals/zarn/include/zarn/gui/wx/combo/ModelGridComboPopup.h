#pragma once
// zarn::gui::wx::ModelGridComboPopup: the drop-down of the model combo box,
// a model grid in a panel. The row under the pointer is highlighted, a click
// chooses it; closed without a choice, the drop-down keeps the row it had.

#include <functional>

#include <wx/combo.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/Signal.h"
#include "zarn/gui/wx/core/Panel.h"
#include "zarn/model/ModelIndex.h"

namespace zarn::gui::wx {

class AbstractModelGrid;
class ModelGrid;

// The wxComboPopup side of the drop-down, over any panel that holds a model grid.
class ModelGridComboPopupBase : public wxComboPopup, public GuardedObject {
public:
    // Draws the closed combo's face (a read-only combo only).
    using PaintDelegate = std::function<void(wxDC&, const wxRect&)>;

    ModelGridComboPopupBase() = default;
    ~ModelGridComboPopupBase() override;

    void Init() override;
    wxString GetStringValue() const override;
    // Selects the first row of the bottom model whose text matches, case aside.
    void SetStringValue(const wxString& text) override;
    void PaintComboControl(wxDC& dc, const wxRect& rect) override;
    void OnComboKeyEvent(wxKeyEvent& event) override { event.Skip(); }
    void OnComboCharEvent(wxKeyEvent& event) override { event.Skip(); }
    bool FindItem(const wxString&, wxString* = nullptr) override { return true; }
    bool LazyCreate() override { return false; }
    wxSize GetAdjustedSize(int minWidth, int prefHeight, int maxHeight) override;
    void OnPopup() override;
    void OnDismiss() override;

    AbstractModelGrid* grid() const noexcept { return grid_; }
    // Closes the drop-down, selects the index and reports it as chosen.
    void choose(const ModelIndex& index);
    const ModelIndex& valueIndex() const noexcept { return value_; }
    const ModelIndex& hoverIndex() const noexcept { return hover_; }
    void setPaintDelegate(PaintDelegate delegate) { paintDelegate_ = std::move(delegate); }
    // While open the wheel scrolls the grid.
    void forwardWheel(wxMouseEvent& event);
    // The grid's keys moved its selection: the highlight is that row.
    void followGridSelection();

    // A row was chosen.
    const Signal0& chosen() const noexcept { return chosen_; }

protected:
    // The pointer moved to a point of the grid's viewport.
    void hoverAt(const wxPoint& viewportPoint);

    void setGrid(AbstractModelGrid* grid) noexcept { grid_ = grid; }

private:
    AbstractModelGrid* grid_ = nullptr;
    ModelIndex value_;
    ModelIndex hover_;
    // Set by choose while the drop-down closes.
    bool choosing_ = false;
    PaintDelegate paintDelegate_;
    Signal0 chosen_;
};

class ModelGridComboPopup : public Panel, public ModelGridComboPopupBase {
public:
    // Made on the combo; moves into the drop-down window when that is made.
    explicit ModelGridComboPopup(wxWindow* combo);
    ~ModelGridComboPopup() override;

    bool Create(wxWindow* parent) override;
    wxWindow* GetControl() override { return this; }
    bool SetFont(const wxFont& font) override;

    ModelGrid* modelGrid() const noexcept { return modelGrid_; }

private:
    void onMotion(wxMouseEvent& event);
    void onLeftUp(wxMouseEvent& event);
    void onWheel(wxMouseEvent& event);

    ModelGrid* modelGrid_ = nullptr;
};

} // namespace zarn::gui::wx
