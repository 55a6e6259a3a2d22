#pragma once
// zarn::gui::wx::GridPicker: a one-line chooser made of a display area and a
// "..." button. The button, the context menu, the arrow keys and F4 open a
// pop-up grid of choices; choosing a row stores it as the picked index and
// reports it once. An accept delegate may refuse a row, which then changes
// nothing.

#include <functional>
#include <memory>

#include "zarn/base/Signal.h"
#include "zarn/base/String.h"
#include "zarn/gui/wx/core/Panel.h"
#include "zarn/model/ModelIndex.h"

namespace zarn::gui::wx {

class AbstractModelGrid;
class AutoCompleteHandler;
class Button;
class TransientWindow;

class GridPicker : public Panel {
public:
    // Asked before a different row is picked; false refuses it.
    using AcceptDelegate = std::function<bool(const ModelIndex&)>;

    explicit GridPicker(wxWindow* parent);
    ~GridPicker() override;

    virtual void onSuggestionAccepted(const ModelIndex& index);
    // Whether the index was stored and reported.
    virtual bool pick(const ModelIndex& index);
    // Stores the index without signals or closing.
    virtual void setIndex(const ModelIndex& index) { picked_ = index; }
    virtual void showPopup();
    // Moves the pick by delta rows without opening anything.
    virtual void step(int delta);
    virtual void selectText(const String& text);
    virtual void showSuggestions(const String& text);
    virtual void enableTabAccept() { tabAccept_ = true; }
    virtual void notifyPicked(const ModelIndex& index);

    // Moves the grid into the pop-up; the picker keeps it.
    void setGrid(AbstractModelGrid* grid);
    void closePopup();
    void hideSuggestions();
    void setAcceptDelegate(AcceptDelegate delegate) { acceptDelegate_ = std::move(delegate); }
    const ModelIndex& pickedIndex() const noexcept { return picked_; }
    bool isPopupShown() const;

    AbstractModelGrid* grid() const noexcept { return grid_; }
    TransientWindow* popupWindow() const noexcept { return popup_; }
    AutoCompleteHandler& autoComplete() const noexcept { return *autoComplete_; }
    Panel* displayPanel() const noexcept { return display_; }
    Button* button() const noexcept { return button_; }

    // The key tables; whether the key was consumed.
    bool openListKey(wxKeyEvent& event);
    bool closedKey(wxKeyEvent& event);

    void OnInternalIdle() override;

    Signal<const ModelIndex&> picked;

protected:
    // The picked index's row in the grid; -1 when none.
    int pickedRow() const;
    // The index the picker stores for a grid row.
    ModelIndex indexOfRow(int row) const;
    int gridRowCount() const;
    // Open-list or closed keys, as the list stands.
    void dispatchKey(wxKeyEvent& event);
    void moveListSelection(int delta);
    void acceptGridSelection();

private:
    void onKey(wxKeyEvent& event);
    void onWheel(wxMouseEvent& event);
    void onNavigationKey(wxNavigationKeyEvent& event);
    void onContextMenu(wxContextMenuEvent& event);
    void onButton(wxCommandEvent& event);

    Panel* display_ = nullptr;
    Button* button_ = nullptr;
    TransientWindow* popup_ = nullptr;
    AbstractModelGrid* grid_ = nullptr;
    wxWindow* eventWindow_ = nullptr;
    std::unique_ptr<AutoCompleteHandler> autoComplete_;
    ModelIndex picked_;
    AcceptDelegate acceptDelegate_;
    bool tabAccept_ = false;
    int wheelRemainder_ = 0;
};

} // namespace zarn::gui::wx
