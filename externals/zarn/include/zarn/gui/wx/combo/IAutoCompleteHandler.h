#pragma once
// What a text control asks of its suggestion list: filter and show it for the
// typed text under an anchor, let it take keys while shown, hide it, and
// report the accepted row.

#include <wx/gdicmn.h>

#include "zarn/base/Signal.h"
#include "zarn/model/ModelIndex.h"

class wxKeyEvent;

namespace zarn {
class Model;
}

namespace zarn::gui::wx {

class IAutoCompleteHandler {
public:
    virtual ~IAutoCompleteHandler() = default;

    virtual void setModel(Model* model) = 0;
    virtual Model* model() const = 0;
    // Filters the rows for text and shows them under or over anchor (screen
    // coordinates); data is the caller's.
    virtual void updateSuggestions(const String& text, const wxRect& anchor, void* data) = 0;
    virtual bool isPopupShown() const = 0;
    virtual void hidePopup() = 0;
    // Key-downs of the text control while the list is shown; keys it does
    // not use are skipped.
    virtual void onKeyDown(wxKeyEvent& event) = 0;
    // The row the list points at; invalid when none.
    virtual ModelIndex currentIndex() const = 0;
    // The list's grid forgets the row positions it remembered (the rows are
    // about to change wholesale).
    virtual void forgetRowPositions() = 0;
    virtual const Signal<const ModelIndex&>& accepted() const = 0;
};

} // namespace zarn::gui::wx
