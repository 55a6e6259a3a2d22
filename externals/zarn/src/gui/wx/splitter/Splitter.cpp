// The two-pane splitter: layout from the requests, clamps, drag and state.

#include "zarn/gui/wx/splitter/Splitter.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include <wx/sizer.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/gui/wx/core/BoxSizer.h"
#include "zarn/gui/wx/splitter/SplitterLengths.h"
#include "zarn/gui/wx/splitter/SplitterSash.h"
#include "zarn/io/Archive.h"
#include "zarn/settings/SettingsProperty.h"
#include "zarn/thread/MessageDelegateServer.h"
#include "zarn/value/Variant.h"

namespace zarn::gui::wx {

namespace {

// One part of a state text: any base prefix; a part that does not read gives 0.
int statePart(const String& part)
{
    bool ok = false;
    const int value = part.toInt(&ok, -1);
    return ok ? value : 0;
}

} // namespace

String splitterStateText(int first, int second)
{
    return intToString(int32_t(first)) + u"," + intToString(int32_t(second));
}

bool parseSplitterState(const String& text, int& first, int& second)
{
    if (text.empty())
        return false;
    std::vector<String> parts;
    splitString(parts, text, u',', true);
    // A missing part counts as -1, and the text is refused only when both come to -1. So "120"
    // gives 120 and -1, "x,50" gives 0 and 50, and "-1,-1" is refused. The outputs are written
    // only on success, which setState relies on when it passes its own fields.
    const int a = parts.size() > 0 ? statePart(parts[0]) : -1;
    const int b = parts.size() > 1 ? statePart(parts[1]) : -1;
    if (a == -1 && b == -1)
        return false;
    first = a;
    second = b;
    return true;
}

Splitter::Splitter(wxWindow* parent)
    : Panel(parent, wxS("zarnpanel"), wxTAB_TRAVERSAL), sashWidth_(standardSpacing())
{
    sash_ = new SplitterSash(this);
    // Stays hidden until setPanes has two panes to put it between.
    sash_->Hide();
    sash_->setBackgroundColour(background());
    sash_->dragged.connect(this, &Splitter::onSashDragged);
    sash_->dragEnded.connect(this, &Splitter::relayout);
    Bind(wxEVT_SIZE, &Splitter::onSize, this);
}

void Splitter::setPanes(wxWindow* first, wxWindow* second, int orientation)
{
    for (wxWindow* pane : {first, second}) {
        if (pane == nullptr || pane->GetParent() == this)
            continue;
        // A sizer must not go on placing a window that has moved to another parent, so the pane
        // leaves it before Reparent. Panes that are already children here are left alone.
        if (wxSizer* sizer = pane->GetContainingSizer())
            sizer->Detach(pane);
        pane->Reparent(this);
    }
    first_ = first;
    second_ = second;
    orientation_ = orientation;
    sash_->setOrientation(orientation, sashWidth_);
    sash_->Show(first_ != nullptr && second_ != nullptr);
    updateMinSize();
    relayout();
}

void Splitter::setSizes(int first, int second)
{
    firstRequest_ = first;
    secondRequest_ = second;
    updateMinSize();
    relayout();
}

void Splitter::setMinPaneLength(int length)
{
    minPaneLength_ = length;
    updateMinSize();
    relayout();
}

bool Splitter::Layout()
{
    updateMinSize();
    relayout();
    return Panel::Layout();
}

void Splitter::relayout()
{
    // Only the call that froze the splitter thaws it, so a freeze by the caller stays in force.
    const bool freezeHere = !IsFrozen();
    if (freezeHere)
        Freeze();
    layoutPanes();
    if (freezeHere)
        Thaw();
    // Announced after the panes are in place, and only if a request differs from the last one
    // announced. The new values are stored before the emit, so a slot that causes another relayout
    // does not set off a second signal for the same sizes.
    if (firstRequest_ != lastNotifiedFirst_ || secondRequest_ != lastNotifiedSecond_) {
        lastNotifiedFirst_ = firstRequest_;
        lastNotifiedSecond_ = secondRequest_;
        sashMoved.emit();
    }
}

void Splitter::layoutPanes()
{
    // Before the first size event there is no settled client size to share out; onSize sets the
    // flag.
    if (!ready_)
        return;
    const wxSize client = GetClientSize();
    if (first_ == nullptr || second_ == nullptr) {
        // A lone pane takes the whole client area. Its rectangle is still recorded, because
        // sendSettledSizes reports it.
        if (wxWindow* only = first_ != nullptr ? first_ : second_) {
            const wxRect all(wxPoint(0, 0), client);
            only->SetSize(all, wxSIZE_AUTO);
            (only == first_ ? firstRect_ : secondRect_) = all;
        }
        return;
    }
    // Kept as a field so that a sash drag is measured against the same room as the last layout. A
    // client of 300 with a sash of 6 leaves 294; the floor of 2 covers a client smaller than the
    // sash.
    available_ = std::max(2, along(client) - sashWidth_);
    const SplitterLengths lengths =
        splitterPaneLengths(available_, firstRequest_, secondRequest_, minLengthOf(first_), minLengthOf(second_));
    const int firstLength = lengths.first;
    const int secondLength = lengths.second;

    sash_->setPosition(firstLength);
    if (orientation_ != 0) {
        // Any orientation but 0 puts the panes side by side: with a first length of 100 and a sash
        // of 6, the second pane starts at 106.
        sash_->SetSize(firstLength, 0, sashWidth_, client.y, wxSIZE_AUTO);
        firstRect_ = wxRect(0, 0, firstLength, client.y);
        secondRect_ = wxRect(firstLength + sashWidth_, 0, secondLength, client.y);
    } else {
        sash_->SetSize(0, firstLength, client.x, sashWidth_, wxSIZE_AUTO);
        firstRect_ = wxRect(0, 0, client.x, firstLength);
        secondRect_ = wxRect(0, firstLength + sashWidth_, client.x, secondLength);
    }
    first_->SetSize(firstRect_, wxSIZE_AUTO);
    second_->SetSize(secondRect_, wxSIZE_AUTO);
}

int Splitter::minLengthOf(const wxWindow* pane) const
{
    // The larger of the shared minimum and the pane's own along the split. An unset wxWidgets
    // minimum is -1, so it loses to a shared one of 0 or more.
    return std::max(minPaneLength_, pane != nullptr ? along(pane->GetMinSize()) : 0);
}

void Splitter::updateMinSize()
{
    // The best size depends on the panes and the least length too.
    InvalidateBestSize();
    // A pane without a minimum size counts 0, not wxWidgets' -1.
    const auto minOf = [](const wxWindow* pane) {
        const wxSize size = pane->GetMinSize();
        return wxSize(std::max(0, size.x), std::max(0, size.y));
    };
    if (first_ != nullptr && second_ != nullptr) {
        const wxSize min1 = minOf(first_);
        const wxSize min2 = minOf(second_);
        // Lengths add up along the split and the larger one counts across it: panes of 100 by 50
        // and 80 by 70 with a sash of 6 need 186 by 70.
        if (orientation_ != 0)
            SetMinSize(wxSize(min1.x + sashWidth_ + min2.x, std::max(min1.y, min2.y)));
        else
            SetMinSize(wxSize(std::max(min1.x, min2.x), min1.y + sashWidth_ + min2.y));
    } else if (wxWindow* only = first_ != nullptr ? first_ : second_) {
        SetMinSize(only->GetMinSize());
    }
}

wxSize Splitter::DoGetBestSize() const
{
    const wxSize best1 = first_ != nullptr ? first_->GetBestSize() : wxSize(0, 0);
    const wxSize best2 = second_ != nullptr ? second_->GetBestSize() : wxSize(0, 0);
    // The larger of the two holds for both directions at first; with two panes, the one along the
    // split is then replaced by the sum with the sash.
    wxSize best(std::max(best1.x, best2.x), std::max(best1.y, best2.y));
    if (first_ != nullptr && second_ != nullptr) {
        if (orientation_ != 0)
            best.x = best1.x + sashWidth_ + best2.x;
        else
            best.y = best1.y + sashWidth_ + best2.y;
    }
    if (orientation_ != 0) {
        best.y = std::max(best.y, minPaneLength_);
        best.x = std::max(best.x, 0);
    } else {
        best.x = std::max(best.x, minPaneLength_);
        best.y = std::max(best.y, 0);
    }
    // Applied last, so the best size is never below the minimum that updateMinSize set.
    const wxSize own = GetMinSize();
    return wxSize(std::max(best.x, own.x), std::max(best.y, own.y));
}

void Splitter::onSashDragged(int& position)
{
    // No layout happens here. dragEnded is connected to relayout, so the panes move when the sash
    // is let go.
    dragSplitterSash(position, available_, minLengthOf(first_), minLengthOf(second_), firstRequest_, secondRequest_);
}

void Splitter::onSize(wxSizeEvent& event)
{
    event.Skip();
    // Set before relayout, which would otherwise place nothing on the first size event.
    ready_ = true;
    relayout();
    // Panes that lay themselves out while sizing see the final rectangles
    // once the splitter has settled.
    GuardedPtr<Splitter> self(this);
    // The posted call runs later, when the splitter may already be gone, so it carries a guard.
    MessageDelegateServer::instance().postCall([self] {
        if (self)
            self->sendSettledSizes();
    });
}

void Splitter::sendSettledSizes()
{
    // A burst of size events posts several calls; the first to find a new client size reports it
    // and the others return.
    const wxSize client = GetClientSize();
    if (client == lastClientSize_)
        return;
    lastClientSize_ = client;
    // A pane's handler may destroy the splitter, so the guard is checked again before each pane.
    GuardedPtr<Splitter> self(this);
    const std::pair<wxWindow*, wxRect> panes[] = {{first_, firstRect_}, {second_, secondRect_}};
    for (const auto& [pane, rect] : panes) {
        if (!self)
            return;
        if (pane == nullptr)
            continue;
        wxSizeEvent sizing(rect, pane->GetId());
        // Sent as a sizing event, so the panes' ordinary wxEVT_SIZE handlers are not run a second
        // time.
        sizing.SetEventType(wxEVT_SIZING);
        sizing.SetEventObject(this);
        pane->GetEventHandler()->ProcessEvent(sizing);
    }
}

String Splitter::state() const { return splitterStateText(firstRequest_, secondRequest_); }

void Splitter::setState(const String& text)
{
    if (!parseSplitterState(text, firstRequest_, secondRequest_))
        return;
    updateMinSize();
    relayout();
}

std::shared_ptr<SettingsPropertyLambda> Splitter::stateSetting(const String& key)
{
    return splitterStateSetting(this, key);
}

void Splitter::serializeState(Archive& archive)
{
    String text;
    // Both directions use the text form of state(). A text that setState refuses, such as an empty
    // one, leaves the present sizes alone.
    if (archive.isReading()) {
        archive.readString(text);
        setState(text);
    } else {
        text = state();
        archive.writeString(text);
    }
}

} // namespace zarn::gui::wx
