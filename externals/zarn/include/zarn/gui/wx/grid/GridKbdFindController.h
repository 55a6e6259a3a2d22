#pragma once
// zarn::gui::wx::GridKbdFindController: type-to-find for a grid. Letters typed
// while the grid has the keyboard select the next row whose text in the
// chosen column begins with what was typed within the last moments; typing
// one letter again steps through the rows that begin with it.

#include <functional>

#include <wx/event.h>
#include <wx/weakref.h>

#include "zarn/base/String.h"

class wxListBox;

namespace zarn::gui::wx {

class AbstractGrid;

// The typed text and its timing, apart from any window.
class KbdFindTyping {
public:
    static constexpr long kDefaultTimeout = 1500;

    // Whether the character is one to search for (printable ASCII, as
    // typed: "_" is not "-", letters in either case). Such a character is
    // appended to the text, which starts over when more than the timeout
    // lies between it and the last hit.
    bool type(int character, long time);
    // A search found a row: the timeout counts from this key on.
    void hit(long time) noexcept { lastHit_ = time; }
    // The text is one character typed twice (a letter in either case).
    bool isRepeat() const;

    const String& text() const noexcept { return text_; }
    long lastHit() const noexcept { return lastHit_; }
    long timeout = kDefaultTimeout;

    // Selects the row the text finds, given the current row (-1: none) and
    // the list's selection by prefix (prefix, first row to look at; whether
    // a row was selected). Whether one was.
    using SelectByPrefix = std::function<bool(const String& prefix, int start)>;
    bool search(int current, const SelectByPrefix& select) const;

private:
    String text_;
    long lastHit_ = 0;
};

class GridKbdFindController : public wxEvtHandler {
public:
    GridKbdFindController() = default;
    ~GridKbdFindController() override;
    GridKbdFindController(const GridKbdFindController&) = delete;
    GridKbdFindController& operator=(const GridKbdFindController&) = delete;

    // Follows the keys of this grid's window instead of the previous one's.
    void attach(AbstractGrid* grid);
    AbstractGrid* grid() const;

    void setColumn(int column) noexcept { column_ = column; }
    int column() const noexcept { return column_; }
    void setTimeout(long milliseconds) noexcept { typing_.timeout = milliseconds; }
    long timeout() const noexcept { return typing_.timeout; }
    const String& typedText() const noexcept { return typing_.text(); }

    // The typed character of a key press (0: none, such as a chord with
    // Ctrl or Alt); whether it was consumed.
    bool handleKey(int character, long time);

private:
    void onKeyDown(wxKeyEvent& event);
    bool search();

    wxWeakRef<wxWindow> window_;
    AbstractGrid* grid_ = nullptr;
    int column_ = 0;
    KbdFindTyping typing_;
};

// The same type-to-find for a plain list box: the row found is selected as
// the user's click would select it (its selection event follows).
class ListBoxKbdFindController : public wxEvtHandler {
public:
    ListBoxKbdFindController() = default;
    ~ListBoxKbdFindController() override;
    ListBoxKbdFindController(const ListBoxKbdFindController&) = delete;
    ListBoxKbdFindController& operator=(const ListBoxKbdFindController&) = delete;

    void attach(wxListBox* list);
    const String& typedText() const noexcept { return typing_.text(); }

    // The typed character of a key press; whether it was consumed.
    bool handleKey(int character, long time);

private:
    void onKeyDown(wxKeyEvent& event);
    bool selectByPrefix(const String& prefix, int start);

    wxWeakRef<wxListBox> list_;
    KbdFindTyping typing_;
};

} // namespace zarn::gui::wx
