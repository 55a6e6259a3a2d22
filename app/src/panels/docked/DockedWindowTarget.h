#pragma once
// How the docking framework reaches the tool window of a tab: focus, the
// events it hands over, visibility, size rules and place, and its archive.
// Targets of other kinds are archived by class name through the target
// registry; the program registers none.

#include <wx/event.h>
#include <wx/gdicmn.h>

#include "zarn/base/RCPtr.h"
#include "zarn/base/String.h"
#include "zarn/value/ArchiveClassRegistry.h"

class wxContextMenuEvent;
class wxWindow;

namespace zarn {
class ArchiveXmlDoc;
}

namespace vantic::panels {

class DockInsertEvent;
class DockQueryEvent;
class DockedWindowFlagsEvent;
class NotifyDockedWindowEvent;

class DockedWindowTarget : public zarn::thread::RCObjectBase {
public:
    virtual bool isSame(const DockedWindowTarget& other) const = 0;
    virtual void activate() = 0;
    virtual wxWindow* window() const = 0;
    virtual void handleContextMenu(wxContextMenuEvent& event) = 0;
    virtual void handleDockQuery(DockQueryEvent& event) = 0;
    virtual void handleDockInsert(DockInsertEvent& event) = 0;
    virtual void handleNotify(NotifyDockedWindowEvent& event) = 0;
    virtual void handleFlags(DockedWindowFlagsEvent& event) = 0;
    virtual void show(bool visible) = 0;
    virtual wxSize minSize() const = 0;
    virtual wxSize maxSize() const = 0;
    virtual wxPoint position() const = 0;
    virtual wxRect rect() const = 0;
    virtual void setRect(const wxRect& rect) = 0;
    virtual void serialize(zarn::ArchiveXmlDoc& archive) = 0;
};

using DockTargetRegistry = zarn::ArchiveClassRegistry<DockedWindowTarget>;
DockTargetRegistry& dockTargetRegistry();

// Element "target": writing an empty target writes the empty element, a
// target of an unregistered type throws "Unrecognized type when writing,
// '%1'"; reading an unregistered class gives no target.
void serializeDockTarget(zarn::ArchiveXmlDoc& archive, zarn::RCPtr<DockedWindowTarget>& target);

} // namespace vantic::panels
