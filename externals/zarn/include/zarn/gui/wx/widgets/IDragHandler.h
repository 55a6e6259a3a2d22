#pragma once
// What a window that the user drags inside answers: where a drag may start,
// each move and the end.

#include <wx/gdicmn.h>

namespace zarn::gui::wx {

class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    // True when a drag starts at the point.
    virtual bool dragStart(const wxPoint& point) = 0;
    virtual void dragMove(const wxPoint& point) = 0;
    virtual void dragEnd(const wxPoint& point) = 0;
};

} // namespace zarn::gui::wx
