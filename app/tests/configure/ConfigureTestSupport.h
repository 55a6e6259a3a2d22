#pragma once
// What the configure tests share: the program's pictures filed once, user
// settings in memory, a frame to hold the tab and stand-in pages that count
// how often they are made.

#include <array>
#include <memory>

#include <gtest/gtest.h>

#include <wx/frame.h>

#include "document/DocumentParts.h"
#include "configure/ConfigureTab.h"
#include "panels/AppPanel.h"
#include "vantic/resources/FileResources.h"
#include "vantic/resources/iconResources.h"
#include "zarn/gui/wx/core/App.h"
#include "zarn/settings/ISettings.h"
#include "zarn/testing/MemorySettings.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/WxTestApp.h"

namespace configuretest {

namespace gw = zarn::gui::wx;
using namespace vantic::configure;

// A page that remembers the documents it was given.
class CountingPage : public vantic::panels::AppPanel {
public:
    explicit CountingPage(wxWindow* parent) : AppPanel(parent, 0, wxS("CountingPage")) {}
    void setSetup(std::shared_ptr<Setup> setup) override
    {
        ++setupCalls;
        AppPanel::setSetup(std::move(setup));
    }
    int setupCalls = 0;
};

class ConfigureTestBase : public zarn::test::WxAppTest<> {
protected:
    static void SetUpTestSuite()
    {
        zarn::test::WxAppTest<>::SetUpTestSuite();
        ASSERT_NE(gw::App::instance(), nullptr);
        // Each suite may start a new application, with a new provider.
        auto& provider = gw::App::instance()->resourceProvider();
        bool filed = provider.find("png", "wrench.png") != nullptr;
        if (!filed) {
            std::size_t given = 0;
            const std::size_t count =
                vantic::resources::fileResources(provider, {vantic::resources::iconResources()}, &given);
            filed = count == given;
        }
        ASSERT_TRUE(filed);
    }

    void SetUp() override
    {
        zarn::setAppUserSettingsSource([this] { return &settings_; });
        frame_ = new wxFrame(nullptr, wxID_ANY, "configure", wxDefaultPosition, wxSize(900, 600));
        wxTheApp->SetTopWindow(frame_);
    }
    void TearDown() override
    {
        frame_->Destroy();
        wxTheApp->ProcessIdle();
        zarn::setAppUserSettingsSource(nullptr);
    }

    // Every row has a page, counted per row.
    ConfigurePages countingPages()
    {
        ConfigurePages pages;
        for (size_t row = 0; row < pages.size(); ++row)
            pages[row] = [this, row](wxWindow* parent) {
                ++made_[row];
                return new CountingPage(parent);
            };
        return pages;
    }

    ConfigureTab* makeTab(ConfigurePages pages)
    {
        auto* tab = new ConfigureTab(frame_, nullptr, std::move(pages));
        frame_->Show();
        frame_->Layout();
        tab->SetSize(frame_->GetClientSize());
        tab->Layout();
        return tab;
    }

    int made(int id) const { return made_[static_cast<size_t>(id - 1)]; }

    DocumentParts parts_;
    zarn::MemorySettings settings_;
    wxFrame* frame_ = nullptr;
    std::array<int, kConfigureItemCount> made_{};
};

} // namespace configuretest
