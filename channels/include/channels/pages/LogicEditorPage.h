#pragma once
// The base of the logic editor's pages, whose sensor item may be shared by
// several channels: such a page gives its channel a sensor of its own before
// it edits one.

#include <channels/pages/ChannelEditorPage.h>

namespace zarn::gui::wx {
class DoubleEdit;
}

namespace channels {

class LogicEditorPage : public ChannelEditorPage {
public:
    using ChannelEditorPage::ChannelEditorPage;

    // Gives the channel item (the page's setup channel item, held by the
    // caller) an automatic copy of the shared sensor, named after the
    // channel, as one undo step "Unshare channel sensor (%0)". False, and
    // nothing changed, without a sensor, for an automatic sensor (it belongs
    // to one channel), for a sensor with fewer than two referrers, or when no
    // copy could be made. After true the page binds its channel again to
    // take the copy.
    bool unshareSensor(const zarn::RCPtr<SetupItem>& channelItem);

protected:
    // A time in seconds, kept to the millisecond the display counts in.
    static zarn::gui::wx::DoubleEdit* makeSecondsEdit(wxWindow* parent);
};

} // namespace channels
