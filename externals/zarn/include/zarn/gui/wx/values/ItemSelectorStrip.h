#pragma once
// zarn::gui::wx::ItemSelectorStrip: a self-drawn row of equally wide labelled
// cells, each switched on or off by a click, a drag across several, or by
// Enter and Space; in single selection mode it behaves as a group of radio
// buttons. The cell under the pointer is highlighted and shows its tool tip.
// Every change of the set of selected cells runs onSelectionChanged once,
// which emits changed.

#include <utility>
#include <vector>

#include <wx/bitmap.h>

#include "zarn/base/Signal.h"
#include "zarn/base/String.h"
#include "zarn/gui/wx/core/Panel.h"
#include "zarn/value/Variant.h"

namespace zarn::gui::wx {

class ItemSelectorStrip : public Panel {
public:
    struct Item {
        Item() = default;
        Item(String labelIn, String toolTipIn, Variant valueIn)
            : label(std::move(labelIn)), toolTip(std::move(toolTipIn)), value(std::move(valueIn))
        {
        }

        // Drawn centred in the cell.
        String label;
        // Shown while the pointer is over the cell; none when empty.
        String toolTip;
        Variant value;
        bool selected = false;
        int index = -1;  // the position, given when added
    };

    explicit ItemSelectorStrip(wxWindow* parent);
    ~ItemSelectorStrip() override;

    // Numbers the item by its place and moves it to the end.
    void addItem(Item item);
    int itemCount() const noexcept { return static_cast<int>(items_.size()); }
    bool isValidIndex(int index) const noexcept { return index >= 0 && index < itemCount(); }
    Item* itemAt(int index);
    const Item* itemAt(int index) const;
    // The item whose cell holds x, or null.
    Item* itemAtX(int x);

    // false when nothing changed.
    bool setSelected(int index, bool on);
    // The new state; false for an index that names no cell.
    bool toggle(int index);
    void selectIndex(int index);
    void selectValues(const std::vector<Variant>& values);
    void selectValue(const Variant& value);
    void clearSelection();
    std::vector<Item*> selectedItems();
    // The first selected cell, or -1.
    int selection() const;

    // At most one cell selected; a selected cell stays on when clicked again.
    void setSingleSelection(bool on);
    bool singleSelection() const noexcept { return singleSelection_; }

    int cellWidth() const noexcept { return cellWidth_; }
    int cellHeight() const noexcept { return cellHeight_; }
    int focusIndex() const noexcept { return focusIndex_; }
    int hoverIndex() const noexcept { return hoverIndex_; }
    bool isDragging() const noexcept { return dragging_; }

    bool AcceptsFocus() const override { return true; }
    bool AcceptsFocusFromKeyboard() const override { return true; }
    // The whole strip is painted; the system never erases it.
    void onEraseBackground(wxEraseEvent& event) override;
    void onPaint(wxPaintEvent& event) override;

    Signal0 changed;

protected:
    // Runs after every change of the selected set.
    virtual void onSelectionChanged();

private:
    void layoutCells();
    // The cell at x; while dragging, a place outside the cells counts as the
    // first cell left of the strip and the last one right of it.
    int cellAt(int x) const;
    void hoverTo(int index);
    void onLeftDown(wxMouseEvent& event);
    void onLeftUp(wxMouseEvent& event);
    void onLeftDoubleClick(wxMouseEvent& event);
    void onMotion(wxMouseEvent& event);
    void onLeave(wxMouseEvent& event);
    void onCaptureLost(wxMouseCaptureLostEvent& event);
    void onKeyDown(wxKeyEvent& event);
    void onFocus(wxFocusEvent& event);
    void endDrag();
    void selectionChangedAndRefresh();
    void keepFirstSelected();

    std::vector<Item> items_;
    int focusIndex_ = -1;
    int hoverIndex_ = -1;
    int margin_ = 0;
    int textHeight_ = 0;
    int border_ = 1;
    int cellWidth_ = 0;
    int cellHeight_ = 0;
    bool singleSelection_ = false;
    bool dragging_ = false;
    bool dragState_ = false;
    wxBitmap buffer_;
};

} // namespace zarn::gui::wx
