#include "zarn/gui/wx/notify/Notification.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <wx/dialog.h>

#include "zarn/base/Exception.h"
#include "zarn/crypto/Uuid.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/thread/MessageDelegateServer.h"

namespace zarn::gui::wx {

namespace {

std::string notificationNewKey()
{
    const Uuid uuid = uuidNew(1);
    char hex[33];
    toHex16(uuid.bytes.data(), hex);
    return std::string(hex, 32);
}

} // namespace

Notification::Notification() : key(notificationNewKey()) {}

Notification::~Notification() = default;

std::shared_ptr<Notification> Notification::create(NotificationLevel level, String text,
                                                   std::vector<NotificationAction> actions)
{
    auto notification = std::make_shared<Notification>();
    notification->text = std::move(text);
    notification->actions = std::move(actions);
    notification->level = static_cast<int32_t>(level);
    NotificationController::instance().post(notification);
    return notification;
}

std::shared_ptr<Notification> Notification::create(Icon icon, String text, std::vector<NotificationAction> actions)
{
    auto notification = std::make_shared<Notification>();
    notification->icon = std::move(icon);
    notification->text = std::move(text);
    notification->actions = std::move(actions);
    notification->level = static_cast<int32_t>(NotificationLevel::Info);
    NotificationController::instance().post(notification);
    return notification;
}

void Notification::updatePanel(int ms)
{
    if (NotificationPanel* shown = panel.get())
        shown->setAutoHide(ms);
}

bool Notification::isShown() const
{
    const NotificationPanel* shown = panel.get();
    return shown != nullptr && shown->IsShown();
}

void Notification::dismiss()
{
    // Throws std::bad_weak_ptr for a notification not owned by a shared_ptr.
    std::shared_ptr<Notification> self = shared_from_this();
    NotificationController::instance().remove(self);
}

NotificationController::NotificationController() = default;

NotificationController::~NotificationController()
{
    if (wxWindow* window = mainWindow_.get())
        bindMainWindow(window, false);
    notifications_.clear();
}

NotificationController& NotificationController::instance()
{
    static NotificationController controller;
    return controller;
}

void NotificationController::setMainWindow(wxWindow* window)
{
    if (mainWindow_.get() != nullptr)
        throw Exception(String("NotificationController: main window already set"));
    mainWindow_ = window;
    if (window != nullptr)
        bindMainWindow(window, true);
}

bool NotificationController::hasMainWindow() const
{
    return mainWindow_.get() != nullptr;
}

void NotificationController::bindMainWindow(wxWindow* window, bool bind)
{
    if (bind) {
        window->Bind(wxEVT_SIZE, &NotificationController::onSize, this);
        window->Bind(wxEVT_SIZING, &NotificationController::onSizing, this);
        window->Bind(wxEVT_MOVE, &NotificationController::onMove, this);
        window->Bind(wxEVT_ACTIVATE, &NotificationController::onActivate, this);
        window->Bind(wxEVT_PAINT, &NotificationController::onPaint, this);
    } else {
        window->Unbind(wxEVT_SIZE, &NotificationController::onSize, this);
        window->Unbind(wxEVT_SIZING, &NotificationController::onSizing, this);
        window->Unbind(wxEVT_MOVE, &NotificationController::onMove, this);
        window->Unbind(wxEVT_ACTIVATE, &NotificationController::onActivate, this);
        window->Unbind(wxEVT_PAINT, &NotificationController::onPaint, this);
    }
}

void NotificationController::onSize(wxSizeEvent& event)
{
    event.Skip();
    postDeferredUpdate();
}

void NotificationController::onSizing(wxSizeEvent& event)
{
    event.Skip();
    layoutPopups();
}

void NotificationController::onMove(wxMoveEvent& event)
{
    event.Skip();
    layoutPopups();
}

void NotificationController::onActivate(wxActivateEvent& event)
{
    event.Skip();
    layoutPopups();
}

void NotificationController::onPaint(wxPaintEvent& event)
{
    event.Skip();
    layoutPopups();
}

void NotificationController::post(std::shared_ptr<Notification> notification)
{
    if (!notification)
        return;
    notifications_.push_back(notification);
    if (notification->panel.get() == nullptr)
        showPopup(notification);
}

void NotificationController::remove(const std::shared_ptr<Notification>& notification)
{
    if (!notification)
        return;
    // Keeps it alive while its pop-up closes, whoever else lets go.
    const std::shared_ptr<Notification> keep = notification;
    notifications_.remove(keep);
    if (NotificationPanel* shown = keep->panel.get())
        shown->close();
}

std::shared_ptr<Notification> NotificationController::find(std::string_view key) const
{
    for (const auto& notification : notifications_)
        if (notification->key == key)
            return notification;
    return {};
}

void NotificationController::postDeferredUpdate()
{
    if (updatePending_)
        return;
    updatePending_ = true;
    MessageDelegateServer::instance().postCall([guard = GuardedPtr<NotificationController>(this)] {
        if (NotificationController* controller = guard.get())
            controller->layoutPopups();
    });
}

void NotificationController::layoutPopups()
{
    updatePending_ = false;
    wxWindow* window = mainWindow_.get();
    if (window == nullptr)
        return;
    const wxPoint corner =
        window->ClientToScreen(window->GetClientAreaOrigin() + wxSize(window->GetClientSize()) - wxSize(1, 1));
    const int margin = scaleByDpi(window, 10);
    const int spacing = margin;
    std::vector<NotificationPanel*> shown;
    for (const auto& notification : notifications_)
        if (NotificationPanel* panel = notification->panel.get(); panel != nullptr && panel->frame() != nullptr)
            shown.push_back(panel);
    if (shown.empty())
        return;
    const wxPoint origin = window->ClientToScreen(window->GetClientAreaOrigin());
    const wxRect area(wxPoint(origin.x + margin, origin.y + margin), wxPoint(corner.x - margin, corner.y - margin));
    int natural = 0;
    int height = 0;
    for (const NotificationPanel* panel : shown) {
        natural = std::max(natural, panel->naturalWidth());
        height += panel->frame()->GetSize().y + spacing;
    }
    const PopupColumn column = popupColumn(*window, area, natural, height, spacing);
    int bottom = area.GetBottom();
    for (NotificationPanel* panel : shown) {
        panel->fitWidth(column.width);
        wxFrame* frame = panel->frame();
        const wxSize size = frame->GetSize();
        const wxPoint at(column.right - size.x, bottom - size.y);
        if (frame->GetPosition() != at)
            frame->Move(at);
        bottom = at.y - spacing;
    }
}

NotificationController::PopupColumn NotificationController::popupColumn(const wxWindow& window, const wxRect& area,
                                                                        int natural, int height, int spacing)
{
    // The main window's shown dialogs across the stack's height: a pop-up over
    // one would cover its controls.
    const wxRect band(area.x, area.GetBottom() - height, area.width, height);
    std::vector<std::pair<int, int>> taken;
    for (const wxWindow* child : window.GetChildren()) {
        const auto* dialog = dynamic_cast<const wxDialog*>(child);
        if (dialog == nullptr || !dialog->IsShown())
            continue;
        const wxRect rect = dialog->GetScreenRect();
        if (rect.Intersects(band))
            taken.emplace_back(rect.x - spacing, rect.GetRight() + spacing);
    }
    std::sort(taken.begin(), taken.end());
    // The free stretches from left to right.
    std::vector<std::pair<int, int>> free;
    int from = area.x;
    for (const auto& [left, right] : taken) {
        if (left > from)
            free.emplace_back(from, std::min(left, area.GetRight() + 1));
        from = std::max(from, right + 1);
    }
    if (from <= area.GetRight())
        free.emplace_back(from, area.GetRight() + 1);
    const int wanted = std::min(natural, area.width);
    // The rightmost stretch that takes the pop-ups whole, else the widest one
    // when it takes half of them, else the whole width: then a dialog is covered.
    for (auto stretch = free.rbegin(); stretch != free.rend(); ++stretch)
        if (stretch->second - stretch->first >= wanted)
            return {stretch->second - 1, wanted};
    // Of stretches alike the rightmost, nearest the corner they belong in.
    const auto widest = std::max_element(free.rbegin(), free.rend(), [](const auto& a, const auto& b) {
        return a.second - a.first < b.second - b.first;
    });
    if (widest != free.rend() && widest->second - widest->first >= wanted / 2)
        return {widest->second - 1, widest->second - widest->first};
    return {area.GetRight(), wanted};
}

NotificationPanel* NotificationController::showPopup(const std::shared_ptr<Notification>& notification)
{
    wxWindow* window = mainWindow_.get();
    if (window == nullptr || !notification)
        return nullptr;
    auto* frame = new NotificationPopupFrame(window);
    auto* panel = new NotificationPanel(frame, this, notification);
    notification->panel = panel;
    panel->setMaxAlpha();
    frame->SetSize(panel->GetSize());
    layoutPopups();
    panel->startFadeIn();
    return panel;
}

} // namespace zarn::gui::wx
