/*
 * Draws a row of column headers itself and turns mouse input on it into header events. Items live
 * in entries_, and layout is just their widths summed from scrollOffset_, so painting, hit testing
 * and divider search walk the same running x. A left press starts either a divider drag
 * (tracking_) or a possible click (pressed_), motion moves the drag or the hot item, and release
 * ends whichever is active. Events are sent synchronously, so a handler may change the items in
 * the middle of a mouse method, and indices are checked again afterwards. Painting picks a light
 * or a dark routine per item.
 */
#include "zarn/gui/wx/grid/ZarnWxHeaderCtrl.h"

#include <algorithm>

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/imaglist.h>
#include <wx/renderer.h>
#include <wx/settings.h>

#include "zarn/base/Logger.h"
#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/core/SmartColour.h"

using zarn::gui::wx::SystemColour;

// The sender acts on a veto for two of these only: BEGIN_TRACK, where it stops the drag from
// starting, and RIGHT_CLICK, where it keeps the mouse event from being skipped. A veto of CLICK,
// TRACK or END_TRACK changes nothing.
wxDEFINE_EVENT(zarnwxEVT_HEADER_CLICK, ZarnWxHeaderEvent);
wxDEFINE_EVENT(zarnwxEVT_HEADER_RIGHT_CLICK, ZarnWxHeaderEvent);
wxDEFINE_EVENT(zarnwxEVT_HEADER_BEGIN_TRACK, ZarnWxHeaderEvent);
wxDEFINE_EVENT(zarnwxEVT_HEADER_TRACK, ZarnWxHeaderEvent);
wxDEFINE_EVENT(zarnwxEVT_HEADER_END_TRACK, ZarnWxHeaderEvent);

wxIMPLEMENT_DYNAMIC_CLASS(ZarnWxHeaderEvent, wxNotifyEvent);
wxIMPLEMENT_DYNAMIC_CLASS(ZarnWxHeaderCtrl, wxControl);

// --- ZarnWxHeaderItem ---

ZarnWxHeaderItem::ZarnWxHeaderItem(const ZarnWxHeaderItem& other)
    : wxObject(other), mask(other.mask), state(other.state), text(other.text), image(other.image),
      data(other.data), format(other.format), width(other.width), sort(other.sort),
      attributes(other.attributes ? std::make_unique<ZarnWxHeaderItemAttributes>(*other.attributes) : nullptr)
{
    std::copy(std::begin(other.spare), std::end(other.spare), std::begin(spare));
}

// Builds a full copy first and then moves it in, so an allocation that throws while the attributes
// are cloned leaves this item as it was.
ZarnWxHeaderItem& ZarnWxHeaderItem::operator=(const ZarnWxHeaderItem& other)
{
    if (this != &other) {
        ZarnWxHeaderItem copy(other);
        mask = copy.mask;
        std::copy(std::begin(copy.spare), std::end(copy.spare), std::begin(spare));
        state = copy.state;
        text = std::move(copy.text);
        image = copy.image;
        data = copy.data;
        format = copy.format;
        width = copy.width;
        sort = copy.sort;
        attributes = std::move(copy.attributes);
    }
    return *this;
}

ZarnWxHeaderItem::~ZarnWxHeaderItem() = default;

// --- ZarnWxHeaderEvent ---

ZarnWxHeaderEvent::ZarnWxHeaderEvent(wxEventType type, int id) : wxNotifyEvent(type, id) {}

// Copying the item clones its attributes as well, so the two events own separate attribute
// objects.
ZarnWxHeaderEvent::ZarnWxHeaderEvent(const ZarnWxHeaderEvent& other)
    : wxNotifyEvent(other), code(other.code), oldIndex(other.oldIndex), column(other.column), point(other.point),
      item(other.item)
{
}

ZarnWxHeaderEvent::~ZarnWxHeaderEvent() = default;

// --- ZarnWxHeaderCtrl ---

ZarnWxHeaderCtrl::~ZarnWxHeaderCtrl()
{
    // wxWidgets expects a window to give up the mouse before it dies, and a header destroyed in
    // the middle of a divider drag still holds it.
    if (HasCapture())
        ReleaseMouse();
    if (ownsImages_)
        delete images_;
}

bool ZarnWxHeaderCtrl::Create(wxWindow* parent, const wxString& name)
{
    // wxAutoBufferedPaintDC in OnPaint requires this style. It also stops the system from erasing
    // the background first, which would flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (!wxControl::Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE, wxDefaultValidator,
                           name))
        return false;
    Bind(wxEVT_PAINT, &ZarnWxHeaderCtrl::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &ZarnWxHeaderCtrl::OnLeftDown, this);
    // The second press of a quick pair arrives as a double click instead of a button down.
    // Handling it the same way lets two fast clicks give two click events, and a fast second press
    // can still start a drag.
    Bind(wxEVT_LEFT_DCLICK, &ZarnWxHeaderCtrl::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &ZarnWxHeaderCtrl::OnLeftUp, this);
    Bind(wxEVT_RIGHT_UP, &ZarnWxHeaderCtrl::OnRightUp, this);
    Bind(wxEVT_MOTION, &ZarnWxHeaderCtrl::OnMotion, this);
    Bind(wxEVT_LEAVE_WINDOW, &ZarnWxHeaderCtrl::OnLeave, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &ZarnWxHeaderCtrl::OnCaptureLost, this);
    // Right clicks arrive as header events only.
    Bind(wxEVT_CONTEXT_MENU, [](wxContextMenuEvent&) {});
    // Takes the size from DoGetBestSize, so the header starts with the renderer's native button
    // height.
    SetInitialSize();
    return true;
}

wxVisualAttributes ZarnWxHeaderCtrl::GetDefaultAttributes() const
{
    wxVisualAttributes attributes = wxControl::GetDefaultAttributes();
    attributes.font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    // The strip right of the last item shows the control's own face. GTK
    // would give the colour of the window behind instead: under a grid that
    // is the dark line drawn beneath the header.
    attributes.colBg = zarn::gui::wx::systemColour(SystemColour::ButtonFace);
    return attributes;
}

// The width is the sum of all items but at least 20 DIP, so an empty header still has a usable
// size. Code that changes widths or the number of items calls InvalidateBestSize, because
// wxWidgets caches this result.
wxSize ZarnWxHeaderCtrl::DoGetBestSize() const
{
    int width = 0;
    for (const Entry& entry : entries_)
        width += entry.width;
    const int height = wxRendererNative::Get().GetHeaderButtonHeight(const_cast<ZarnWxHeaderCtrl*>(this));
    return wxSize(std::max(width, FromDIP(20)), height);
}

void ZarnWxHeaderCtrl::SetWindowStyleFlag(long style)
{
    if (style == GetWindowStyleFlag())
        return;
    wxControl::SetWindowStyleFlag(style);
    wxControl::Refresh();
}

// The list passed in stays the caller's: ownsImages_ is cleared, so neither the destructor nor a
// later call here deletes it. It must therefore outlive its use by this control. Null is allowed
// and turns the icons off.
void ZarnWxHeaderCtrl::SetImageList(wxImageList* list)
{
    if (ownsImages_)
        delete images_;
    images_ = list;
    ownsImages_ = false;
    wxControl::Refresh();
}

// Shared by InsertItem and SetItem. State and text change only when their mask bit is set, so
// SetItem without the text bit keeps the old title. Image, sort mark and alignment are overwritten
// on each call, whatever the mask says. The item's width is not taken over here.
void ZarnWxHeaderCtrl::convert(const ZarnWxHeaderItem& item, Entry& entry)
{
    // The whole format is written each time, as the control's callers expect:
    // an item without the format bit is left-aligned, its sort mark is its own.
    entry.image = item.image;
    if ((item.mask & ZARNWX_HEADER_MASK_STATE) != 0)
        entry.focused = (item.state & ZARNWX_HEADER_STATE_FOCUSED) != 0;
    if ((item.mask & ZARNWX_HEADER_MASK_TEXT) != 0)
        entry.text = item.text;
    entry.showsImage = (item.mask & ZARNWX_HEADER_MASK_IMAGE) != 0;
    entry.sort = item.sort == ZARNWX_HEADER_SORT_ASCENDING || item.sort == ZARNWX_HEADER_SORT_DESCENDING
                     ? item.sort
                     : ZARNWX_HEADER_SORT_NONE;
    entry.justify = ZARNWX_HEADER_FORMAT_LEFT;
    if ((item.mask & ZARNWX_HEADER_MASK_FORMAT) != 0 &&
        (item.format == ZARNWX_HEADER_FORMAT_RIGHT || item.format == ZARNWX_HEADER_FORMAT_CENTRE))
        entry.justify = item.format;
}

// Returns the index the item really got, or -1 for a negative position. A position past the end
// appends: 10 in a header of three items gives 3.
int ZarnWxHeaderCtrl::InsertItem(int pos, const ZarnWxHeaderItem& item)
{
    if (pos < 0) {
        if (zarn::logging::Logger* log = zarn::logging::getLogger())
            log->debug("zarn_gui_wx_headerctrl: ZarnWxHeaderCtrl::InsertItem: Failed to insert the item '",
                       zarn::String(item.text.begin(), item.text.end()), "' into header control!");
        return -1;
    }
    Entry entry;
    convert(item, entry);
    // A new column starts at this width whatever item.width holds. Callers set another one with
    // SetItemWidth.
    entry.width = 80;
    const size_t at = std::min(static_cast<size_t>(pos), entries_.size());
    entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(at), std::move(entry));
    ++itemCount_;
    // Items from the insertion point on move up by one, so a press remembered there would name the
    // wrong item. With item 2 pressed and an insert at 1, the press is forgotten and the release
    // sends no click.
    if (pressed_ >= static_cast<int>(at))
        pressed_ = -1;
    InvalidateBestSize();
    wxControl::Refresh();
    return static_cast<int>(at);
}

int ZarnWxHeaderCtrl::InsertItem(int pos, const wxString& text)
{
    ZarnWxHeaderItem item;
    item.mask = ZARNWX_HEADER_MASK_TEXT | ZARNWX_HEADER_MASK_FORMAT;
    item.text = text.ToStdWstring();
    item.format = ZARNWX_HEADER_FORMAT_LEFT;
    return InsertItem(pos, item);
}

bool ZarnWxHeaderCtrl::RemoveFirstItem()
{
    return removeEntry(0);
}

// On an empty header size() - 1 wraps to the largest size_t, which the range check in removeEntry
// turns into false.
bool ZarnWxHeaderCtrl::RemoveLastItem()
{
    return removeEntry(entries_.size() - 1);
}

bool ZarnWxHeaderCtrl::removeEntry(size_t index)
{
    if (index >= entries_.size())
        return false;
    // The tracked index could name the removed item or, after the shift, a neighbour. The drag is
    // dropped before the erase and without an END_TRACK event.
    if (tracking_ >= 0)
        endTrack(false);
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
    itemCount_ = std::max(itemCount_ - 1, 0);
    pressed_ = -1;
    hot_ = -1;
    InvalidateBestSize();
    wxControl::Refresh();
    return true;
}

// The mask is input here: the caller sets the bits of the fields it wants before the call. The
// width is filled in regardless of the mask, and the text is cut to its first 512 characters.
bool ZarnWxHeaderCtrl::GetItem(int index, ZarnWxHeaderItem& item) const
{
    if (!valid(index))
        return false;
    const Entry& entry = entries_[static_cast<size_t>(index)];
    item.width = entry.width;
    if ((item.mask & ZARNWX_HEADER_MASK_TEXT) != 0)
        item.text = entry.text.substr(0, 512);
    if ((item.mask & ZARNWX_HEADER_MASK_FORMAT) != 0)
        item.format = entry.justify;
    if ((item.mask & ZARNWX_HEADER_MASK_IMAGE) != 0)
        item.image = entry.image;
    return true;
}

bool ZarnWxHeaderCtrl::SetItem(int index, const ZarnWxHeaderItem& item)
{
    if (!valid(index))
        return false;
    convert(item, entries_[static_cast<size_t>(index)]);
    wxControl::Refresh();
    return true;
}

bool ZarnWxHeaderCtrl::SetItemText(int index, const wxString& text)
{
    if (!valid(index))
        return false;
    entries_[static_cast<size_t>(index)].text = text.ToStdWstring();
    wxControl::Refresh();
    return true;
}

int ZarnWxHeaderCtrl::GetItemWidth(int index) const
{
    return valid(index) ? entries_[static_cast<size_t>(index)].width : -1;
}

// Negative widths become 0. Such a column is not painted or hit, but its divider can still be
// grabbed.
bool ZarnWxHeaderCtrl::SetItemWidth(int index, int width)
{
    if (!valid(index))
        return false;
    entries_[static_cast<size_t>(index)].width = std::max(width, 0);
    InvalidateBestSize();
    wxControl::Refresh();
    return true;
}

int ZarnWxHeaderCtrl::GetItemImage(int index) const
{
    return valid(index) ? entries_[static_cast<size_t>(index)].image : -1;
}

bool ZarnWxHeaderCtrl::SetItemImage(int index, int image)
{
    if (!valid(index))
        return false;
    entries_[static_cast<size_t>(index)].image = image;
    wxControl::Refresh();
    return true;
}

ZarnWxHeaderSort ZarnWxHeaderCtrl::GetSortIndicator(int index) const
{
    return valid(index) ? entries_[static_cast<size_t>(index)].sort : ZARNWX_HEADER_SORT_NONE;
}

// Any value other than ascending or descending is stored as none, so the drawing code has to tell
// only three cases apart.
bool ZarnWxHeaderCtrl::SetSortIndicator(int index, ZarnWxHeaderSort sort)
{
    if (!valid(index))
        return false;
    entries_[static_cast<size_t>(index)].sort =
        sort == ZARNWX_HEADER_SORT_ASCENDING || sort == ZARNWX_HEADER_SORT_DESCENDING ? sort : ZARNWX_HEADER_SORT_NONE;
    wxControl::Refresh();
    return true;
}

// Marks one column and clears the mark on all others. A column that matches no item, such as -1,
// clears every mark.
void ZarnWxHeaderCtrl::SetSortColumn(int column, ZarnWxHeaderSort sort)
{
    for (int i = 0; i < itemCount_; ++i)
        SetSortIndicator(i, i == column ? sort : ZARNWX_HEADER_SORT_NONE);
}

// The index must be valid, as it is not checked here. The rectangle is in client coordinates and
// may lie partly or wholly outside the window when the header is scrolled.
wxRect ZarnWxHeaderCtrl::itemRect(int index) const
{
    int x = scrollOffset_;
    for (int i = 0; i < index; ++i)
        x += entries_[static_cast<size_t>(i)].width;
    return wxRect(x, 0, entries_[static_cast<size_t>(index)].width, GetClientSize().y);
}

// About half a letter high.
int ZarnWxHeaderCtrl::sortArrowHalf(const wxDC& dc) const
{
    return std::max(FromDIP(4), dc.GetCharHeight() / 3);
}

// Repeats the room calculation of the drawing code, so changes to margins, arrow or icon spacing
// there belong here too. At a scale of one, a column 80 wide leaves 72 after both margins, 56 with
// a sort arrow whose half is 4, and 38 with a 16 pixel icon as well. A title wider than that
// counts as shortened.
bool ZarnWxHeaderCtrl::IsItemTextShortened(int index) const
{
    if (!valid(index) || entries_[static_cast<size_t>(index)].text.empty())
        return false;
    const Entry& entry = entries_[static_cast<size_t>(index)];
    wxClientDC dc(const_cast<ZarnWxHeaderCtrl*>(this));
    dc.SetFont(GetFont());
    int room = entry.width - 2 * FromDIP(4);
    if (entry.sort != ZARNWX_HEADER_SORT_NONE)
        room -= 2 * (sortArrowHalf(dc) + FromDIP(4));
    if (images_ != nullptr && entry.showsImage && entry.image >= 0 && entry.image < images_->GetImageCount()) {
        int iconWidth = 0;
        int iconHeight = 0;
        images_->GetSize(entry.image, iconWidth, iconHeight);
        room -= iconWidth + 2;
    }
    return dc.GetTextExtent(wxString(entry.text)).x > room;
}

// Each item covers its left edge but not its right one, so a border pixel belongs to the next item
// and a column of width 0 is never hit. Returns -1 above, below or beside the items.
int ZarnWxHeaderCtrl::HitTest(const wxPoint& point) const
{
    const int height = GetClientSize().y;
    if (point.y < 0 || point.y >= height)
        return -1;
    int x = scrollOffset_;
    for (size_t i = 0; i < entries_.size(); ++i) {
        const int right = x + entries_[i].width;
        if (point.x >= x && point.x < right)
            return static_cast<int>(i);
        x = right;
    }
    return -1;
}

// Finds the item whose right edge is nearest to x within the slop, or -1. With no scrolling and
// widths 50, 0 and 30 the edges are at 50, 50 and 80: at x = 50 items 0 and 1 both have distance
// 0, and the <= below picks item 1.
int ZarnWxHeaderCtrl::dividerAt(int x) const
{
    const int slop = FromDIP(kDividerSlop);
    int right = scrollOffset_;
    int best = -1;
    // One more than the largest accepted distance, so the first edge within the slop always wins
    // against it.
    int bestDistance = slop + 1;
    for (size_t i = 0; i < entries_.size(); ++i) {
        right += entries_[i].width;
        const int distance = std::abs(x - right);
        // The later item wins a tie, so that a column shrunk to nothing can be pulled open again.
        if (distance <= slop && distance <= bestDistance) {
            best = static_cast<int>(i);
            bestDistance = distance;
        }
    }
    return best;
}

// Stored negated, as the x where item 0 begins: position 30 puts the first item at -30, and the
// layout loops just add widths to that.
void ZarnWxHeaderCtrl::SetScrollOffset(int pos)
{
    if (scrollOffset_ == -pos)
        return;
    scrollOffset_ = -pos;
    wxControl::Refresh();
}

// Runs the handlers before it returns and reports whether they allowed the event, which is true
// when nobody listens. Handlers can insert or remove items, so callers must not rely on an index
// or an entry reference from before the call without checking it.
bool ZarnWxHeaderCtrl::send(wxEventType type, int column, int width, const wxPoint& point)
{
    ZarnWxHeaderEvent event(type, GetId());
    event.SetEventObject(this);
    event.oldIndex = -1;
    event.column = column;
    event.point = point;
    event.item.width = width;
    GetEventHandler()->ProcessEvent(event);
    return event.IsAllowed();
}

void ZarnWxHeaderCtrl::OnLeftDown(wxMouseEvent& event)
{
    event.Skip();
    if (tracking_ >= 0)
        return;
    // Dividers are tested before items, because the slop reaches into the items on both sides and
    // a press there has to start a drag, not a click.
    const int divider = dividerAt(event.GetX());
    if (divider >= 0) {
        // A divider drag never ends in a click.
        pressed_ = -1;
        const int width = entries_[static_cast<size_t>(divider)].width;
        if (!send(zarnwxEVT_HEADER_BEGIN_TRACK, divider, width))
            return;
        // The BEGIN_TRACK handler may have removed items, and tracking_ must not start on an index
        // that is gone.
        if (!valid(divider))
            return;
        tracking_ = divider;
        trackStartX_ = event.GetX();
        trackStartWidth_ = width;
        // With the mouse captured, moves and the release still arrive when the pointer leaves the
        // header.
        if (!HasCapture())
            CaptureMouse();
        return;
    }
    pressed_ = HitTest(event.GetPosition());
    wxControl::Refresh();
}

// The tracked column's width with the pointer at x.
int ZarnWxHeaderCtrl::trackedWidth(int x) const
{
    return std::max(0, trackStartWidth_ + x - trackStartX_);
}

// The width is stored before the event goes out, so a handler that asks GetItemWidth sees the new
// value. tracking_ must be valid on entry.
void ZarnWxHeaderCtrl::trackTo(int x)
{
    const int width = trackedWidth(x);
    // The column follows the drag even when nobody listens.
    entries_[static_cast<size_t>(tracking_)].width = width;
    wxControl::Refresh();
    send(zarnwxEVT_HEADER_TRACK, tracking_, width);
}

// Single exit for a drag, used by release, lost capture and item removal. With notify false it
// ends silently.
void ZarnWxHeaderCtrl::endTrack(bool notify)
{
    const int item = tracking_;
    // Cleared before the release and the event, so that anything called back from them finds no
    // drag running and cannot end it twice.
    tracking_ = -1;
    if (HasCapture())
        ReleaseMouse();
    if (notify && valid(item))
        send(zarnwxEVT_HEADER_END_TRACK, item, entries_[static_cast<size_t>(item)].width);
}

void ZarnWxHeaderCtrl::OnLeftUp(wxMouseEvent& event)
{
    event.Skip();
    if (tracking_ >= 0) {
        // The drag ends where the button came up: GTK may fold the last
        // move into the release, which is then all that tells of it.
        if (valid(tracking_) && trackedWidth(event.GetX()) != entries_[static_cast<size_t>(tracking_)].width)
            trackTo(event.GetX());
        // The TRACK handler may have removed an item, which already ended the drag. Then tracking_
        // is -1 here and no END_TRACK goes out.
        endTrack(true);
        return;
    }
    // The press is taken out of the member before the click is sent, as the handler may change the
    // items. A click needs the release over the same item as the press, so dragging off an item
    // cancels it.
    const int pressed = pressed_;
    pressed_ = -1;
    wxControl::Refresh();
    if (pressed >= 0 && HitTest(event.GetPosition()) == pressed)
        send(zarnwxEVT_HEADER_CLICK, pressed, GetItemWidth(pressed));
}

// Also sent beside the items, then with column -1 and width 0. This is the one event that passes
// the pointer position on.
void ZarnWxHeaderCtrl::OnRightUp(wxMouseEvent& event)
{
    pressed_ = -1;
    const wxPoint point = event.GetPosition();
    const int item = HitTest(point);
    if (!send(zarnwxEVT_HEADER_RIGHT_CLICK, item, item >= 0 ? GetItemWidth(item) : 0, point))
        return;
    event.Skip();
}

void ZarnWxHeaderCtrl::OnMotion(wxMouseEvent& event)
{
    event.Skip();
    if (tracking_ >= 0) {
        if (!valid(tracking_)) {
            endTrack(false);
            return;
        }
        trackTo(event.GetX());
        return;
    }
    SetCursor(dividerAt(event.GetX()) >= 0 ? wxCursor(wxCURSOR_SIZEWE) : wxNullCursor);
    const int hot = HitTest(event.GetPosition());
    // Repaints only when the pointer enters another item, not on every move.
    if (hot != hot_) {
        hot_ = hot;
        wxControl::Refresh();
    }
}

void ZarnWxHeaderCtrl::OnLeave(wxMouseEvent& event)
{
    event.Skip();
    if (hot_ != -1) {
        hot_ = -1;
        wxControl::Refresh();
    }
}

// wxWidgets requires a window that captures the mouse to handle this event. The column keeps the
// width it had reached, and listeners get END_TRACK as after a normal release.
void ZarnWxHeaderCtrl::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    if (tracking_ >= 0)
        endTrack(true);
}

void ZarnWxHeaderCtrl::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    dc.Clear();
    dc.SetFont(GetFont());
    const bool dark = zarn::gui::wx::isDarkTheme();
    int x = scrollOffset_;
    for (size_t i = 0; i < entries_.size(); ++i) {
        const wxRect rect(x, 0, entries_[i].width, size.y);
        // Advanced before the skip below, so hidden items still push the later ones along. With an
        // offset of -30 and widths 20 and 40, the first item spans -30 to -11 and is skipped, and
        // the second starts at -10.
        x += entries_[i].width;
        if (rect.GetRight() < 0 || rect.width <= 0)
            continue;
        if (rect.x >= size.x)
            break;
        if (dark)
            drawDark(dc, static_cast<int>(i), rect);
        else
            drawLight(dc, static_cast<int>(i), rect);
    }
}

// Without a sort mark the native renderer draws the button with its label and icon. With one it
// draws only an empty button, and arrow, icon and title are painted on top here.
void ZarnWxHeaderCtrl::drawLight(wxDC& dc, int index, const wxRect& rect)
{
    const Entry& entry = entries_[static_cast<size_t>(index)];
    int flags = 0;
    if (!IsEnabled())
        flags |= wxCONTROL_DISABLED;
    if (index == pressed_)
        flags |= wxCONTROL_PRESSED;
    else if (index == hot_)
        flags |= wxCONTROL_CURRENT;
    wxHeaderButtonParams params;
    params.m_labelText = wxString(entry.text);
    params.m_labelFont = GetFont();
    params.m_labelAlignment = entry.justify == ZARNWX_HEADER_FORMAT_RIGHT    ? wxALIGN_RIGHT
                              : entry.justify == ZARNWX_HEADER_FORMAT_CENTRE ? wxALIGN_CENTER
                                                                             : wxALIGN_LEFT;
    if (images_ != nullptr && entry.showsImage && entry.image >= 0 && entry.image < images_->GetImageCount())
        params.m_labelBitmap = images_->GetBitmap(entry.image);
    // GTK's own arrow is small and sits below the title: the header draws
    // its own, as in the dark theme.
    if (entry.sort == ZARNWX_HEADER_SORT_NONE) {
        wxRendererNative::Get().DrawHeaderButton(this, dc, rect, flags, wxHDR_SORT_ICON_NONE, &params);
        return;
    }
    wxRendererNative::Get().DrawHeaderButton(this, dc, rect, flags, wxHDR_SORT_ICON_NONE, nullptr);
    const wxColour text = zarn::gui::wx::systemColour(IsEnabled() ? SystemColour::ButtonText : SystemColour::GreyText);
    const int arrowWidth = drawSortArrow(dc, rect, entry.sort, text, (flags & wxCONTROL_PRESSED) != 0);
    // The title beside it, centred on the same line.
    wxRect contents = rect;
    // The arrow's strip comes off the right before alignment, so a right-aligned or centred title
    // never runs under it.
    contents.width = std::max(0, contents.width - arrowWidth);
    contents.Deflate(FromDIP(4), 0);
    if (params.m_labelBitmap.IsOk()) {
        dc.DrawBitmap(params.m_labelBitmap, contents.x, rect.y + (rect.height - params.m_labelBitmap.GetHeight()) / 2,
                      true);
        contents.x += params.m_labelBitmap.GetWidth() + 2;
        contents.width -= params.m_labelBitmap.GetWidth() + 2;
    }
    dc.SetFont(params.m_labelFont);
    dc.SetTextForeground(text);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.DrawLabel(wxControl::Ellipsize(params.m_labelText, dc, wxELLIPSIZE_END, std::max(contents.width, 0)),
                 contents, params.m_labelAlignment | wxALIGN_CENTER_VERTICAL);
}

// Draws a filled triangle at the right edge and returns the width it takes up, 0 without a sort
// mark. With half 4, margin 4 and a last pixel at 99, the centre is 91, the triangle spans 87 to
// 95 and the result is 16.
int ZarnWxHeaderCtrl::drawSortArrow(wxDC& dc, const wxRect& itemRect, ZarnWxHeaderSort sort, const wxColour& colour,
                                    bool pressed)
{
    if (sort == ZARNWX_HEADER_SORT_NONE)
        return 0;
    const int half = sortArrowHalf(dc);
    const int margin = FromDIP(4);
    const int cx = itemRect.GetRight() - margin - half;
    const int cy = itemRect.y + (itemRect.height + (pressed ? 2 : 1)) / 2;
    // Split this way, the two parts add up to half even when it is odd: 5 gives 2 above the centre
    // and 3 below.
    const int up = half / 2;
    const int down = half - up;
    wxPoint arrow[3];
    if (sort == ZARNWX_HEADER_SORT_ASCENDING) {
        arrow[0] = wxPoint(cx, cy - up);
        arrow[1] = wxPoint(cx + half, cy + down);
        arrow[2] = wxPoint(cx - half, cy + down);
    } else {
        arrow[0] = wxPoint(cx - half, cy - up);
        arrow[1] = wxPoint(cx + half, cy - up);
        arrow[2] = wxPoint(cx, cy + down);
    }
    dc.SetPen(wxPen(colour, 1));
    dc.SetBrush(wxBrush(colour));
    dc.DrawPolygon(3, arrow);
    return 2 * (half + margin);
}

void ZarnWxHeaderCtrl::drawDark(wxDC& dc, int index, const wxRect& itemRect)
{
    using zarn::gui::wx::systemColour;
    const Entry& entry = entries_[static_cast<size_t>(index)];
    const bool hot = index == hot_;
    const bool pressed = index == pressed_;
    wxColour text = systemColour(SystemColour::WindowText);
    wxColour fill = systemColour(SystemColour::Window);
    // Later cases override earlier ones: pressed beats hot, and disabled beats both.
    if (hot) {
        text = systemColour(SystemColour::ButtonText);
        fill = systemColour(SystemColour::ButtonFace);
    }
    if (pressed) {
        const bool focus = HasFocus();
        text = systemColour(focus ? SystemColour::HighlightText : SystemColour::ButtonText);
        fill = systemColour(focus ? SystemColour::Highlight : SystemColour::ButtonShadow);
    }
    if (!IsEnabled()) {
        text = systemColour(SystemColour::GreyText);
        fill = systemColour(SystemColour::ButtonFace);
    }
    wxRect rect = itemRect;
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(fill));
    dc.DrawRectangle(rect);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(text);

    if (images_ != nullptr && images_->GetImageCount() > 0 && entry.showsImage && entry.image != -1 &&
        entry.image < images_->GetImageCount()) {
        wxBitmap bitmap = images_->GetBitmap(entry.image);
        if (pressed && bitmap.IsOk())
            bitmap = wxBitmap(bitmap.ConvertToImage().ConvertToDisabled(255));
        dc.DrawBitmap(bitmap, rect.GetTopLeft(), true);
        int iconWidth = 0;
        int iconHeight = 0;
        images_->GetSize(entry.image, iconWidth, iconHeight);
        rect.x += iconWidth + 2;
        rect.width -= iconWidth + 2;
    }

    // The divider.
    dc.SetPen(wxPen(systemColour(SystemColour::ButtonShadow), 1));
    // wxDC::DrawLine leaves out its end point, so one is added to reach the last row.
    dc.DrawLine(itemRect.GetRight(), itemRect.GetTop(), itemRect.GetRight(), itemRect.GetBottom() + 1);

    // The arrow is placed by itemRect, not by the rectangle already narrowed for the icon, so it
    // keeps its place at the right edge. Only the room for the title shrinks.
    rect.width = std::max(0, rect.width - drawSortArrow(dc, itemRect, entry.sort, text, pressed));

    // A pressed title sits one pixel lower than a released one.
    rect.y += pressed ? 2 : 1;
    rect.height -= pressed ? 2 : 1;
    const wxString label(entry.text);
    if (entry.justify == ZARNWX_HEADER_FORMAT_CENTRE) {
        dc.DrawLabel(wxControl::Ellipsize(label, dc, wxELLIPSIZE_END, rect.width), rect,
                     wxALIGN_CENTER_HORIZONTAL | wxALIGN_CENTER_VERTICAL);
    } else {
        const int margin = FromDIP(4);
        rect.Deflate(margin, 0);
        dc.DrawLabel(wxControl::Ellipsize(label, dc, wxELLIPSIZE_END, std::max(rect.width, 0)), rect,
                     wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
    }
}
