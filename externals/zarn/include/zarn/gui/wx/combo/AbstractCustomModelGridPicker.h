#pragma once
// zarn::gui::wx::AbstractCustomModelGridPicker: a grid picker whose display
// area is a text edit. Typing shows suggestions, confirming a text picks the
// row with that text, and the picked row's text is shown in the edit.
// AbstractModelGridPicker is that picker over a plain model grid.

#include "zarn/gui/wx/combo/GridPicker.h"

namespace zarn::gui::wx {

class TextEdit;

class AbstractCustomModelGridPicker : public GridPicker {
public:
    explicit AbstractCustomModelGridPicker(wxWindow* parent);
    ~AbstractCustomModelGridPicker() override;

    void notifyPicked(const ModelIndex& index) override;
    void SetFocus() override;
    void SetFocusFromKbd() override;

    TextEdit* textEdit() const noexcept { return edit_; }
    // The edit's current text.
    String text() const;
    // Moves the picked row by delta rows, held to the grid model's rows;
    // nothing picked stays nothing picked, no rows does nothing.
    void stepRow(int delta);
    // The system GUI font's character height plus 8, measured once.
    static int buttonSide();

    // The shown text was replaced by a pick.
    Signal<const String&> textChanged;
    // Return was pressed in the edit.
    Signal<const String&> textEntered;

protected:
    // The edit committed its text: the row of that text is picked, unless
    // the suggestions are being refreshed.
    virtual void onEditingFinished();
    // The user typed: suggestions for the text, the caret where it was.
    virtual void onTextEdited(const String& text);
    // A key in the edit. An open suggestion list takes it alone; up and down
    // step the row; left and right bring the focus back from the button;
    // Return emits textEntered after the picker's own handling.
    virtual void onKeyDown(wxKeyEvent& event);

private:

    TextEdit* edit_ = nullptr;
};

class AbstractModelGridPicker : public AbstractCustomModelGridPicker {
public:
    explicit AbstractModelGridPicker(wxWindow* parent);
    // The grid's model; the suggestions search its bottom model.
    void setModel(Model* model);
};

} // namespace zarn::gui::wx
