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
    autoComplete().setFilterMode(AutoCompleteHandler::kFilterShowAllEmpty);

    edit_->textEdited.connect(this, &AbstractCustomModelGridPicker::onTyped);
    edit_->editingFinished.connect(this, &AbstractCustomModelGridPicker::onCommitted);
    edit_->Bind(wxEVT_KEY_DOWN, &AbstractCustomModelGridPicker::onEditKey, this);
    Layout();
}

AbstractCustomModelGridPicker::~AbstractCustomModelGridPicker() = default;

int AbstractCustomModelGridPicker::buttonSide()
{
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
    const GuardedPtr<AbstractCustomModelGridPicker> alive(this);
    textChanged.emit(text);
    if (alive)
        GridPicker::notifyPicked(index);
}

void AbstractCustomModelGridPicker::onTyped(const String& text)
{
    const long caret = edit_->GetInsertionPoint();
    showSuggestions(text);
    edit_->SetFocus();
    edit_->SetInsertionPoint(caret);
}

void AbstractCustomModelGridPicker::onCommitted(const String& text)
{
    if (!autoComplete().isUpdating())
        selectText(text);
}

void AbstractCustomModelGridPicker::onEditKey(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    const GuardedPtr<AbstractCustomModelGridPicker> alive(this);
    if (autoComplete().isPopupShown()) {
        autoComplete().onKeyDown(event);
    } else if ((key == WXK_LEFT || key == WXK_RIGHT) && button()->HasFocus()) {
        edit_->SetFocus();
        edit_->SetInsertionPoint(key == WXK_LEFT ? edit_->GetLastPosition() : 0);
    } else if ((key == WXK_UP || key == WXK_DOWN) && !isPopupShown()) {
        if (pickedIndex().isValid() && gridRowCount() > 0)
            step(key == WXK_UP ? -1 : 1);
    } else {
        dispatchKey(event);
    }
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
    grid()->setModel(model);
    autoComplete().setModel(model != nullptr ? model->baseModel(ModelIndex::invalid()) : nullptr);
}

} // namespace zarn::gui::wx
