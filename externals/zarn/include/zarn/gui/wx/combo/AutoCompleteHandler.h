#pragma once
// zarn::gui::wx::AutoCompleteHandler: the suggestion list of a text field. The
// owner passes it the typed text; it filters the rows of a model (tree models
// row by row), shows the matches sorted in a small grid in a pop-up under or
// over the field, pre-selects the best match, follows the list keys and the
// mouse (the row the pointer is on is the one shown selected and the one the
// keys accept), and reports the accepted row.

#include <functional>
#include <vector>

#include <wx/event.h>
#include <wx/font.h>
#include <wx/weakref.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/RCPtr.h"
#include "zarn/base/Signal.h"
#include "zarn/base/String.h"
#include "zarn/gui/wx/grid/GridCellRenderer.h"
#include "zarn/gui/wx/popup/TransientWindowOwner.h"
#include "zarn/model/ModelIndex.h"
#include "zarn/model/ModelProxyIndexList.h"
#include "zarn/model/ModelProxySort.h"

namespace zarn::gui::wx {

class AbstractGrid;
class ModelGrid;
class TransientWindow;

// Keys that reach a pop-up go on to the field it serves, as if typed there.
// Without a window manager the display's keyboard follows the pointer, so a
// pop-up that opens under it (a suggestion list, a call tip) gets the keys
// the user goes on typing into the field.
void passPopupKeysTo(wxWindow& popup, wxWindow& field);

class AutoCompleteHandler : public wxEvtHandler, public GuardedObject {
public:
    // 0: filter, hide when the text is empty; 1: filter, all rows when it is
    // empty; 2: always all rows.
    enum FilterMode : int { kFilterHideEmpty = 0, kFilterShowAllEmpty = 1, kFilterNone = 2 };
    // 0: exact or longest prefix; 1: smallest edit distance; others: none.
    enum SelectionRule : int { kLongestPrefix = 0, kClosest = 1 };
    static constexpr int kDefaultRowLimit = 12;

    // Source index -> true leaves the row out.
    using HideDelegate = std::function<bool(const ModelIndex&)>;
    // Typed text, source index -> true keeps the row (replaces the text rule).
    using MatchDelegate = std::function<bool(const String&, const ModelIndex&)>;

    // The owner (pop-up parent) defaults to the text control.
    AutoCompleteHandler(wxWindow* text, wxWindow* owner = nullptr);
    ~AutoCompleteHandler() override;
    AutoCompleteHandler(const AutoCompleteHandler&) = delete;
    AutoCompleteHandler& operator=(const AutoCompleteHandler&) = delete;

    void setModel(Model* model);
    Model* model() const { return source_.get(); }
    void setRenderer(RCPtr<GridCellRenderer> renderer);
    void setFilterMode(int mode) noexcept { filterMode_ = mode; }
    int filterMode() const noexcept { return filterMode_; }
    void useClosestMatch() noexcept { selectionRule_ = kClosest; }
    void setSelectionRule(int rule) noexcept { selectionRule_ = rule; }
    void setAutoSelect(bool on) noexcept { autoSelect_ = on; }
    void setRowLimit(int rows) noexcept { rowLimit_ = rows; }
    void setHideDelegate(HideDelegate delegate) { hide_ = std::move(delegate); }
    void setMatchDelegate(MatchDelegate delegate) { match_ = std::move(delegate); }

    // Filters for the text and shows the list next to the anchor (screen
    // coordinates); data is the caller's, kept for refresh.
    void updateSuggestions(const String& text, const wxRect& anchor, void* data = nullptr);
    // Filters again with the last text while the list is active.
    void refresh();
    // The text control's key-down events; list keys while the list shows.
    void onKeyDown(wxKeyEvent& event);
    // Moves the list selection; see the list keys.
    void moveSelection(int delta);

    bool isPopupShown() const;
    void hidePopup();
    bool isActive() const noexcept { return active_; }
    bool isUpdating() const noexcept { return updating_; }

    ModelIndex currentIndex() const;
    // The pop-up grid, made on first use.
    ModelGrid* grid();
    TransientWindow* popupWindow() const { return popup_.get(); }
    // The list's height in pixels for a grid of so many rows (row limit applied).
    int popupHeight(const AbstractGrid& grid, int rows) const;
    // The source rows that matched, in tree order (before sorting).
    const std::vector<ModelIndex>& matches() const noexcept { return list_.indexes(); }
    const String& lastText() const noexcept { return lastText_; }
    void* lastData() const noexcept { return lastData_; }

    Signal<const ModelIndex&> accepted;
    Signal0 currentChanged;
    // The list went away: accepted, hidden, or closed by a click or a focus
    // elsewhere.
    Signal0 dismissed;

private:
    static int filterThunk(void* object, wxEvent& event);
    static void onDismissed(void* context);
    int filterEvent(wxEvent& event);
    void createPopup();
    void filter(const String& text);
    void selectBestMatch(const String& text);
    // The source index behind a grid row; invalid when none.
    ModelIndex sourceIndexOfRow(int row) const;
    int selectedRow() const;
    void selectRow(int row);
    void addFilter();
    void removeFilter();

    wxWindow* text_ = nullptr;
    wxWindow* owner_ = nullptr;
    wxFont font_;
    GuardedPtr<Model> source_;
    ModelProxyIndexList list_;
    ModelProxySort sort_;
    // Destroys the list with the handler; empty once someone else destroyed it.
    TransientWindowOwner popup_;
    wxWeakRef<wxWindow> gridWindow_;
    ModelGrid* grid_ = nullptr;
    RCPtr<GridCellRenderer> renderer_;
    int filterMode_ = kFilterHideEmpty;
    int selectionRule_ = kLongestPrefix;
    int rowLimit_ = kDefaultRowLimit;
    int hoverRow_ = -1;
    bool updating_ = false;
    bool autoSelect_ = true;
    bool active_ = false;
    bool filterInstalled_ = false;
    HideDelegate hide_;
    MatchDelegate match_;
    String lastText_;
    wxRect lastAnchor_;
    void* lastData_ = nullptr;
    ModelIndex current_;
};

} // namespace zarn::gui::wx
