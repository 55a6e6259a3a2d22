/*
 * Wraps the toolkit's own combo box and reports a change of selection once, whether it comes from
 * code, keys or the native list. The setters and the native selection event end in
 * notifyIfChanged, which compares the current index with lastIndex_ and signals only a difference;
 * the silent setter moves lastIndex_ along instead. Keys are caught in the char hook, before the
 * native control acts on them, and become steps, searches, navigation or activation.
 */
#include "zarn/gui/wx/combo/ComboBoxNative.h"

#include <algorithm>

#include "zarn/gui/wx/combo/ComboBoxSupport.h"
#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/support/TypedCharacter.h"

namespace zarn::gui::wx {

ComboBoxNative::ComboBoxNative(wxWindow* parent, long style)
    : wxComboBox(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, nullptr,
                 adjustControlBorder(style), wxDefaultValidator, wxS("comboBox"))
{
    textKeys_.add({'A', KeyCombination::kControl});
    Bind(wxEVT_COMBOBOX, &ComboBoxNative::onCombo, this);
    Bind(wxEVT_TEXT_ENTER, &ComboBoxNative::onTextEnter, this);
    Bind(wxEVT_CHAR_HOOK, &ComboBoxNative::onCharHook, this);
    Bind(wxEVT_LEAVE_WINDOW, &ComboBoxNative::onLeaveWindow, this);
}

ComboBoxNative::~ComboBoxNative() = default;

void ComboBoxNative::setSelection(int index)
{
    // An index past the end is ignored: with three items, 3 changes nothing, while any negative
    // index clears the selection and the text.
    if (index >= count())
        return;
    if (index < 0) {
        SetSelection(wxNOT_FOUND);
        // ChangeValue, unlike SetValue, sends no text event, so listeners hear of the change only
        // through notifyIfChanged.
        ChangeValue(wxString());
    } else {
        SetSelection(index);
    }
    notifyIfChanged();
}

void ComboBoxNative::clear()
{
    Clear();
    notifyIfChanged();
}

void ComboBoxNative::setText(const String& text)
{
    ChangeValue(toWx(text));
    // The match is case-sensitive: "abc" does not select an item "Abc". Without a match no item is
    // selected here.
    const int item = FindString(toWx(text), true);
    if (item != wxNOT_FOUND)
        SetSelection(item);
    notifyIfChanged();
}

void ComboBoxNative::setTextSilently(const String& text)
{
    ChangeValue(toWx(text));
    const int item = FindString(toWx(text), true);
    if (item != wxNOT_FOUND)
        SetSelection(item);
    // Recording the index here keeps a later notifyIfChanged from reporting this change after all.
    lastIndex_ = GetSelection();
}

void ComboBoxNative::appendItems(const std::vector<String>& items)
{
    Append(toWxArray(items));
}

void ComboBoxNative::appendItem(const String& text, wxClientData* data)
{
    Append(toWx(text), data);
}

int ComboBoxNative::count() const
{
    return int(GetCount());
}

int ComboBoxNative::selection() const
{
    return GetSelection();
}

String ComboBoxNative::itemText(int index) const
{
    return index >= 0 && index < count() ? fromWx(GetString(unsigned(index))) : String();
}

wxClientData* ComboBoxNative::clientObject(int index) const
{
    // wx asserts when a control that holds no client objects is asked for one, hence the last
    // test.
    if (index < 0 || index >= count() || !HasClientObjectData())
        return nullptr;
    return GetClientObject(unsigned(index));
}

String ComboBoxNative::text() const
{
    return fromWx(GetValue());
}

void ComboBoxNative::setHint(const String& hint)
{
    hint_ = hint;
    SetHint(toWx(hint));
}

void ComboBoxNative::onSelectionChanged(int index)
{
    emitSelectionSignals(*this, index);
}

void ComboBoxNative::notifyIfChanged()
{
    const int current = GetSelection();
    if (current == lastIndex_)
        return;
    // Stored before the signal goes out, so a listener that sets the selection again is compared
    // with the new index, not the old one.
    lastIndex_ = current;
    onSelectionChanged(current);
}

void ComboBoxNative::moveSelection(int step)
{
    // At either end the clamped index equals the current one, so setSelection runs but nothing is
    // reported. Only an empty list gives -1.
    const int next = steppedSelection(selection(), step, count());
    if (next >= 0)
        setSelection(next);
}

void ComboBoxNative::onCombo(wxCommandEvent&)
{
    notifyIfChanged();
}

void ComboBoxNative::onTextEnter(wxCommandEvent&)
{
    activateOrMoveOn(activated_, *this);
}

void ComboBoxNative::onCharHook(wxKeyEvent& event)
{
    const int code = event.GetKeyCode();
    if (HasFlag(wxCB_READONLY) && isTypeAheadKey(event)) {
        std::vector<String> items;
        items.reserve(size_t(count()));
        for (int i = 0; i < count(); ++i)
            items.push_back(itemText(i));
        const int found = findItemByFirstCharacter(items, selection(), wxChar32(code));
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
        activated_.emit();
        return;
    case WXK_UP:
    case WXK_NUMPAD_UP:
        moveSelection(-1);
        return;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN:
        // GTK's entry combo does not step on Down; Alt+Down still opens it.
        if (event.AltDown()) {
            // Skipping hands the key on to the native control, which opens its list.
            event.Skip();
            return;
        }
        moveSelection(1);
        return;
    default:
        break;
    }
    // wxGTK asks the frame's accelerators right after this hook, so the text
    // field takes its typing keys now.
    if (!HasFlag(wxCB_READONLY) && keepTextKey(*this, textKeys_, event))
        return;
    event.Skip();
}

void ComboBoxNative::onLeaveWindow(wxMouseEvent& event)
{
    Refresh();
    event.Skip();
}

} // namespace zarn::gui::wx
