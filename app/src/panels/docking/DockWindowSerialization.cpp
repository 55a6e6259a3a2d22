/*
 * Archives a tool window as a class name plus the panel's own state. serializeDockWindow finds the
 * name in the dock component registry when writing and makes the window from it when reading, and
 * both ways end in serializeWindowObject. That call puts the panel on the parent stack while its
 * state is archived, so a window read inside it gets the panel as its parent.
 */
#include "panels/docking/DockWindowSerialization.h"

#include "panels/AppPanel.h"
#include "zarn/base/Format.h"
#include "zarn/gui/wx/core/WindowClassRegistry.h"
#include "zarn/io/Archive.h"
#include "zarn/io/ArchiveException.h"
#include "zarn/value/ArchiveClassRegistry.h"
#include "zarn/value/ArchiveXmlDoc.h"

namespace vantic::panels {

ParentWindowStack& parentWindowStack()
{
    static ParentWindowStack stack;
    return stack;
}

WorkspaceSetupStack& workspaceSetupStack()
{
    static WorkspaceSetupStack stack;
    return stack;
}

std::shared_ptr<Setup> currentWorkspaceSetup()
{
    return workspaceSetupStack().top();
}

void serializeDockWindow(zarn::ArchiveXmlDoc& archive, wxWindow*& window)
{
    auto& registry = zarn::gui::wx::WindowClassRegistry::dockComponents();
    zarn::ArchiveElementScope element(archive, L"window");
    if (!element)
        return;
    if (!archive.isReading()) {
        if (window == nullptr)
            return;
        const std::optional<zarn::String> name = registry.className(*window);
        if (!name || name->empty())
            zarn::throwUnrecognizedArchiveType(typeid(*window));
        // The attribute call can also read into its argument, so it gets a copy that may be
        // changed.
        zarn::String text = *name;
        zarn::serializeAttribute(archive, L"class", text);
        serializeWindowObject(archive, *window);
        return;
    }
    zarn::String name;
    zarn::serializeAttribute(archive, L"class", name);
    const zarn::gui::wx::WindowFactory factory = registry.creator(name);
    // Reading replaces whatever the caller passed in: an unknown class leaves null there, and with
    // an empty stack the factory is given a null parent.
    window = factory ? factory(parentWindowStack().top()) : nullptr;
    if (window != nullptr)
        serializeWindowObject(archive, *window);
}

void serializeWindowObject(zarn::ArchiveXmlDoc& archive, wxWindow& window)
{
    auto* panel = dynamic_cast<AppPanel*>(&window);
    if (panel == nullptr)
        throw zarn::ArchiveException(zarn::translate(u"Cannot serialize non AppPanel derived windows."));
    const ParentWindowScope scope(panel);
    panel->serialize(archive);
}

void serializeSize(zarn::Archive& archive, int& width, int& height)
{
    if (archive.isRaw()) {
        // Fixed 32-bit locals keep the raw format independent of the size of int; when writing,
        // the same values are copied back.
        int32_t values[2] = {width, height};
        zarn::serialize(archive, values[0]);
        zarn::serialize(archive, values[1]);
        width = values[0];
        height = values[1];
        return;
    }
    zarn::serializeAttribute(archive, L"width", width);
    zarn::serializeAttribute(archive, L"height", height);
}

} // namespace vantic::panels
