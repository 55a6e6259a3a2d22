#include "zarn/gui/wx/popup/ToolTipService.h"

#include <wx/app.h>
#include <wx/tooltip.h>
#include <wx/toplevel.h>
#include <wx/utils.h>
#include <wx/window.h>

#include "zarn/gui/wx/core/AnimTimer.h"
#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/popup/ToolTip.h"
#include "zarn/thread/TimerClock.h"

namespace zarn::gui::wx {

ToolTipService& ToolTipService::instance()
{
    static ToolTipService service;
    return service;
}

ToolTipService::ToolTipService() : ToolTipService(systemTimerClock()) {}

ToolTipService::ToolTipService(const TimerClock& clock) : timerClock_(clock)
{
    clock_ = timerClock_.milliseconds();
    lastActivity_ = clock_;
}

ToolTipService::~ToolTipService()
{
    stop();
}

void ToolTipService::start()
{
    if (started_)
        return;
    started_ = true;
    timer_ = AnimTimer::instance();
    if (AnimTimer* timer = timer_.get())
        tick_ = timer->tick().connect(this, &ToolTipService::onTick);
    // The toolkit's own tips would show beside ours.
    wxToolTip::Enable(false);
    toolkitTips_.emplace(ToolkitTipsDeclined::Where::ProgramTips);
    if (App* app = App::instance()) {
        app->addEventFilter(this, &ToolTipService::filterThunk);
        // The clock and the filter go with the App, before the service's own end.
        exiting_ = app->exiting().connect(this, [this] { stop(); });
    }
}

void ToolTipService::stop()
{
    if (!started_)
        return;
    started_ = false;
    tick_.disconnect();
    tick_ = SignalConnection();
    timer_ = nullptr;
    exiting_.disconnect();
    exiting_ = SignalConnection();
    if (App* app = App::instance())
        app->removeEventFilter(this, &ToolTipService::filterThunk);
    toolkitTips_.reset();
    hide();
}

int ToolTipService::filterThunk(void* object, wxEvent& event)
{
    return static_cast<ToolTipService*>(object)->filterEvent(event);
}

void ToolTipService::advanceClock()
{
    // Unsigned 32-bit steps keep the 64-bit clock counting across the wrap.
    clock_ += static_cast<uint32_t>(timerClock_.milliseconds() - static_cast<uint32_t>(clock_));
}

bool ToolTipService::isOnTip(const wxWindow* window) const
{
    const ToolTip* tip = toolTip_.get();
    if (tip == nullptr || !tip->isTipShown())
        return false;
    for (const wxWindow* w = window; w != nullptr; w = w->GetParent())
        if (w == tip)
            return true;
    return false;
}

void ToolTipService::onTick()
{
    advanceClock();
    const double elapsed = static_cast<double>(clock_ - lastActivity_) / 1000.0;
    if (elapsed > delay_ + duration_)
        hide();
    else if (elapsed > delay_)
        update();
}

void ToolTipService::update()
{
    // A tip whose window is gone or hidden (a page that was turned, a step
    // that ended) names what is no longer there.
    if (const ToolTip* tip = toolTip_.get(); tip != nullptr && tip->isTipShown()) {
        const wxWindow* shownFor = tip->target();
        if (shownFor == nullptr || !shownFor->IsShownOnScreen()) {
            hide();
            return;
        }
    }
    wxWindow* target = window_.get();
    // Escape keeps the tip away until the pointer moves again.
    if (target == nullptr || escaped_)
        return;
    target = ToolkitTipsDeclined::tipWindowFor(target);
    wxWindow* top = target != nullptr ? wxGetTopLevelParent(target) : nullptr;
    // A window that takes no input (disabled while a dialog runs) tells nothing.
    if (target == nullptr || top == nullptr || !top->IsEnabled()) {
        hide();
        return;
    }
    ToolTip* tip = toolTip_.get();
    if (tip != nullptr && tip->isTipShown() && tip->target() == target) {
        tip->refreshText();
        if (coversAWindowAbove(*top, tip->placementFor(target, lastMouse_)))
            hide();
        else
            tip->placeFor(target, lastMouse_);
        return;
    }
    hide();
    if (duration_ <= 0.0)
        return;
    // The tip belongs to the target's top-level window; another one gets its own.
    if (tip != nullptr && tip->GetParent() != top) {
        tip->Destroy();
        tip = nullptr;
    }
    if (tip == nullptr) {
        tip = new ToolTip(top);
        toolTip_ = tip;
    }
    // Its size follows its text.
    if (const String text = fromWx(target->GetToolTipText()); text != tip->text())
        tip->setText(text);
    if (coversAWindowAbove(*top, tip->placementFor(target, lastMouse_)))
        return;
    tip->showFor(target, lastMouse_);
}

bool ToolTipService::coversAWindowAbove(const wxWindow& top, const wxRect& placed) const
{
    // A dialog or a tool window of the window stands above it: the tip of a
    // window behind one would lie over it, over what the user works on there.
    for (const wxWindow* window : wxTopLevelWindows) {
        if (window == &top || window == toolTip_.get() || !window->IsShownOnScreen())
            continue;
        const wxWindow* owner = window->GetParent();
        while (owner != nullptr && owner != &top)
            owner = owner->GetParent();
        if (owner == &top && window->GetScreenRect().Intersects(placed))
            return true;
    }
    return false;
}

void ToolTipService::hide()
{
    if (ToolTip* tip = toolTip_.get())
        tip->hideTip();
}

int ToolTipService::filterEvent(wxEvent& event)
{
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_MOTION || type == wxEVT_ENTER_WINDOW) {
        advanceClock();
        lastActivity_ = clock_;
        escaped_ = false;
        auto* mouse = dynamic_cast<wxMouseEvent*>(&event);
        auto* w = dynamic_cast<wxWindow*>(event.GetEventObject());
        if (mouse == nullptr)
            return -1;
        if (w != window_.get())
            hide();
        if (w == nullptr || isOnTip(w))
            return -1;
        window_ = w;
        lastMouse_ = w->ClientToScreen(mouse->GetPosition());
    } else if (type == wxEVT_LEAVE_WINDOW) {
        advanceClock();
        lastActivity_ = clock_;
        auto* w = dynamic_cast<wxWindow*>(event.GetEventObject());
        if (window_.get() == nullptr || dynamic_cast<wxMouseEvent*>(&event) == nullptr || w == nullptr)
            return -1;
        if (isOnTip(w))
            return -1;
        window_ = nullptr;
        // Out of the window the tip is about (not into a child of it): the
        // pointer may have left the program, and nothing else would take
        // the tip away before its time runs out.
        const ToolTip* tip = toolTip_.get();
        const wxWindow* shownFor = tip != nullptr && tip->isTipShown() ? tip->target() : nullptr;
        if (shownFor != nullptr && !shownFor->GetScreenRect().Contains(wxGetMousePosition()))
            hide();
    } else if (type == wxEVT_LEFT_DOWN || type == wxEVT_RIGHT_DOWN || type == wxEVT_MIDDLE_DOWN ||
               type == wxEVT_CONTEXT_MENU || type == wxEVT_MENU_OPEN || type == wxEVT_MOUSEWHEEL) {
        // A click may open a pop-up menu or a dialog, which the tip would
        // cover: it goes, and stays away until the pointer moves again.
        escaped_ = true;
        hide();
    } else if (type == wxEVT_SHOW && static_cast<wxShowEvent&>(event).IsShown()) {
        // A window that opens (a dialog, a message) would sit under the tip.
        auto* w = dynamic_cast<wxWindow*>(event.GetEventObject());
        if (w != nullptr && w->IsTopLevel() && w != toolTip_.get() && !isOnTip(w)) {
            escaped_ = true;
            hide();
        }
    } else if (type == wxEVT_MOVE || (type == wxEVT_ACTIVATE && !static_cast<wxActivateEvent&>(event).GetActive())) {
        // The window moved on or gave way to another: the tip would stay behind.
        auto* w = dynamic_cast<wxWindow*>(event.GetEventObject());
        if (w != nullptr && w->IsTopLevel() && w != toolTip_.get() && !isOnTip(w)) {
            escaped_ = true;
            hide();
        }
    } else if (type == wxEVT_KEY_DOWN || type == wxEVT_CHAR) {
        const ToolTip* tip = toolTip_.get();
        auto* key = dynamic_cast<wxKeyEvent*>(&event);
        if (tip != nullptr && tip->isTipShown() && key != nullptr && key->GetKeyCode() == WXK_ESCAPE) {
            escaped_ = true;
            hide();
        }
    }
    return -1;
}

} // namespace zarn::gui::wx
