#pragma once
// zarn::gui::wx::ModelComboBox: a drop-down whose choices are the rows of a
// zarn::Model shown in a grid, and whose value is a ModelIndex. A new
// current row is reported once; Up, Down and the wheel step through the
// rows; Enter confirms the open list, or is announced by activated, or
// moves the focus on. With a cell renderer the closed control draws the
// current row as the list does.

#include <wx/combo.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/RCPtr.h"
#include "zarn/base/Signal.h"
#include "zarn/base/String.h"
#include "zarn/model/Model.h"

namespace zarn::gui::wx {

class AbstractModelGrid;
class GridCellRenderer;
class IGridCellRenderer;
class ModelGridComboPopup;
class ModelGridComboPopupBase;

class ModelComboBoxBase : public wxComboCtrl, public GuardedObject {
public:
    ModelComboBoxBase(wxWindow* parent, long style = 0);
    ~ModelComboBoxBase() override;

    // The pop-up (a ModelGridComboPopupBase that is also the wxComboPopup);
    // the combo owns it from then on.
    void setPopup(ModelGridComboPopupBase* popup);
    ModelGridComboPopupBase* popupBase() const noexcept { return popupBase_; }
    AbstractModelGrid* grid() const;

    // Not owned.
    void setModel(Model* model);
    Model* model() const;
    // The invalid index when nothing is chosen.
    ModelIndex currentIndex() const;
    // From code: reports as a user's choice would, once and only on a change.
    void setCurrentIndex(const ModelIndex& index);
    void moveSelection(int step);
    // Chooses the row with that text; an editable combo shows the text anyway.
    void setValue(const String& text);
    // The current row's edit text (its display text when it has none).
    String currentText() const;
    void setColumn(int column) noexcept { column_ = column; }
    int column() const noexcept { return column_; }
    // The closed control then draws the current row through the renderer.
    void setCellRenderer(RCPtr<GridCellRenderer> renderer);
    void setCellRenderer(IGridCellRenderer* renderer);
    bool rendererSet() const noexcept { return rendererSet_; }
    void fitToContent();
    // The state flags the dark face is painted with.
    unsigned paintStateFlags() const;
    // The face as the dark theme paints it.
    void paintFace(wxDC& dc);

    const Signal1<const String&>& textChanged() const noexcept { return textChanged_; }
    const Signal1<ModelIndex>& currentChanged() const noexcept { return currentChanged_; }
    const Signal0& activated() const noexcept { return activated_; }

protected:
    // Emits currentChanged, then textChanged; stops when a slot destroys the combo.
    virtual void onCurrentChanged(const ModelIndex& index);

private:
    void notifyIfChanged();
    void syncFromPopup();
    void refreshText();
    void showPopupText();
    bool sameAsLast(const ModelIndex& index) const;

    void onText(wxCommandEvent& event);
    void onTextEnter(wxCommandEvent& event);
    void onCharHook(wxKeyEvent& event);
    void onMouseWheel(wxMouseEvent& event);
    void onPaint(wxPaintEvent& event);

    Signal1<const String&> textChanged_;
    Signal1<ModelIndex> currentChanged_;
    Signal0 activated_;
    ModelGridComboPopupBase* popupBase_ = nullptr;
    ModelIndex lastIndex_;
    int column_ = 0;
    bool rendererSet_ = false;
    GuardedPtr<Model> connectedModel_;
};

class ModelComboBox : public ModelComboBoxBase {
public:
    ModelComboBox(wxWindow* parent, long style = 0);
    ~ModelComboBox() override;

    ModelGridComboPopup& popup() const noexcept { return *popup_; }
    bool SetFont(const wxFont& font) override;

private:
    ModelGridComboPopup* popup_ = nullptr;
};

} // namespace zarn::gui::wx
