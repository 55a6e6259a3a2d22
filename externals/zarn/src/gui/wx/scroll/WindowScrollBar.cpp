/*
 * Caches a bar's thickness and least length when it is built, and lets its owner hold back
 * painting while it scrolls or moves things about. The scroll hold and the event hold each have
 * their own flag and each pair one Freeze with one Thaw, so they may overlap.
 */
#include "zarn/gui/wx/scroll/WindowScrollBar.h"

#include <algorithm>

#include <wx/settings.h>

namespace zarn::gui::wx {

WindowScrollBar::WindowScrollBar(wxWindow* parent, int orientation)
    : ScrollBar(parent, orientation, wxCLIP_SIBLINGS),
      orientation_(orientation == wxVERTICAL ? wxVERTICAL : wxHORIZONTAL)
{
    setParentScroll(true);
    // Asked once: the panel's client size needs it on every query.
    const wxSize best = GetBestSize();
    const int metric = wxSystemSettings::GetMetric(orientation_ == wxVERTICAL ? wxSYS_VSCROLL_X : wxSYS_HSCROLL_Y, this);
    // A skinned bar goes by the system metric alone. The floor of 1 covers a metric the platform
    // lacks, which wxWidgets reports as -1.
    thickness_ = skin() != nullptr ? std::max(metric, 1)
                                   : std::max({orientation_ == wxVERTICAL ? best.x : best.y, metric, 1});
    // GTK asserts when a bar gets less length than its parts need.
    if (skin() == nullptr)
        minLength_ = std::max(0, orientation_ == wxVERTICAL ? best.y : best.x);
    Bind(wxEVT_SIZE, &WindowScrollBar::onSizeOrMove, this);
    Bind(wxEVT_MOVE, &WindowScrollBar::onSizeOrMove, this);
}

WindowScrollBar::~WindowScrollBar() = default;

void WindowScrollBar::freezeForScroll()
{
    // Freeze calls nest in wxWidgets, so a repeated freeze would need a second thaw; the flag
    // makes repeats harmless.
    if (frozenByScroll_)
        return;
    frozenByScroll_ = true;
    Freeze();
}

void WindowScrollBar::thawAfterScroll()
{
    if (!frozenByScroll_)
        return;
    frozenByScroll_ = false;
    Thaw();
}

void WindowScrollBar::setHoldEvents(bool on)
{
    if (on == holdEvents_)
        return;
    holdEvents_ = on;
    if (on)
        Freeze();
    else
        Thaw();
}

void WindowScrollBar::onSizeOrMove(wxEvent& event)
{
    // Skip(false) ends the event here, so it reaches further handlers only during a hold.
    event.Skip(holdEvents_);
}

wxColour WindowScrollBar::trackColour()
{
    return scrollBarPalette().background;
}

} // namespace zarn::gui::wx
