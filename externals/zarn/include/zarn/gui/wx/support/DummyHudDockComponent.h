#pragma once
// Holds the place of a heads-up-display component in a dock layout on builds
// without one: no window, no children, and whatever is handed to it goes.
// Layouts that name it are therefore read and written without touching the
// components around it.

#include "zarn/gui/wx/support/DockComponent.h"

class DummyHudDockComponent final : public DockComponent {
public:
    void children(std::vector<DockComponent*>& out) override { out.clear(); }
    void setChild(std::unique_ptr<DockComponent>) override {}
    void replaceChild(DockComponent*, std::unique_ptr<DockComponent>) override {}
};
