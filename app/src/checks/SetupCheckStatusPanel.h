#pragma once
// The setup check's field of the status bar: the most severe level present
// with its count, its icon and the leading messages in the tooltip. A change
// flashes the level's tint, which fades back to the background in a second.
// A double click asks for the check list; the context menu re-checks.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/Signal.h"
#include "zarn/base/String.h"
#include "zarn/gui/wx/core/AnimTimer.h"
#include "zarn/gui/wx/core/Panel.h"
#include "zarn/gui/wx/icons/Icon.h"

class Setup;
class SetupCheckModel;
class wxColour;
class wxDC;
class wxContextMenuEvent;
class wxMenu;
class wxMouseEvent;
class wxPaintEvent;

namespace vantic::checks {

// A themed picture; none without the program's resources (tests of texts).
zarn::gui::wx::Icon setupCheckIcon(const zarn::String& name);

// What the field shows for a list: level 0 and "No Issues" for none.
struct SetupCheckStatus {
    int level = 0;
    zarn::String text;
    // The help tip, then the messages of the level, at most six.
    zarn::String tooltip;
};
SetupCheckStatus setupCheckStatusOf(const SetupCheckModel* model, const zarn::String& helpTip);
// The flash colour of a level.
wxColour setupCheckTint(int level);
// 0 right after a change, 1 once a second has passed.
double setupCheckFadeFraction(int64_t elapsedMs);

class SetupCheckStatusPanel : public zarn::gui::wx::Panel {
public:
    // Milliseconds of a steady clock; the system's own when none is given.
    using Clock = std::function<int64_t()>;
    static constexpr int64_t kFadeMs = 1000;

    explicit SetupCheckStatusPanel(wxWindow* parent, Clock clock = {});
    ~SetupCheckStatusPanel() override;

    // The one live field, or null.
    static SetupCheckStatusPanel* live() noexcept;

    void setModel(SetupCheckModel* model);
    void setSetup(const std::shared_ptr<Setup>& setup);
    SetupCheckModel* model() const noexcept { return model_.get(); }

    void updateStatus();
    void setStatus(int level, const zarn::String& text);

    int level() const noexcept { return level_; }
    const zarn::String& text() const noexcept { return text_; }
    bool updatePending() const noexcept { return updatePending_; }
    bool isFading() const noexcept { return fadeConnection_.isConnected(); }
    // The colour the field is filled with now.
    wxColour fillColour() const;
    // One tick of the fade: stops it once the second is over, repaints.
    void fadeTick();
    // What the paint handler draws.
    void paintTo(wxDC& dc);

    // The context menu: "Refresh" alone.
    std::unique_ptr<wxMenu> makeContextMenu() const;
    // A choice from it: Refresh clears the messages and checks again, while
    // the check model lives.
    void onContextMenuChoice(int id);

    // The double click's request to show the check list.
    std::function<void()> showRequested;

private:
    int64_t now() const;
    void onModelChanged();
    void onPaint(wxPaintEvent& event);
    void onDoubleClick(wxMouseEvent& event);
    void onContextMenu(wxContextMenuEvent& event);

    zarn::GuardedPtr<SetupCheckModel> model_;
    std::vector<zarn::SignalConnection> modelConnections_;
    zarn::gui::wx::Icon icon_;
    zarn::String text_;
    bool updatePending_ = false;
    zarn::Signal0 deferredUpdate_;
    zarn::SignalConnection fadeConnection_;
    zarn::RefCountedGuardedPtr<zarn::gui::wx::AnimTimer> animTimer_;
    Clock clock_;
    int64_t start_ = 0;
    int64_t lastChange_ = 0;
    int level_ = 0;
};

} // namespace vantic::checks
