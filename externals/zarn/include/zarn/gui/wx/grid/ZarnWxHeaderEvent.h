#pragma once
// What a ZarnWxHeaderCtrl tells its handlers: clicks, right clicks and the
// three steps of a divider drag. A handler may veto a begin-track event to
// refuse the drag.

#include <wx/event.h>

#include "zarn/gui/wx/grid/ZarnWxHeaderItem.h"

class ZarnWxHeaderEvent : public wxNotifyEvent {
public:
    explicit ZarnWxHeaderEvent(wxEventType type = wxEVT_NULL, int id = 0);
    ZarnWxHeaderEvent(const ZarnWxHeaderEvent& other);
    ~ZarnWxHeaderEvent() override;

    wxEvent* Clone() const override { return new ZarnWxHeaderEvent(*this); }

    int32_t code = 0;
    // -1 for events the control makes.
    int32_t oldIndex = 0;
    // The column concerned; -1 for a right click outside every item.
    int32_t column = 0;
    // Client position of a right click.
    wxPoint point{0, 0};
    ZarnWxHeaderItem item;

private:
    wxDECLARE_DYNAMIC_CLASS_NO_ASSIGN(ZarnWxHeaderEvent);
};

wxDECLARE_EVENT(zarnwxEVT_HEADER_CLICK, ZarnWxHeaderEvent);
wxDECLARE_EVENT(zarnwxEVT_HEADER_RIGHT_CLICK, ZarnWxHeaderEvent);
wxDECLARE_EVENT(zarnwxEVT_HEADER_BEGIN_TRACK, ZarnWxHeaderEvent);
wxDECLARE_EVENT(zarnwxEVT_HEADER_TRACK, ZarnWxHeaderEvent);
wxDECLARE_EVENT(zarnwxEVT_HEADER_END_TRACK, ZarnWxHeaderEvent);
