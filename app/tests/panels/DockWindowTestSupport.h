#pragma once
// What the dock window tests share: a frame holding a main dock panel with
// the theme's colours, tool windows the layout archive knows by name, and
// ways to find the tree's parts.

#include <memory>
#include <string>
#include <vector>

#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "panels/AppPanel.h"
#include "panels/docked/DockCaption.h"
#include "panels/docking/DockDocument.h"
#include "panels/docking/DockPanel.h"
#include "panels/docking/DockSplitter.h"
#include "panels/docked/DockedWindow.h"
#include "panels/docked/DockedWindowPanel.h"
#include "panels/docking/MainDockPanelDocking.h"
#include "settings/ThemeColours.h"
#include "settings/ThemeGradients.h"
#include "vantic/resources/FileResources.h"
#include "vantic/resources/iconResources.h"
#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/core/WindowClassRegistry.h"
#include "zarn/gui/wx/icons/Icon.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

namespace docktest {

using namespace vantic::panels;
namespace gw = zarn::gui::wx;

// A tool window with a text field to take the focus.
class ToolPanel : public AppPanel {
public:
    explicit ToolPanel(wxWindow* parent, const wxString& name = "ToolPanel") : AppPanel(parent, wxTAB_TRAVERSAL, name)
    {
        field = new wxTextCtrl(this, wxID_ANY, name);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(field, 0, wxEXPAND | wxALL, 4);
        SetSizer(sizer);
        setBestSize(wxSize(200, 120));
    }
    wxTextCtrl* field = nullptr;
};

// A single-instance tool window of the layout, as the program's own are.
class SharedToolPanel : public ToolPanel {
public:
    explicit SharedToolPanel(wxWindow* parent) : ToolPanel(parent, "SharedToolPanel") {}
    static wxWeakRef<SharedToolPanel>& instance()
    {
        static wxWeakRef<SharedToolPanel> one;
        return one;
    }
};

// A window a layout can name but that cannot archive itself.
class PlainWindow : public wxPanel {
public:
    explicit PlainWindow(wxWindow* parent) : wxPanel(parent) {}
};

inline void registerToolWindowClasses()
{
    gw::registerWindowClass<ToolPanel>(u"ToolPanel", [](wxWindow* parent) -> wxWindow* { return new ToolPanel(parent); });
    gw::registerWindowClass<SharedToolPanel>(u"SharedToolPanel", [](wxWindow* parent) -> wxWindow* {
        SharedToolPanel* panel = SharedToolPanel::instance().get();
        if (panel == nullptr) {
            panel = new SharedToolPanel(parent);
            SharedToolPanel::instance() = panel;
        } else {
            moveToParent(panel, parent);
        }
        return panel;
    });
    gw::registerWindowClass<PlainWindow>(u"PlainWindow",
                                         [](wxWindow* parent) -> wxWindow* { return new PlainWindow(parent); });
}

// The theme's colours and caption gradients for the theme in use, as the
// program defines them at start-up.
inline void defineTheme()
{
    vantic::settings::defineThemeColours();
    vantic::settings::defineThemeGradients();
}

template <class Base = ::testing::Test>
class DockWindowTest : public zarn::test::WxAppTest<Base> {
protected:
    static void SetUpTestSuite()
    {
        zarn::test::WxAppTest<Base>::SetUpTestSuite();
        // The caption's icons, filed again for every start of the toolkit.
        static int filedAt = -1;
        if (filedAt != zarn::test::toolkitStarts() && gw::App::instance() != nullptr) {
            vantic::resources::fileResources(gw::App::instance()->resourceProvider(),
                                             {vantic::resources::iconResources()});
            filedAt = zarn::test::toolkitStarts();
        }
        defineTheme();
        registerToolWindowClasses();
    }
    void SetUp() override { makeFrame(wxSize(700, 500)); }
    void TearDown() override
    {
        if (frame_ != nullptr)
            frame_->Destroy();
        zarn::test::drainEvents();
    }

    void makeFrame(const wxSize& size, const wxPoint& at = wxDefaultPosition)
    {
        frame_ = new wxFrame(nullptr, wxID_ANY, wxS("dock"), at, size);
        // As the main frame is the program's: drags take the mouse on it.
        wxTheApp->SetTopWindow(frame_);
        dock_ = new MainDockPanelDocking(frame_);
        dock_->SetBackgroundColour(gw::systemColour(gw::SystemColour::ButtonFace));
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(dock_, 1, wxEXPAND);
        frame_->SetSizer(sizer);
        // Docked windows share out the area the panel has: it has its size first.
        frame_->Layout();
        document_ = new ToolPanel(dock_, "Document");
        dock_->dockComponent(DockComponentPtr(new DockDocument(document_)), DockPosition::Inside);
    }
    void showFrame()
    {
        frame_->Show();
        frame_->Layout();
        dock_->layout();
        zarn::test::drainEvents();
    }

    // A tool panel in a docked window of its own, docked at the position of the target.
    DockedWindow* dockTool(const wxString& name, DockPosition position, DockComponent* target = nullptr,
                           uint32_t attributes = 0, ToolPanel** made = nullptr)
    {
        auto* tool = new ToolPanel(frame_, name);
        if (made != nullptr)
            *made = tool;
        const DockComponentPtr docked(new DockedWindow(tool, gw::fromWx(name), gw::Icon(), attributes));
        EXPECT_TRUE(dock_->dockComponent(docked, position, target != nullptr ? target : documentComponent()));
        return docked->asDockedWindow();
    }
    DockComponent* documentComponent() const { return dock_->findComponentByWindow(document_); }

    wxFrame* frame_ = nullptr;
    MainDockPanelDocking* dock_ = nullptr;
    ToolPanel* document_ = nullptr;
};

// The window's picture once the X server has painted its text.
inline bool savePicture(wxWindow& window, const wxString& name)
{
    window.Refresh();
    zarn::test::waitUntil([&] {
        window.Update();
        return zarn::test::showsText(window);
    });
    return zarn::test::saveControlPng(window, name);
}

inline DockSplitter* asSplitter(DockComponent* component)
{
    return dynamic_cast<DockSplitter*>(component);
}

} // namespace docktest
