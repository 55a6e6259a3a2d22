#pragma once
// A filter's one-line description with a "..." button that opens the
// "Configure Filter" dialog over it; the filter list's cell editor.

#include "zarn/base/RCPtr.h"
#include "zarn/base/Signal.h"
#include "zarn/gui/wx/text/ButtonEdit.h"

class SetupItem;

namespace ChannelFilter {

class Picker : public zarn::gui::wx::ButtonEdit {
public:
    Picker(wxWindow* parent, zarn::RCPtr<SetupItem> filter);

    // Runs the dialog modally, then emits closed whatever the user did.
    void openDialog();

    const zarn::RCPtr<SetupItem>& filter() const noexcept { return filter_; }
    zarn::Signal<> closed;

private:
    zarn::RCPtr<SetupItem> filter_;
};

} // namespace ChannelFilter
