#pragma once
// zarn::gui::wx::ComboBox: a drop-down choice over a list pop-up. It reports a
// new selection once, through signals; a read-only one selects by typed first
// letter; arrows and the wheel step through the items; Enter confirms the
// open list, or is announced by activated, or moves the focus on. In the
// dark theme it draws its own face.

#include <vector>

#include <wx/combo.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/Signal.h"
#include "zarn/base/String.h"
#include "zarn/gui/wx/support/EventDelegate.h"
#include "zarn/gui/wx/support/KeyCaptureSet.h"

class wxClientData;

namespace zarn::gui::wx {

class ListViewComboPopup;

class ComboBox : public wxComboCtrl, public GuardedObject {
public:
    ComboBox(wxWindow* parent, long style = 0);
    ComboBox(wxWindow* parent, const String& text, const std::vector<String>& items, long style = 0);
    ~ComboBox() override;

    const Signal1<const String&>& textChanged() const noexcept { return textChanged_; }
    const Signal2<const String&, wxClientData*>& selected() const noexcept { return selected_; }
    const Signal1<int>& indexChanged() const noexcept { return indexChanged_; }
    const Signal0& activated() const noexcept { return activated_; }

    // From code: reports as a user's choice would, once and only on a change.
    void setSelection(int index);
    void setText(const String& text);
    void clear();
    void appendItems(const std::vector<String>& items);
    // The list keeps data of one kind: objects here, none by appendItems.
    void appendItem(const String& text, wxClientData* data);

    int count() const;
    // The list's remembered selection; -1 for none.
    int selection() const;
    String itemText(int index) const;
    wxClientData* clientObject(int index) const;
    String text() const;
    const String& hint() const noexcept { return hint_; }
    void setHint(const String& hint);

    wxSize bestComboSize() const;
    void fitMinSize();
    void fitInitialSize();

    // A left double click in the text field selects the next item, wrapping.
    void enableDoubleClickCycling();
    void selectNextWrapping();

    ListViewComboPopup& popupList() const noexcept { return *popup_; }
    // The most rows the open list shows before it scrolls (ten unless set).
    void setShownRows(int rows);
    // The state flags the dark face is painted with.
    unsigned paintStateFlags() const;

    bool Show(bool show = true) override;

protected:
    // Emits indexChanged, textChanged and selected; stops when a slot
    // destroys the control.
    virtual void onSelectionChanged(int index);

private:
    void initialise();
    void notifyIfChanged();
    // Shows the row's text and reports the change.
    void selectIndex(int index);
    void syncFromPopup();
    bool applyText(const String& text);
    void moveSelection(int step);
    std::vector<String> itemTexts() const;
    void queueRepaint();

    void onText(wxCommandEvent& event);
    void onTextEnter(wxCommandEvent& event);
    void onCharHook(wxKeyEvent& event);
    static void passToTextField(wxKeyEvent& event);
    void onMouseWheel(wxMouseEvent& event);
    void onLeaveWindow(wxMouseEvent& event);
    void onPaint(wxPaintEvent& event);

    Signal1<const String&> textChanged_;
    Signal2<const String&, wxClientData*> selected_;
    Signal1<int> indexChanged_;
    Signal0 activated_;
    Signal0 repaintLater_;
    ListViewComboPopup* popup_ = nullptr;
    int lastIndex_ = -1;
    ScopedEventDelegateBinding doubleClickBinding_;
    String hint_;
    KeyCaptureSet textKeys_;
};

} // namespace zarn::gui::wx
