#include "zarn/gui/wx/grid/GridKbdFindController.h"

#include "zarn/gui/wx/grid/AbstractGrid.h"

namespace zarn::gui::wx {

bool KbdFindTyping::type(int keyCode, long time)
{
    if (time < lastHit_)
        lastHit_ = time;
    if (keyCode < 0x20 || keyCode > 0x7e)
        return false;
    if (time - lastHit_ > timeout)
        text_.clear();
    text_.push_back(static_cast<char16_t>(keyCode));
    return true;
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
    if ((g != nullptr && g->editor() != nullptr) || !handleKey(event.GetKeyCode(), event.GetTimestamp()))
        event.Skip();
}

bool GridKbdFindController::handleKey(int keyCode, long time)
{
    if (!typing_.type(keyCode, time))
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
    const int next = current < 0 ? 0 : current + 1;
    const String& text = typing_.text();
    // A letter typed twice steps through the rows that begin with it.
    if (typing_.isRepeat() && g->selectRowByPrefix(text.substr(0, 1), column_, next))
        return true;
    // A longer text goes on from the row its first letters found, which may
    // still match: typing more of a name never passes over the first row
    // that has it.
    const int start = text.size() > 1 && current >= 0 ? current : next;
    if (g->selectRowByPrefix(text, column_, start))
        return true;
    return start > 0 && g->selectRowByPrefix(text, column_, 0);
}

} // namespace zarn::gui::wx
