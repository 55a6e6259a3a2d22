#pragma once
// Holds the place of a heads-up-display component in a dock layout on builds
// without one: no window, no children, and whatever is handed to it goes.
// Layouts that name it are read and written without touching the components
// around it.

#include "panels/docking/DockComponent.h"

namespace vantic::panels {

class DummyHudDockComponent final : public DockComponent {
public:
    void children(std::vector<DockComponent*>& out) override { out.clear(); }
    void serialize(zarn::ArchiveXmlDoc& archive) override { serializeBase(archive); }
    void restoreAfterLoad(zarn::ArchiveXmlDoc&) override {}
    void updateSizeHints() override {}
    void layout() override {}
    void panelChanged(DockPanel*, DockPanel*) override {}
    void updateFlags() override {}
    void setChild(const DockComponentPtr&) override {}
    void replaceChild(DockComponent*, const DockComponentPtr&) override {}
    bool acceptsDock(DockPosition, IDragDockSource*, wxRect&) override { return false; }
    bool dock(IDragDockSource*, DockPosition) override { return false; }
    void collectWindowInfos(DockedWindowTabs&) override {}
    void show(bool) override {}
    void activate() override {}
};

} // namespace vantic::panels
