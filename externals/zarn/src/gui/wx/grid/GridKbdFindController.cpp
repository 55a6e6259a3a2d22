#include "zarn/gui/wx/grid/GridKbdFindController.h"

#include <algorithm>

#include <wx/listbox.h>

#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/grid/AbstractGrid.h"
#include "zarn/gui/wx/support/TypedCharacter.h"

namespace zarn::gui::wx {

namespace {

// The character the key press types, or 0 when it is no typing: a chord with
// Ctrl, Alt or Meta is a command, whatever letter it holds. The key code
// alone would read Shift+"-" as "-" and give letters in upper case, so the
// layout's character is read; a key made by the program has only its code.
int typedKey(const wxKeyEvent& event)
{
    if ((event.GetModifiers() & (wxMOD_CONTROL | wxMOD_ALT | wxMOD_META)) != 0)
        return 0;
    if (const char32_t c = typedCharacter(event); c != 0)
        return static_cast<int>(c);
    return event.GetKeyCode();
}

} // namespace

bool KbdFindTyping::type(int character, long time)
{
    if (time < lastHit_)
        lastHit_ = time;
    if (character < 0x20 || character > 0x7e)
        return false;
    if (time - lastHit_ > timeout)
        text_.clear();
    text_.push_back(static_cast<char16_t>(character));
    return true;
}

bool KbdFindTyping::isRepeat() const
{
    return text_.size() == 2 && toLower(text_.substr(0, 1)) == toLower(text_.substr(1, 1));
}

bool KbdFindTyping::search(int current, const SelectByPrefix& select) const
{
    const int next = current < 0 ? 0 : current + 1;
    // A letter typed twice steps through the rows that begin with it.
    if (isRepeat() && select(text_.substr(0, 1), next))
        return true;
    // A longer text goes on from the row its first letters found, which may
    // still match: typing more of a name never passes over the first row
    // that has it.
    const int start = text_.size() > 1 && current >= 0 ? current : next;
    if (select(text_, start))
        return true;
    return start > 0 && select(text_, 0);
}

GridKbdFindController::~GridKbdFindController() { attach(nullptr); }

AbstractGrid* GridKbdFindController::grid() const { return window_ ? grid_ : nullptr; }

void GridKbdFindController::attach(AbstractGrid* grid)
{
    if (wxWindow* old = window_.get())
        old->Unbind(wxEVT_KEY_DOWN, &GridKbdFindController::onKeyDown, this);
    grid_ = grid;
    window_ = grid;
    if (grid != nullptr)
        grid->Bind(wxEVT_KEY_DOWN, &GridKbdFindController::onKeyDown, this);
}

void GridKbdFindController::onKeyDown(wxKeyEvent& event)
{
    // The keys of an open cell editor are its own, whichever window they reach.
    const AbstractGrid* g = grid();
    if ((g != nullptr && g->editor() != nullptr) || !handleKey(typedKey(event), event.GetTimestamp()))
        event.Skip();
}

bool GridKbdFindController::handleKey(int character, long time)
{
    if (!typing_.type(character, time))
        return false;
    if (search())
        typing_.hit(time);
    return true;
}

bool GridKbdFindController::search()
{
    AbstractGrid* g = grid();
    if (g == nullptr)
        return false;
    const ModelSelection& selection = g->selection();
    const int current = selection.isEmpty() ? -1 : selection.first().row();
    return typing_.search(current, [g, this](const String& prefix, int start) {
        return g->selectRowByPrefix(prefix, column_, start);
    });
}

ListBoxKbdFindController::~ListBoxKbdFindController() { attach(nullptr); }

void ListBoxKbdFindController::attach(wxListBox* list)
{
    if (wxListBox* old = list_.get())
        old->Unbind(wxEVT_KEY_DOWN, &ListBoxKbdFindController::onKeyDown, this);
    list_ = list;
    if (list != nullptr)
        list->Bind(wxEVT_KEY_DOWN, &ListBoxKbdFindController::onKeyDown, this);
}

void ListBoxKbdFindController::onKeyDown(wxKeyEvent& event)
{
    if (!handleKey(typedKey(event), event.GetTimestamp()))
        event.Skip();
}

bool ListBoxKbdFindController::handleKey(int character, long time)
{
    wxListBox* list = list_.get();
    if (list == nullptr || !typing_.type(character, time))
        return false;
    if (typing_.search(list->GetSelection(),
                       [this](const String& prefix, int start) { return selectByPrefix(prefix, start); }))
        typing_.hit(time);
    return true;
}

bool ListBoxKbdFindController::selectByPrefix(const String& prefix, int start)
{
    wxListBox* list = list_.get();
    const String wanted = toLower(prefix);
    const int count = list != nullptr ? int(list->GetCount()) : 0;
    for (int row = std::max(start, 0); row < count; ++row) {
        const String text = toLower(fromWx(list->GetString(unsigned(row))));
        if (text.size() < wanted.size() || text.compare(0, wanted.size(), wanted) != 0)
            continue;
        list->SetSelection(row);
        list->EnsureVisible(row);
        // As the user's click tells it.
        wxCommandEvent selected(wxEVT_LISTBOX, list->GetId());
        selected.SetEventObject(list);
        selected.SetInt(row);
        selected.SetString(list->GetString(unsigned(row)));
        list->ProcessWindowEvent(selected);
        return true;
    }
    return false;
}

} // namespace zarn::gui::wx
