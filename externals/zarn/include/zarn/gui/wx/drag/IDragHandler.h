#pragma once
// The two sides of a mouse drag that the drag engine (DragEventHandler) runs:
// the owner that follows the pointer and decides the drop, and the thing
// being dragged. Both carry a life mark the engine watches, so an owner that
// dies during a drag is never called again.

#include <wx/gdicmn.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/String.h"

class wxDataObject;

namespace zarn::gui::wx {

class IDragHandler {
public:
    IDragHandler() = default;
    IDragHandler(const IDragHandler&) = default;
    IDragHandler& operator=(const IDragHandler&) = default;
    virtual ~IDragHandler() = default;

    // The drag passed its start test; points are in screen coordinates.
    virtual void dragStarted(const wxPoint& point);
    virtual void dragMoved(const wxPoint& point);
    // The button went up (or Escape, when cancelled) after the start: true
    // when the drop was accepted.
    virtual bool drop(bool cancelled, const wxPoint& point);
    // Always the last call of a drag.
    virtual void dragFinished(bool failed, const wxPoint& point);
    // True starts the drag at the first motion, without delay or distance.
    virtual bool startsImmediately(const wxPoint& point);
    // The button went up before the drag started.
    virtual void clicked(const wxPoint& point);

    const GuardedObject& dragLifeMark() const noexcept { return lifeMark_; }

private:
    GuardedObject lifeMark_;
};

class IDragSource {
public:
    IDragSource() = default;
    IDragSource(const IDragSource&) = default;
    IDragSource& operator=(const IDragSource&) = default;
    virtual ~IDragSource() = default;

    // Once per drag, after the drop.
    virtual void sourceFinished(bool failed);
    // The data the drag carries, still owned by the source; may be null.
    virtual wxDataObject* dataObject();

    // Whether the data can be read in the format of that name (registered
    // on first use).
    bool hasFormat(const String& formatId);

    const GuardedObject& dragLifeMark() const noexcept { return lifeMark_; }

private:
    GuardedObject lifeMark_;
};

} // namespace zarn::gui::wx
