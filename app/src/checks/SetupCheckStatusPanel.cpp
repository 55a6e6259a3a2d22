/*
 * Shows the most severe level among the setup check's findings as an icon, a count and a
 * background tint that fades after each update. Signals from the model are gathered into one
 * posted call of updateStatus, which takes level, text and tooltip from setupCheckStatusOf and
 * restarts the fade. While the fade runs, ticks of the shared animation timer force repaints. The
 * colour is worked out from the clock at each paint, so late or missed ticks do not distort the
 * fade.
 */
#include "checks/SetupCheckStatusPanel.h"

#include <setup/checks/SetupCheckModel.h>
#include <setup/document/Setup.h>

#include <chrono>
#include <memory>

#include <wx/dcbuffer.h>
#include <wx/menu.h>

#include "help/HelpIdentifiers.h"
#include "zarn/base/Format.h"
#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/icons/ThemedResource.h"
#include "zarn/resource/AppObject.h"

namespace vantic::checks {
namespace {

namespace gw = zarn::gui::wx;

constexpr size_t kStatusTipMessages = 6;

// Returned by reference so that the constructor and destructor can assign the slot.
SetupCheckStatusPanel*& liveStatusPanel()
{
    static SetupCheckStatusPanel* panel = nullptr;
    return panel;
}

gw::Icon statusLevelIcon(int level)
{
    return setupCheckIcon(SetupCheckModel::levelIcon(level));
}

int64_t steadyMilliseconds()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

gw::Icon setupCheckIcon(const zarn::String& name)
{
    // Without an application object there is no icon, and paintTo then draws the text alone.
    if (name.empty() || zarn::AppObject::instance() == nullptr)
        return {};
    return gw::Icon(zarn::findThemedResource(name).source(), name);
}

// Index i of the counts is level i + 1, and the first count that is not zero wins. Counts of 0, 2,
// 5 and 0 give level 2 and "2 Warning(s)", and the tooltip then lists the two warnings but none of
// the five messages. Level 0 means that nothing was counted or there is no model.
SetupCheckStatus setupCheckStatusOf(const SetupCheckModel* model, const zarn::String& helpTip)
{
    SetupCheckStatus status;
    static const char16_t* const patterns[] = {u"%0 Error(s)", u"%0 Warning(s)", u"%0 Message(s)", u"%0 Debug(s)"};
    if (model) {
        const SetupCheckModel::LevelCounts counts = model->countByLevel();
        for (int i = 0; i < 4; ++i) {
            if (counts[static_cast<size_t>(i)] == 0)
                continue;
            status.level = i + 1;
            status.text = zarn::translate(patterns[i]).arg(counts[static_cast<size_t>(i)]).str();
            break;
        }
    }
    if (status.level == 0)
        status.text = zarn::translate(u"No Issues");
    status.tooltip = helpTip;
    if (model && !model->rows().empty()) {
        status.tooltip += u"\n\n";
        size_t listed = 0;
        for (const auto& item : model->rows()) {
            if (listed == kStatusTipMessages)
                break;
            // Skipped before the count goes up, so rows of other levels do not use up the six
            // places.
            if (item->level() != status.level)
                continue;
            status.tooltip += item->text();
            status.tooltip += u"\n";
            ++listed;
        }
    }
    return status;
}

// Level 4 shares the grey of level 0.
wxColour setupCheckTint(int level)
{
    switch (level) {
    case 1:
        return {170, 127, 127};
    case 2:
        return {170, 170, 127};
    case 3:
        return {127, 127, 170};
    default:
        return {127, 127, 127};
    }
}

// Runs from 0 at the change to 1 at kFadeMs, so half that time gives 0.5; a negative time counts
// as 0.
double setupCheckFadeFraction(int64_t elapsedMs)
{
    if (elapsedMs >= SetupCheckStatusPanel::kFadeMs)
        return 1.0;
    return elapsedMs <= 0 ? 0.0 : static_cast<double>(elapsedMs) / SetupCheckStatusPanel::kFadeMs;
}

SetupCheckStatusPanel::SetupCheckStatusPanel(wxWindow* parent, Clock clock)
    : gw::Panel(parent, "setupCheckPanel"), clock_(clock ? std::move(clock) : Clock(steadyMilliseconds))
{
    // Set before the first updateStatus, because now() counts from this value.
    start_ = clock_();
    lastChange_ = 0;
    icon_ = statusLevelIcon(0);
    liveStatusPanel() = this;
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_CONTEXT_MENU, &SetupCheckStatusPanel::onContextMenu, this);
    Bind(wxEVT_LEFT_DCLICK, &SetupCheckStatusPanel::onDoubleClick, this);
    Bind(wxEVT_PAINT, &SetupCheckStatusPanel::onPaint, this);
    // paintTo fills the whole background, so a separate erase would only flicker.
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    deferredUpdate_.connect(this, &SetupCheckStatusPanel::updateStatus);
    updateStatus();
}

SetupCheckStatusPanel::~SetupCheckStatusPanel()
{
    for (zarn::SignalConnection& connection : modelConnections_)
        connection.disconnect();
    fadeConnection_.disconnect();
    // A panel made later may have taken the slot, and its entry must stay.
    if (liveStatusPanel() == this)
        liveStatusPanel() = nullptr;
}

SetupCheckStatusPanel* SetupCheckStatusPanel::live() noexcept
{
    return liveStatusPanel();
}

int64_t SetupCheckStatusPanel::now() const
{
    return clock_() - start_;
}

void SetupCheckStatusPanel::setModel(SetupCheckModel* model)
{
    // Setting the same model again keeps the connections and does not restart the fade.
    if (model == model_.get() && (model != nullptr || !model_))
        return;
    for (zarn::SignalConnection& connection : modelConnections_)
        connection.disconnect();
    modelConnections_.clear();
    model_ = zarn::GuardedPtr<SetupCheckModel>(model);
    // A refresh empties the list with a removal alone, and a reset tells of
    // no rows either: every kind of change counts.
    if (model) {
        modelConnections_.push_back(model->selectionChanged.connect(this, [this] { onModelChanged(); }));
        modelConnections_.push_back(model->rowsInserted.connect(this, [this] { onModelChanged(); }));
        modelConnections_.push_back(model->rowsRemoved.connect(this, [this] { onModelChanged(); }));
        modelConnections_.push_back(model->reset.connect(this, [this] { onModelChanged(); }));
    }
    updateStatus();
}

void SetupCheckStatusPanel::setSetup(const std::shared_ptr<Setup>& setup)
{
    setModel(setup ? &setup->setupCheckModel() : nullptr);
}

// A burst of changes during one check run gives one update afterwards.
void SetupCheckStatusPanel::onModelChanged()
{
    if (updatePending_)
        return;
    updatePending_ = true;
    // If posting fails, the update runs at once. That also clears the pending flag, which would
    // otherwise block every later change.
    if (!gw::postToMainThread(deferredUpdate_))
        updateStatus();
}

void SetupCheckStatusPanel::updateStatus()
{
    // Restarts the fade even when level and text turn out the same.
    lastChange_ = now();
    // A fade still running keeps its connection, so repeated updates never add a second tick
    // handler.
    if (!fadeConnection_.isConnected()) {
        animTimer_ = gw::AnimTimer::instance();
        if (animTimer_)
            fadeConnection_ = animTimer_->tick().connect(this, &SetupCheckStatusPanel::fadeTick);
    }
    // Cleared before the model is read, so a change signalled from here on posts a new update.
    updatePending_ = false;

    const auto& ids = help::registerHelpIdentifiers();
    const SetupCheckStatus status = setupCheckStatusOf(model_.get(), ids.statusBar.setupCheck.tip);
    setStatus(status.level, status.text);
    if (gw::fromWx(GetToolTipText()) != status.tooltip)
        SetToolTip(gw::toWx(status.tooltip));
}

void SetupCheckStatusPanel::setStatus(int level, const zarn::String& text)
{
    bool changed = false;
    if (level != level_) {
        level_ = level;
        icon_ = statusLevelIcon(level);
        changed = true;
    }
    if (text != text_) {
        text_ = text;
        changed = true;
    }
    if (changed)
        Refresh();
}

void SetupCheckStatusPanel::fadeTick()
{
    // The repaint below still runs after the disconnect, and this last one has fraction 1, the end
    // of the fade.
    if (now() - lastChange_ > kFadeMs) {
        fadeConnection_.disconnect();
        animTimer_ = {};
    }
    Refresh();
    // Paints now instead of waiting for the next paint event.
    Update();
}

wxColour SetupCheckStatusPanel::fillColour() const
{
    const double fraction = setupCheckFadeFraction(now() - lastChange_);
    return gw::blendColour(setupCheckTint(level_), GetBackgroundColour(), fraction);
}

void SetupCheckStatusPanel::onPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    paintTo(dc);
}

void SetupCheckStatusPanel::paintTo(wxDC& dc)
{
    dc.SetBackground(wxBrush(fillColour()));
    dc.Clear();
    // At normal scaling the text starts at 4, and beside a bitmap 16 wide at 20.
    int textX = gw::scaleByDpi(this, 5) - 1;
    if (icon_) {
        const wxBitmap bitmap = icon_.bitmapBundle().GetBitmapFor(this);
        if (bitmap.IsOk()) {
            dc.DrawBitmap(bitmap, 0, 0, true);
            textX += bitmap.GetWidth();
        }
    }
    dc.SetFont(GetFont());
    dc.SetTextForeground(GetForegroundColour());
    // Centres the text: a height of 24 with characters 16 high gives 4.
    const int y = (GetClientSize().y - dc.GetCharHeight()) / 2;
    dc.DrawText(gw::toWx(text_), textX, y);
}

void SetupCheckStatusPanel::onDoubleClick(wxMouseEvent&)
{
    if (showRequested)
        showRequested();
}

std::unique_ptr<wxMenu> SetupCheckStatusPanel::makeContextMenu() const
{
    auto menu = std::make_unique<wxMenu>();
    wxMenuItem* refresh = menu->Append(wxID_REFRESH, gw::toWx(zarn::translate(u"Refresh")),
                                       gw::toWx(zarn::translate(u"Clear setup check messages and re-check the setup")));
    if (const gw::Icon icon = setupCheckIcon(u"refresh.png"))
        refresh->SetBitmap(icon.bitmapBundle());
    return menu;
}

void SetupCheckStatusPanel::onContextMenuChoice(int id)
{
    // A menu closed without a choice gives another id and does nothing; the model may also have
    // gone while the menu was open.
    if (id == wxID_REFRESH && model_)
        model_->refresh();
}

void SetupCheckStatusPanel::onContextMenu(wxContextMenuEvent&)
{
    const std::unique_ptr<wxMenu> menu = makeContextMenu();
    // The popup handles events until it closes, and the panel can be destroyed meanwhile, so it is
    // checked before use.
    const zarn::GuardedPtr<SetupCheckStatusPanel> self(this);
    const int chosen = GetPopupMenuSelectionFromUser(*menu);
    if (self)
        onContextMenuChoice(chosen);
}

} // namespace vantic::checks
