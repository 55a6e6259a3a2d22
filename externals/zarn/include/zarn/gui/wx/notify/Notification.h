#pragma once
// In-window notifications: small pop-ups stacked at the bottom-right corner of
// the main window, each with an icon, an HTML text, a close button and
// optional action buttons. They fade in and out (where the window manager can
// draw translucent windows; elsewhere the opacity jumps) and never take the
// focus. The controller is process-wide and lists the notifications, oldest
// first; a notification without a main window is listed but not shown.

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <wx/event.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/String.h"
#include "zarn/gui/wx/core/Panel.h"
#include "zarn/gui/wx/dialog/Frame.h"
#include "zarn/gui/wx/icons/Icon.h"
#include "zarn/thread/TimerClock.h"

class wxHtmlLinkEvent;

namespace zarn::gui::wx {

class Button;
class HtmlView;
class ImageWidget;
class NotificationController;
class NotificationPanel;
class ShadowDecoratorFrame;

enum class NotificationLevel : int32_t { Error = 1, Warning = 2, Info = 3 };

struct NotificationAction {
    NotificationAction() = default;
    NotificationAction(String label, std::function<void()> callback)
        : label(std::move(label)), callback(std::move(callback)), dismiss(true)
    {
    }

    String label;
    String tooltip;
    std::function<void()> callback;
    bool dismiss = false;
};

class Notification : public std::enable_shared_from_this<Notification> {
public:
    Notification();
    ~Notification();

    // Made, filled and posted to the controller: on screen (or listed) before
    // the caller sets a key or an auto-hide delay.
    static std::shared_ptr<Notification> create(NotificationLevel level, String text,
                                                std::vector<NotificationAction> actions = {});
    static std::shared_ptr<Notification> create(Icon icon, String text, std::vector<NotificationAction> actions = {});

    // The pop-up hides itself ms after this call (0: stays until dismissed).
    void updatePanel(int ms);
    bool isShown() const;
    // Removes it from the controller; only for a notification held by a shared_ptr.
    void dismiss();

    int32_t level = static_cast<int32_t>(NotificationLevel::Info);
    // Empty: the level's picture.
    Icon icon;
    // An HTML fragment.
    String text;
    // 32 upper-case hexadecimal digits of a fresh UUID; callers may set their
    // own to find it again.
    std::string key;
    std::vector<NotificationAction> actions;
    std::function<void(const String&)> linkHandler;
    GuardedPtr<NotificationPanel> panel;
};

class NotificationController : public wxEvtHandler, public GuardedObject {
public:
    NotificationController();
    ~NotificationController() override;

    static NotificationController& instance();

    // Throws zarn::Exception while a previous main window is alive.
    void setMainWindow(wxWindow* window);
    bool hasMainWindow() const;
    wxWindow* mainWindow() const { return mainWindow_.get(); }

    void post(std::shared_ptr<Notification> notification);
    // Every list entry of it goes; a shown pop-up closes.
    void remove(const std::shared_ptr<Notification>& notification);
    std::shared_ptr<Notification> find(std::string_view key) const;
    void postDeferredUpdate();
    void layoutPopups();
    NotificationPanel* showPopup(const std::shared_ptr<Notification>& notification);

    const std::list<std::shared_ptr<Notification>>& notifications() const noexcept { return notifications_; }
    bool updatePending() const noexcept { return updatePending_; }
    // The fades' clock; must outlive the pop-ups made afterwards.
    void setClock(const TimerClock& clock) { clock_ = &clock; }
    const TimerClock& clock() const noexcept { return *clock_; }

private:
    // Where the pop-ups stack: their right edge, and their width.
    struct PopupColumn {
        int right = 0;
        int width = 0;
    };
    static PopupColumn popupColumn(const wxWindow& window, const wxRect& area, int natural, int height, int spacing);
    void bindMainWindow(wxWindow* window, bool bind);
    void onSize(wxSizeEvent& event);
    void onSizing(wxSizeEvent& event);
    void onMove(wxMoveEvent& event);
    void onActivate(wxActivateEvent& event);
    void onPaint(wxPaintEvent& event);

    wxWeakRef<wxWindow> mainWindow_;
    std::list<std::shared_ptr<Notification>> notifications_;
    bool updatePending_ = false;
    const TimerClock* clock_ = &systemTimerClock();
};

class NotificationPopupFrame : public Frame {
public:
    explicit NotificationPopupFrame(wxWindow* parent);
};

class NotificationPanel : public Panel {
public:
    static constexpr int kFadeMs = 300;
    static constexpr int kTickMs = 30;
    static constexpr int kShownAlpha = 248;

    NotificationPanel(wxWindow* parent, NotificationController* controller,
                      const std::shared_ptr<Notification>& notification);
    ~NotificationPanel() override;

    void setAutoHide(int ms);
    // Shows the notification's current text, resized to it.
    void refreshText();
    // Narrower than its own width where the room is short (no wider than
    // that): the text wraps to it, and the frame follows.
    void fitWidth(int width);
    // The width the pop-up takes with room enough, and the one it has now.
    int naturalWidth() const noexcept { return naturalWidth_; }
    int fittedWidth() const noexcept { return fittedWidth_; }
    void close();
    void startFadeIn();
    void startFadeOut();
    void hideNow();
    void setMaxAlpha();
    void setAlpha(int alpha);
    int currentAlpha() const;
    int alphaAt(int elapsedMs) const;
    // One step of the fade timer.
    void tick();

    std::shared_ptr<Notification> notification() const { return notification_.lock(); }
    NotificationPopupFrame* frame() const noexcept { return frame_; }
    ShadowDecoratorFrame* shadow() const noexcept { return shadow_; }
    HtmlView* htmlView() const noexcept { return htmlView_; }
    Button* closeButton() const noexcept { return closeButton_; }
    ImageWidget* iconWidget() const noexcept { return iconWidget_; }
    const std::vector<Button*>& actionButtons() const noexcept { return actionButtons_; }
    int alpha() const noexcept { return alpha_; }
    int maxAlpha() const noexcept { return maxAlpha_; }
    bool animating() const noexcept { return animating_; }
    bool fadingIn() const noexcept { return fadingIn_; }
    bool timerRunning() const { return timer_.IsRunning(); }
    int autoHideMs() const noexcept { return autoHideMs_; }
    // The level's picture for a notification without its own icon.
    static const char* levelImageName(int32_t level);
    // The page the HTML view shows.
    String buildHtml(const String& text) const;

private:
    void showPage(const String& text);
    void onTimer(wxTimerEvent& event);
    void onLinkClicked(wxHtmlLinkEvent& event);
    void restartStopwatch();
    int elapsedMs() const;

    // Not owned: a controller gone first is skipped.
    GuardedPtr<NotificationController> controller_;
    std::weak_ptr<Notification> notification_;
    ImageWidget* iconWidget_ = nullptr;
    HtmlView* htmlView_ = nullptr;
    Button* closeButton_ = nullptr;
    std::vector<Button*> actionButtons_;
    ShadowDecoratorFrame* shadow_ = nullptr;
    NotificationPopupFrame* frame_ = nullptr;
    // wxHtmlWindow's own margin on each side of the page.
    static constexpr int kHtmlBorder = 10;
    int naturalWidth_ = 0;
    int fittedWidth_ = 0;
    int maxAlpha_ = 255;
    int alpha_ = 255;
    bool animating_ = false;
    bool fadingIn_ = false;
    int fadeDuration_ = kFadeMs;
    wxTimer timer_;
    const TimerClock* clock_ = nullptr;
    uint32_t stopwatchStart_ = 0;
    bool destroyFrameOnHide_ = true;
    int autoHideMs_ = 0;
};

} // namespace zarn::gui::wx
