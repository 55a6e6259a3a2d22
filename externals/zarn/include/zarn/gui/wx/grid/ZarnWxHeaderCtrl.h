#pragma once
// A strip of column headings that the user clicks, right-clicks and resizes
// by dragging the dividers. GTK has no native header window to wrap, so the
// control keeps and draws its items itself: with the native renderer's header
// buttons in the light theme and in the program's own colours in the dark one.
// It can be shifted sideways to follow a horizontally scrolled grid.

#include <string>
#include <vector>

#include <wx/control.h>
#include <wx/imaglist.h>

#include "zarn/gui/wx/grid/ZarnWxHeaderEvent.h"
#include "zarn/gui/wx/grid/ZarnWxHeaderItem.h"

class ZarnWxHeaderCtrl : public wxControl {
public:
    ZarnWxHeaderCtrl() = default;
    ZarnWxHeaderCtrl(wxWindow* parent, const wxString& name = wxS("header")) { Create(parent, name); }
    ~ZarnWxHeaderCtrl() override;

    bool Create(wxWindow* parent, const wxString& name = wxS("header"));

    void SetWindowStyleFlag(long style) override;
    // Not owned: the caller keeps the list alive while the control uses it.
    void SetImageList(wxImageList* list);
    wxImageList* GetImageList() const noexcept { return images_; }

    // The new item's index (80 pixels wide), or -1 when it cannot be inserted.
    int InsertItem(int pos, const ZarnWxHeaderItem& item);
    // A left-aligned item with the text.
    int InsertItem(int pos, const wxString& text);
    bool RemoveFirstItem();
    bool RemoveLastItem();
    // The width always; text, format and image as the item's mask asks.
    bool GetItem(int index, ZarnWxHeaderItem& item) const;
    bool SetItem(int index, const ZarnWxHeaderItem& item);
    bool SetItemText(int index, const wxString& text);
    // -1 for an index the header does not have.
    int GetItemWidth(int index) const;
    bool SetItemWidth(int index, int width);
    int GetItemImage(int index) const;
    bool SetItemImage(int index, int image);
    ZarnWxHeaderSort GetSortIndicator(int index) const;
    bool SetSortIndicator(int index, ZarnWxHeaderSort sort);
    // Gives the column the mark and clears every other one.
    void SetSortColumn(int column, ZarnWxHeaderSort sort);
    // The item under a client point, -1 when none.
    int HitTest(const wxPoint& point) const;
    // Shows the items shifted left by pos pixels.
    void SetScrollOffset(int pos);
    int GetScrollOffset() const noexcept { return -scrollOffset_; }
    int GetItemCount() const noexcept { return itemCount_; }
    // Whether the item's title is shortened to its width as it is drawn,
    // beside its image and sort arrow.
    bool IsItemTextShortened(int index) const;

    wxVisualAttributes GetDefaultAttributes() const override;
    bool AcceptsFocus() const override { return false; }

    // How far from a divider a press starts a drag, in device-independent pixels.
    static constexpr int kDividerSlop = 4;

protected:
    wxSize DoGetBestSize() const override;

private:
    bool removeEntry(size_t index);

    // What the header keeps of an item; the record's other members are not its.
    struct Entry {
        std::wstring text;
        int image = 0;
        bool showsImage = false;
        int justify = ZARNWX_HEADER_FORMAT_LEFT;
        ZarnWxHeaderSort sort = ZARNWX_HEADER_SORT_NONE;
        bool focused = false;
        int width = 0;
    };

    static void convert(const ZarnWxHeaderItem& item, Entry& entry);
    bool valid(int index) const noexcept { return index >= 0 && static_cast<size_t>(index) < entries_.size(); }
    // The item whose right edge lies within the slop of x, -1 when none.
    int dividerAt(int x) const;
    wxRect itemRect(int index) const;
    // Sends an event; false when a handler vetoed it.
    bool send(wxEventType type, int column, int width, const wxPoint& point = wxPoint());
    int trackedWidth(int x) const;
    void trackTo(int x);
    void endTrack(bool notify);

    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnRightUp(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeave(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);

    void drawLight(wxDC& dc, int index, const wxRect& rect);
    void drawDark(wxDC& dc, int index, const wxRect& rect);
    // A solid sort arrow at the right end of the item, on the title's line;
    // returns the width it takes from the title.
    int drawSortArrow(wxDC& dc, const wxRect& itemRect, ZarnWxHeaderSort sort, const wxColour& colour, bool pressed);
    int sortArrowHalf(const wxDC& dc) const;

    std::vector<Entry> entries_;
    int itemCount_ = 0;
    // 0 or negative: where the first item starts.
    int scrollOffset_ = 0;
    int pressed_ = -1;
    int hot_ = -1;
    // The divider drag: the item, where it started and its width then.
    int tracking_ = -1;
    int trackStartX_ = 0;
    int trackStartWidth_ = 0;
    wxImageList* images_ = nullptr;
    bool ownsImages_ = false;

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(ZarnWxHeaderCtrl);
};
