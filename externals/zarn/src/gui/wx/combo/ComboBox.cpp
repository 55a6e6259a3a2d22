#include "zarn/gui/wx/combo/ComboBox.h"

#include <algorithm>
#include <cstdlib>

#include <wx/dcclient.h>
#include <wx/renderer.h>
#include <wx/settings.h>
#include <wx/textctrl.h>

#include "zarn/gui/wx/combo/ComboBoxSupport.h"
#include "zarn/gui/wx/combo/ComboPainter.h"
#include "zarn/gui/wx/combo/ListViewComboPopup.h"
#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/grid/IGridCellRenderer.h"
#include "zarn/gui/wx/support/TypedCharacter.h"

namespace zarn::gui::wx {

namespace {

// Wheel turns of all plain combos add up here, so that fine-grained wheels
// step by whole notches.
int& comboWheelRemainder()
{
    static int remainder = 0;
    return remainder;
}
} // namespace

ComboBox::ComboBox(wxWindow* parent, long style)
    : wxComboCtrl(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                  adjustControlBorder(style) | wxTE_PROCESS_ENTER, wxDefaultValidator, wxS("comboBox"))
{
    initialise();
}

ComboBox::ComboBox(wxWindow* parent, const String& text, const std::vector<String>& items, long style)
    : ComboBox(parent, style)
{
    appendItems(items);
    setText(text);
}

ComboBox::~ComboBox() = default;

void ComboBox::initialise()
{
    textKeys_.add({'A', KeyCombination::kControl});
    if (applyDarkComboColours(*this))
        Bind(wxEVT_PAINT, &ComboBox::onPaint, this);
    SetExtraStyle(GetExtraStyle() | wxWS_EX_PROCESS_IDLE);

    popup_ = new ListViewComboPopup;
    SetPopupControl(popup_);
    popup_->SetBackgroundColour(GetBackgroundColour());
    popup_->SetForegroundColour(GetForegroundColour());
    popup_->chosen().connect(this, &ComboBox::syncFromPopup);
    // wxComboCtrl keeps this colour for its text field only; the window's
    // own is the face the dark painter fills.
    SetBackgroundColour(systemColour(SystemColour::Window));
    wxControl::SetBackgroundColour(systemColour(SystemColour::Window));

    Bind(wxEVT_TEXT, &ComboBox::onText, this);
    Bind(wxEVT_TEXT_ENTER, &ComboBox::onTextEnter, this);
    // Keys come through the hook: it sees them before the text field and
    // before the frame's accelerators.
    Bind(wxEVT_CHAR_HOOK, &ComboBox::onCharHook, this);
    Bind(wxEVT_MOUSEWHEEL, &ComboBox::onMouseWheel, this);
    Bind(wxEVT_LEAVE_WINDOW, &ComboBox::onLeaveWindow, this);
    dropSelectionOnFocusLoss(*this);
    if (wxTextCtrl* entry = GetTextCtrl()) {
        entry->Bind(wxEVT_MOUSEWHEEL, &ComboBox::onMouseWheel, this);
        entry->Bind(wxEVT_LEAVE_WINDOW, &ComboBox::onLeaveWindow, this);
    }

    // Without its text field the control itself takes the keyboard; GTK
    // leaves a plain window unfocusable unless told (after the pop-up is set).
    if (GetTextCtrl() == nullptr)
        SetCanFocus(true);

    repaintLater_.connect(this, [this] {
        Refresh();
        Update();
    });
    queueRepaint();
}

void ComboBox::queueRepaint()
{
    postToMainThread(repaintLater_);
}

bool ComboBox::Show(bool show)
{
    if (show)
        queueRepaint();
    return wxComboCtrl::Show(show);
}

void ComboBox::setSelection(int index)
{
    if (index == popup_->value())
        return;
    if (index < 0) {
        popup_->setValue(-1);
        SetText(wxString());
    } else if (index >= count()) {
        return;
    } else {
        popup_->setValue(index);
        SetText(popup_->GetStringValue());
    }
    notifyIfChanged();
}

bool ComboBox::applyText(const String& text)
{
    popup_->SetStringValue(toWx(text));
    if (HasFlag(wxCB_READONLY)) {
        SetText(popup_->GetStringValue());
        if (popup_->value() == lastIndex_)
            return false;
        lastIndex_ = popup_->value();
        return true;
    }
    const bool changed = fromWx(GetValue()) != text;
    SetText(toWx(text));
    // The index reported is the item the text names, -1 for free text.
    lastIndex_ = popup_->value();
    return changed;
}

void ComboBox::setText(const String& text)
{
    if (applyText(text))
        onSelectionChanged(lastIndex_);
}

void ComboBox::clear()
{
    popup_->Clear();
    popup_->setValue(-1);
    setText(String());
}

void ComboBox::appendItems(const std::vector<String>& items)
{
    popup_->Append(toWxArray(items));
}

void ComboBox::appendItem(const String& text, wxClientData* data)
{
    popup_->Append(toWx(text), data);
}

void ComboBox::setShownRows(int rows)
{
    popup_->setShownRows(rows);
}

int ComboBox::count() const
{
    return int(popup_->GetCount());
}

int ComboBox::selection() const
{
    return popup_->value();
}

String ComboBox::itemText(int index) const
{
    return index >= 0 && index < count() ? fromWx(popup_->GetString(unsigned(index))) : String();
}

wxClientData* ComboBox::clientObject(int index) const
{
    if (index < 0 || index >= count() || !popup_->HasClientObjectData())
        return nullptr;
    return popup_->GetClientObject(unsigned(index));
}

String ComboBox::text() const
{
    return fromWx(GetValue());
}

void ComboBox::setHint(const String& hint)
{
    hint_ = hint;
    SetHint(toWx(hint));
    Refresh();
}

wxSize ComboBox::bestComboSize() const
{
    int widest = 0;
    for (int i = 0; i < count(); ++i)
        widest = std::max(widest, GetTextExtent(popup_->GetString(unsigned(i))).x);
    int arrow = const_cast<ComboBox*>(this)->GetButtonSize().x;
    // Before the button is laid out GTK knows no arrow width: the scroll bar's stands in.
    if (arrow <= 0)
        arrow = scaleByDpi(this, wxSystemSettings::GetMetric(wxSYS_VSCROLL_ARROW_X, this));
    if (arrow <= 0)
        arrow = scaleByDpi(this, wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this));
    if (arrow <= 0)
        arrow = scaleByDpi(this, 16);
    // The entry's own frame and padding come on top of the text: the theme's,
    // which GTK's are several times wider than a fixed few pixels.
    int text = widest + 8;
    if (const wxTextCtrl* entry = GetTextCtrl())
        text = std::max(text, entry->GetSizeFromTextSize(widest).x);
    return wxSize(text + arrow, defaultCharHeight() + 8);
}

void ComboBox::fitMinSize()
{
    SetMinSize(bestComboSize());
}

void ComboBox::fitInitialSize()
{
    SetInitialSize(bestComboSize());
}

void ComboBox::enableDoubleClickCycling()
{
    doubleClickBinding_.reset();
    if (wxTextCtrl* entry = GetTextCtrl())
        doubleClickBinding_.reset(bindEventDelegate(*entry, wxEVT_LEFT_DCLICK, this, &ComboBox::selectNextWrapping));
}

void ComboBox::selectNextWrapping()
{
    const int n = count();
    if (n == 0)
        return;
    if (selection() == n - 1)
        setSelection(0);
    else
        moveSelection(1);
}

unsigned ComboBox::paintStateFlags() const
{
    return comboStateFlags(*this, IsPopupShown());
}

void ComboBox::onSelectionChanged(int index)
{
    emitSelectionSignals(*this, index);
}

void ComboBox::notifyIfChanged()
{
    const int current = popup_->value();
    if (current == lastIndex_)
        return;
    lastIndex_ = current;
    onSelectionChanged(current);
}

void ComboBox::selectIndex(int index)
{
    SetText(toWx(itemText(index)));
    onSelectionChanged(index);
}

void ComboBox::syncFromPopup()
{
    const int row = popup_->value();
    if (row == lastIndex_)
        return;
    lastIndex_ = row;
    selectIndex(row);
}

void ComboBox::moveSelection(int step)
{
    const int next = steppedSelection(selection(), step, count());
    if (next >= 0)
        setSelection(next);
}

std::vector<String> ComboBox::itemTexts() const
{
    std::vector<String> texts;
    texts.reserve(size_t(count()));
    for (int i = 0; i < count(); ++i)
        texts.push_back(itemText(i));
    return texts;
}

void ComboBox::onText(wxCommandEvent&)
{
    notifyIfChanged();
}

void ComboBox::onTextEnter(wxCommandEvent&)
{
    activateOrMoveOn(activated_, *this);
}

void ComboBox::onCharHook(wxKeyEvent& event)
{
    // The open list takes the keys, Enter included.
    if (IsPopupShown()) {
        event.Skip();
        return;
    }
    const int code = event.GetKeyCode();
    if (HasFlag(wxCB_READONLY) && isTypeAheadKey(event)) {
        const int found = findItemByFirstCharacter(itemTexts(), selection(), wxChar32(code));
        if (found >= 0)
            setSelection(found);
        // A character typed into the box picks an item and is no shortcut;
        // Space keeps its own meaning.
        if (code != WXK_SPACE)
            return;
    }
    switch (code) {
    case WXK_TAB:
        if (!event.HasAnyModifiers() || event.GetModifiers() == wxMOD_SHIFT)
            navigateFrom(*this, !event.ShiftDown());
        return;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        if (GetTextCtrl() != nullptr) {
            // The text field's own Enter goes to onTextEnter.
            passToTextField(event);
            return;
        }
        popup_->setValue(popup_->value());
        activated_.emit();
        return;
    case WXK_UP:
    case WXK_NUMPAD_UP:
        moveSelection(-1);
        return;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN:
        if (event.AltDown())
            ShowPopup();
        else
            moveSelection(1);
        return;
    default:
        break;
    }
    // wxGTK asks the frame's accelerators right after this hook, so the text
    // field takes its typing keys now.
    if (wxTextCtrl* field = GetTextCtrl(); field != nullptr && keepTextKey(*field, textKeys_, event))
        return;
    event.Skip();
}

void ComboBox::passToTextField(wxKeyEvent& event)
{
    // Not handled, so the key reaches the text field; not passed up, so no
    // accelerator of the frame takes it first.
    event.StopPropagation();
    event.Skip();
}

void ComboBox::onMouseWheel(wxMouseEvent& event)
{
    if (IsPopupShown() || event.GetWheelAxis() != wxMOUSE_WHEEL_VERTICAL) {
        event.Skip();
        return;
    }
    const int steps = accumulateWheel(comboWheelRemainder(), event.GetWheelRotation(), event.GetWheelDelta());
    if (steps != 0)
        moveSelection(-steps);
}

void ComboBox::onLeaveWindow(wxMouseEvent& event)
{
    queueRepaint();
    Refresh();
    event.Skip();
}

void ComboBox::onPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    paintCombo(dc, *this, text(), paintStateFlags(), GetButtonSize().x, hint_, GetWindowBorderSize() != wxSize(0, 0));
}

} // namespace zarn::gui::wx
