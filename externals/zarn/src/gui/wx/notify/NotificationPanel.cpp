#include <algorithm>

#include <wx/dcscreen.h>
#include <wx/html/htmlcell.h>
#include <wx/html/htmlwin.h>
#include <wx/sizer.h>

#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/BoxSizer.h"
#include "zarn/gui/wx/core/DestroyLater.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/GuardedDestroyLaterClosure.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/popup/HtmlView.h"
#include "zarn/gui/wx/notify/CloseCross.h"
#include "zarn/gui/wx/icons/ImageWidget.h"
#include "zarn/gui/wx/icons/ThemedResource.h"
#include "zarn/gui/wx/notify/Notification.h"
#include "zarn/gui/wx/notify/ShadowFrame.h"
#include "zarn/gui/wx/popup/HtmlPage.h"

namespace zarn::gui::wx {

namespace {

Rgba notificationRgba(const wxColour& colour)
{
    return Rgba{colour.Red(), colour.Green(), colour.Blue(), 255};
}

} // namespace

NotificationPopupFrame::NotificationPopupFrame(wxWindow* parent)
    : Frame(parent, wxS("NotificationPanel"), wxDefaultPosition, wxDefaultSize, wxS("NotificationPanel"))
{
    // The panel keeps its own size: no filling of the client area.
    Bind(wxEVT_SIZE, [](wxSizeEvent&) {});
}

const char* NotificationPanel::levelImageName(int32_t level)
{
    switch (level) {
    case 1:
        return "error.png";
    case 2:
        return "warning.png";
    default:
        return "info.png";
    }
}

NotificationPanel::NotificationPanel(wxWindow* parent, NotificationController* controller,
                                     const std::shared_ptr<Notification>& notification)
    : Panel(parent), controller_(controller), notification_(notification), timer_(this),
      clock_(controller != nullptr ? &controller->clock() : &systemTimerClock())
{
    frame_ = dynamic_cast<NotificationPopupFrame*>(parent);
    setBackgroundColour(SmartColour(SystemColour::Window));
    Bind(wxEVT_TIMER, &NotificationPanel::onTimer, this);

    Icon icon = notification ? notification->icon : Icon();
    if (icon.isEmpty())
        icon = Icon(findThemedResource(String(levelImageName(notification ? notification->level : 3))));
    iconWidget_ = new ImageWidget(this, icon);
    iconWidget_->setBackgroundColour(background());

    htmlView_ = new HtmlView(this, wxID_ANY, wxHW_SCROLLBAR_NEVER | wxBORDER_NONE, wxS("htmlWindow"));
    htmlView_->SetBackgroundColour(background().colour());
    htmlView_->Bind(wxEVT_HTML_LINK_CLICKED, &NotificationPanel::onLinkClicked, this);

    closeButton_ = new Button(this, wxID_ANY, String(), svgIcon(kPopupCloseCrossPath,
                                                               notificationRgba(systemColour(SystemColour::WindowText))),
                              wxBORDER_NONE);
    closeButton_->setNormalBackground(SmartColour(SystemColour::Window));
    closeButton_->setHoverBackground(SmartColour(SystemColour::ButtonFace));
    const wxSize closeSize = scaleSizeByDpi(this, wxSize(24, 24));
    closeButton_->SetMinSize(closeSize);
    closeButton_->SetSize(closeSize);
    closeButton_->clicked().connect(this, [this] { close(); });

    auto* top = new wxBoxSizer(wxHORIZONTAL);
    const int m = scaleByDpi(this, 5);
    top->Add(iconWidget_, 0, wxLEFT | wxTOP | wxBOTTOM, m);
    top->AddSpacer(standardSpacing());
    top->Add(htmlView_, 1, wxEXPAND);
    top->AddSpacer(standardSpacing());
    top->Add(closeButton_, 0);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(top, 1, wxEXPAND);

    if (notification && !notification->actions.empty()) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->AddStretchSpacer();
        for (const NotificationAction& action : notification->actions) {
            auto* button = new Button(this, action.label);
            if (!action.tooltip.empty())
                button->SetToolTip(toWx(action.tooltip));
            button->setNormalBackground(SmartColour(blendColour(systemColour(SystemColour::Window),
                                                                systemColour(SystemColour::Highlight), 0.8)));
            button->setNormalForeground(SmartColour(SystemColour::HighlightText));
            button->setHoverBackground(SmartColour(SystemColour::Highlight));
            if (action.dismiss) {
                button->clicked().connect(this, [weak = notification_, controller = controller_,
                                                 callback = action.callback] {
                    // Copies: removing the notification closes this panel.
                    const auto run = callback;
                    if (auto held = weak.lock())
                        if (NotificationController* owner = controller.get())
                            owner->remove(held);
                    if (run)
                        run();
                });
            } else {
                button->clicked().connect(this, [callback = action.callback] {
                    if (callback)
                        callback();
                });
            }
            row->Add(button, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, m);
            actionButtons_.push_back(button);
        }
        column->Add(row, 0, wxEXPAND);
    }
    SetSizer(column);

    wxScreenDC screen;
    screen.SetFont(GetFont());
    naturalWidth_ =
        screen.GetTextExtent(wxS("1234567890 1234567890 1234567890 1234567890 1234567890 1234567890")).x;
    fittedWidth_ = naturalWidth_;
    SetMinSize(wxSize(naturalWidth_, -1));
    SetSize(wxSize(naturalWidth_, GetSize().y));
    Layout();
    showPage(notification ? notification->text : String());

    ShadowStyle style;
    style.size = scaleByDpi(this, 16);
    style.strength = 1.0;
    shadow_ = new ShadowDecoratorFrame(this, std::move(style));
}

void NotificationPanel::showPage(const String& text)
{
    // The view breaks lines between words only: a word wider than the view
    // (a path) is broken into pieces that fit, so that it shows whole.
    const int room = htmlView_->GetClientSize().x - 2 * kHtmlBorder;
    const String body = room > 0 ? breakLongHtmlWords(text, room, [this](const String& piece) {
        return htmlView_->GetTextExtent(toWx(piece)).x;
    })
                                 : text;
    htmlView_->SetPage(toWx(buildHtml(body)));
    if (wxHtmlContainerCell* cell = htmlView_->GetInternalRepresentation())
        if (cell->GetHeight() > 0)
            htmlView_->SetMinSize(wxSize(-1, cell->GetHeight()));
    const wxSize best = GetBestSize();
    // Fitted to short room it keeps that width.
    const int width = fittedWidth_ < naturalWidth_ ? fittedWidth_ : std::max(best.x, GetMinSize().x);
    SetSize(wxSize(width, best.y));
    Layout();
}

void NotificationPanel::fitWidth(int width)
{
    const int fitted = std::clamp(width, 1, naturalWidth_);
    if (fitted == fittedWidth_)
        return;
    fittedWidth_ = fitted;
    SetMinSize(wxSize(fitted, -1));
    SetSize(wxSize(fitted, GetSize().y));
    Layout();
    if (const std::shared_ptr<Notification> held = notification_.lock())
        showPage(held->text);
    if (frame_ != nullptr)
        frame_->SetSize(GetSize());
}

void NotificationPanel::refreshText()
{
    const std::shared_ptr<Notification> held = notification_.lock();
    if (!held)
        return;
    showPage(held->text);
    if (frame_ != nullptr)
        frame_->SetSize(GetSize());
    if (NotificationController* owner = controller_.get())
        owner->layoutPopups();
}

NotificationPanel::~NotificationPanel()
{
    timer_.Stop();
}

String NotificationPanel::buildHtml(const String& text) const
{
    HtmlPage page;
    page.background = background().colour();
    page.text = systemColour(SystemColour::WindowText);
    page.link = systemColour(SystemColour::Highlight);
    page.body = text;
    return wrapHtmlPage(page);
}

void NotificationPanel::restartStopwatch()
{
    stopwatchStart_ = clock_->milliseconds();
}

int NotificationPanel::elapsedMs() const
{
    return static_cast<int>(clock_->milliseconds() - stopwatchStart_);
}

void NotificationPanel::setMaxAlpha()
{
    maxAlpha_ = kShownAlpha;
    if (!animating_ && frame_ != nullptr && frame_->IsShown())
        setAlpha(kShownAlpha);
}

void NotificationPanel::setAlpha(int alpha)
{
    if (alpha == alpha_)
        return;
    // Without a compositor GTK skips a window below full opacity: the fade
    // jumps, the pop-up shows at once.
    if (frame_ != nullptr && ShadowDecoratorFrame::canDrawTranslucent())
        frame_->SetTransparent(static_cast<wxByte>(alpha));
    alpha_ = alpha;
}

int NotificationPanel::alphaAt(int elapsed) const
{
    const int d = fadeDuration_;
    if (elapsed < d) {
        const double t = fadingIn_ ? elapsed : d - elapsed;
        return static_cast<int>(t * maxAlpha_ / d);
    }
    return fadingIn_ ? maxAlpha_ : 0;
}

int NotificationPanel::currentAlpha() const
{
    if (frame_ == nullptr || !frame_->IsShown())
        return 0;
    if (!animating_)
        return maxAlpha_;
    return alphaAt(elapsedMs());
}

void NotificationPanel::startFadeIn()
{
    Show();
    if (frame_ != nullptr)
        frame_->SetSize(GetSize());
    animating_ = fadingIn_ = true;
    fadeDuration_ = kFadeMs;
    setAlpha(0);
    if (frame_ != nullptr)
        frame_->ShowWithoutActivating();
    restartStopwatch();
    timer_.Start(kTickMs);
}

void NotificationPanel::startFadeOut()
{
    animating_ = true;
    fadingIn_ = false;
    fadeDuration_ = kFadeMs;
    restartStopwatch();
    timer_.Start(kTickMs);
}

void NotificationPanel::setAutoHide(int ms)
{
    autoHideMs_ = ms;
    restartStopwatch();
    if (!timer_.IsRunning())
        timer_.Start(kTickMs);
}

void NotificationPanel::onTimer(wxTimerEvent&)
{
    tick();
}

void NotificationPanel::tick()
{
    const int elapsed = elapsedMs();
    if (animating_) {
        setAlpha(alphaAt(elapsed));
        if (elapsed < fadeDuration_)
            return;
        if (autoHideMs_ == 0)
            timer_.Stop();
        animating_ = false;
        restartStopwatch();
        if (!fadingIn_) {
            timer_.Stop();
            hideNow();
        }
        return;
    }
    if (autoHideMs_ != 0) {
        if (timer_.IsRunning()) {
            if (elapsed > autoHideMs_)
                startFadeOut();
        } else {
            timer_.Start(kTickMs);
        }
    }
}

void NotificationPanel::hideNow()
{
    timer_.Stop();
    Hide();
    if (frame_ != nullptr) {
        frame_->Hide();
        if (destroyFrameOnHide_)
            postGuardedCall(GuardedDestroyLaterClosure(frame_));
    }
}

void NotificationPanel::close()
{
    if (std::shared_ptr<Notification> held = notification_.lock()) {
        notification_.reset();
        held->panel = nullptr;
        if (NotificationController* owner = controller_.get())
            owner->remove(held);
    }
    if (IsShown()) {
        startFadeOut();
    } else {
        animating_ = false;
        hideNow();
    }
}

void NotificationPanel::onLinkClicked(wxHtmlLinkEvent& event)
{
    // Not skipped: the view must not follow the link itself.
    if (std::shared_ptr<Notification> held = notification_.lock())
        if (held->linkHandler)
            held->linkHandler(fromWx(event.GetLinkInfo().GetHref()));
}

} // namespace zarn::gui::wx
