/*
 * Builds a picker with an editable text field: typing brings up suggestions, and picking a row
 * writes that row's text into the field. Keys go first to an open suggestion list; otherwise Up
 * and Down step through the rows in place and other keys are mostly passed on to dispatchKey. A
 * pick updates the field, then emits textChanged, then goes on to the base class.
 * AbstractModelGridPicker adds a ready grid with one stretched column.
 */
#include "zarn/gui/wx/combo/AbstractCustomModelGridPicker.h"

#include <algorithm>

#include <wx/dcscreen.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/combo/AutoCompleteHandler.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/grid/AbstractModelGrid.h"
#include "zarn/gui/wx/grid/ModelGrid.h"
#include "zarn/gui/wx/popup/TransientWindow.h"
#include "zarn/gui/wx/text/TextEdit.h"

namespace zarn::gui::wx {

AbstractCustomModelGridPicker::AbstractCustomModelGridPicker(wxWindow* parent) : GridPicker(parent)
{
    const int side = buttonSide();
    edit_ = new TextEdit(displayPanel(), String(), wxBORDER_SIMPLE | wxTE_PROCESS_ENTER);
    edit_->setInsets(2, 2, 0, 0);
    edit_->SetMinSize(wxSize(-1, std::max(side, edit_->GetBestSize().GetHeight())));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(edit_, 1, wxEXPAND);
    displayPanel()->SetSizer(sizer);
    button()->SetMinSize(wxSize(side, side));
    // In this mode an empty field lists every row that the handler does not hide.
    autoComplete().setFilterMode(AutoCompleteHandler::kFilterShowAllEmpty);

    edit_->textEdited.connect(this, &AbstractCustomModelGridPicker::onTextEdited);
    edit_->editingFinished.connect(this, [this](const String&) { onEditingFinished(); });
    edit_->Bind(wxEVT_KEY_DOWN, &AbstractCustomModelGridPicker::onKeyDown, this);
    Layout();
}

AbstractCustomModelGridPicker::~AbstractCustomModelGridPicker() = default;

int AbstractCustomModelGridPicker::buttonSide()
{
    // Measured once, on first use, and kept: a character height of 16 gives a side of 24.
    static const int side = [] {
        wxScreenDC dc;
        dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
        return dc.GetCharHeight() + 8;
    }();
    return side;
}

void AbstractCustomModelGridPicker::SetFocus() { edit_->SetFocus(); }
void AbstractCustomModelGridPicker::SetFocusFromKbd() { edit_->SetFocusFromKbd(); }

void AbstractCustomModelGridPicker::notifyPicked(const ModelIndex& index)
{
    const int row = pickedRow();
    const String text = row >= 0 ? grid()->cellText(row, 0) : String();
    edit_->setText(toWx(text));
    // A textChanged listener may destroy the picker, so the base class is called only if it is
    // still there.
    const GuardedPtr<AbstractCustomModelGridPicker> alive(this);
    textChanged.emit(text);
    if (alive)
        GridPicker::notifyPicked(index);
}

String AbstractCustomModelGridPicker::text() const
{
    return edit_->text();
}

void AbstractCustomModelGridPicker::onTextEdited(const String& text)
{
    // Read before the list opens, since showing it and taking the focus back can move the caret.
    const long caret = edit_->GetInsertionPoint();
    showSuggestions(text);
    edit_->SetFocus();
    edit_->SetInsertionPoint(caret);
}

void AbstractCustomModelGridPicker::onEditingFinished()
{
    // Opening the list can end editing in the field, and half-typed text must not be selected
    // then.
    if (autoComplete().isUpdating())
        return;
    selectText(edit_->text());
}

void AbstractCustomModelGridPicker::stepRow(int delta)
{
    const int rows = gridRowCount();
    if (grid() == nullptr || grid()->model() == nullptr || rows <= 0)
        return;
    // An invalid pick is passed on as it is: nothing picked stays so.
    ModelIndex index = pickedIndex();
    const int row = pickedRow();
    // The step stops at the ends instead of wrapping: on row 0, Up clamps -1 to 0 and row 0 is
    // picked again.
    if (index.isValid() && row >= 0)
        index = indexOfRow(std::clamp(row + delta, 0, rows - 1));
    pick(index);
}

void AbstractCustomModelGridPicker::onKeyDown(wxKeyEvent& event)
{
    // The suggestion list takes its keys alone, Return too.
    if (autoComplete().isPopupShown()) {
        autoComplete().onKeyDown(event);
        return;
    }
    const GuardedPtr<AbstractCustomModelGridPicker> alive(this);
    const int key = event.GetKeyCode();
    switch (key) {
    case WXK_LEFT:
    case WXK_RIGHT:
        // From the button, Left enters the field at its end and Right at its start.
        if (wxWindow::FindFocus() == button()) {
            edit_->SetFocus();
            edit_->SetInsertionPoint(key == WXK_LEFT ? edit_->GetLastPosition() : 0);
        } else {
            dispatchKey(event);
        }
        break;
    // Steps without opening the list.
    case WXK_UP:
        stepRow(-1);
        break;
    case WXK_DOWN:
        stepRow(1);
        break;
    default:
        dispatchKey(event);
        break;
    }
    // Sent after the key was dispatched, so the text includes a pick the key has made. The picker
    // may be gone by then.
    if (alive && (key == WXK_RETURN || key == WXK_NUMPAD_ENTER))
        textEntered.emit(edit_->text());
}

AbstractModelGridPicker::AbstractModelGridPicker(wxWindow* parent) : AbstractCustomModelGridPicker(parent)
{
    auto* grid = new ModelGrid(popupWindow());
    // The list is as wide as the picker: the one column takes it all.
    grid->setStretchLastColumn(true);
    setGrid(grid);
}

} // namespace zarn::gui::wx

namespace zarn::gui::wx {

void AbstractModelGridPicker::setModel(Model* model)
{
    // The grid shows the model as given, while the suggestions take its base model and put their
    // own filter and sort over it.
    grid()->setModel(model);
    autoComplete().setModel(model != nullptr ? model->baseModel(ModelIndex::invalid()) : nullptr);
}

} // namespace zarn::gui::wx
