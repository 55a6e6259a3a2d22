#pragma once
// zarn::gui::wx::Splitter: two panes side by side or one above the other with
// a draggable sash between them. The pane lengths live in two requests whose
// combination decides which pane keeps its size when the splitter is
// resized: first alone anchors the first pane, second alone the second, both
// share in proportion, neither splits in the middle. The requests are what is
// saved, as the text "first,second".

#include <memory>

#include <wx/gdicmn.h>

#include "zarn/base/Signal.h"
#include "zarn/base/String.h"
#include "zarn/gui/wx/core/Panel.h"

#include "zarn/base/GuardedObject.h"
#include "zarn/settings/SettingsProperty.h"
#include "zarn/value/Variant.h"

namespace zarn {
class Archive;
} // namespace zarn

namespace zarn::gui::wx {

class SplitterSash;

// The state text of two requests, "first,second" in base 10.
String splitterStateText(int first, int second);
// Reads a state text as Splitter::setState does; false when it changes
// nothing (empty, or both parts -1).
bool parseSplitterState(const String& text, int& first, int& second);

// A settings property of a splitter's state under key; it does nothing once
// the splitter is gone.
template <typename Owner>
std::shared_ptr<SettingsPropertyLambda> splitterStateSetting(Owner* owner, const String& key)
{
    GuardedPtr<Owner> self(owner);
    return std::make_shared<SettingsPropertyLambda>(
        key, [self] { return self ? Variant(self->state()) : Variant(); },
        [self](const Variant& value) {
            if (self)
                self->setState(value.toString());
        });
}

class Splitter : public Panel {
public:
    static constexpr int kDefaultMinPaneLength = 24;

    explicit Splitter(wxWindow* parent);

    // Either pane may be null. Panes are made children of the splitter (taken
    // out of any sizer first) and are never deleted by it. orientation
    // non-zero: side by side.
    void setPanes(wxWindow* first, wxWindow* second, int orientation);
    // Negative: not set.
    void setSizes(int first, int second);
    void setMinPaneLength(int length);

    bool Layout() override;

    // "first,second" in base 10, for example "150,-1".
    String state() const;
    // Empty text: nothing. Otherwise the comma-separated parts as integers
    // (any base prefix; a part that does not read gives 0, a missing one -1);
    // "-1,-1" changes nothing.
    void setState(const String& text);
    // A settings property of the state under key; it does nothing once the
    // splitter is gone.
    std::shared_ptr<SettingsPropertyLambda> stateSetting(const String& key);
    // The state as the archive's current value, either way.
    void serializeState(Archive& archive);

    // After a layout whose requests differ from those last reported.
    Signal<> sashMoved;

    wxWindow* firstPane() const noexcept { return first_; }
    wxWindow* secondPane() const noexcept { return second_; }
    SplitterSash* sash() const noexcept { return sash_; }
    int orientation() const noexcept { return orientation_; }
    int minPaneLength() const noexcept { return minPaneLength_; }
    int firstRequest() const noexcept { return firstRequest_; }
    int secondRequest() const noexcept { return secondRequest_; }
    int sashWidth() const noexcept { return sashWidth_; }
    // The length along the split less the sash, as the last layout found it.
    int available() const noexcept { return available_; }
    bool isReady() const noexcept { return ready_; }
    const wxRect& firstRect() const noexcept { return firstRect_; }
    const wxRect& secondRect() const noexcept { return secondRect_; }

protected:
    wxSize DoGetBestSize() const override;

private:
    void onSize(wxSizeEvent& event);
    void onSashDragged(int& position);
    void relayout();
    void layoutPanes();
    void updateMinSize();
    int minLengthOf(const wxWindow* pane) const;
    int along(const wxSize& size) const noexcept { return orientation_ != 0 ? size.x : size.y; }
    void sendSettledSizes();

    wxWindow* first_ = nullptr;
    wxWindow* second_ = nullptr;
    SplitterSash* sash_ = nullptr;
    int orientation_ = 0;
    int minPaneLength_ = kDefaultMinPaneLength;
    int firstRequest_ = -1;
    int secondRequest_ = -1;
    int sashWidth_;
    int available_ = 0;
    // A fresh splitter has nothing new to announce.
    int lastNotifiedFirst_ = -1;
    int lastNotifiedSecond_ = -1;
    bool ready_ = false;
    wxSize lastClientSize_{0, 0};
    wxRect firstRect_;
    wxRect secondRect_;
};

} // namespace zarn::gui::wx
