#pragma once
// What the Setup tab's window tests share: the toolkit, the program's
// pictures and help texts, its document parts, a frame to hold panels and
// new setups of a display type with their own undo history.

#include <gtest/gtest.h>

#include <memory>
#include <string_view>

#include <wx/frame.h>
#include <wx/image.h>
#include <wx/sizer.h>

#include <opalite5/Identifiers.h>

#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>
#include <setup/document/SetupParts.h>

#include "document/DocumentParts.h"
#include "help/HelpIdentifiers.h"
#include "vantic/resources/FileResources.h"
#include "vantic/resources/helpResources.h"
#include "vantic/resources/iconResources.h"
#include "zarn/command/CommandHistory.h"
#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/menu/HelpIdRegistry.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"
#include "zarn/thread/MessageDelegateServer.h"

namespace setuptab_test {

namespace gw = zarn::gui::wx;

// The program's document parts, with their screens, while it lives.
class SetupTabTestPartsInstalled {
public:
    SetupTabTestPartsInstalled() { setupparts::SetupPartsFactory::install(&factory_); }
    ~SetupTabTestPartsInstalled() { setupparts::SetupPartsFactory::install(nullptr); }
    SetupTabTestPartsInstalled(const SetupTabTestPartsInstalled&) = delete;
    SetupTabTestPartsInstalled& operator=(const SetupTabTestPartsInstalled&) = delete;

private:
    ProgramDocumentParts factory_;
};

// The display models the tests use: one with night mode, one without.
inline constexpr uint16_t kNightModeDisplay = 8;
inline constexpr uint16_t kPlainDisplay = 12;

class SetupTabWindowTest : public zarn::test::WxAppTest<> {
protected:
    static void SetUpTestSuite()
    {
        zarn::test::WxAppTest<>::SetUpTestSuite();
        ASSERT_NE(gw::App::instance(), nullptr);
        wxInitAllImageHandlers();
        // Each suite may start a new application object with an empty index.
        auto& provider = gw::App::instance()->resourceProvider();
        if (provider.find("png", "tick.png", 100) == nullptr) {
            std::size_t given = 0;
            const std::size_t count = vantic::resources::fileResources(
                provider, {vantic::resources::iconResources(), vantic::resources::helpResources()}, &given);
            ASSERT_EQ(count, given);
        }
        static const bool helpLoaded = [] {
            for (const auto& row : vantic::resources::helpResources())
                if (std::string_view(row.name) == "help-default.xml")
                    gw::HelpIdRegistry::instance().load(reinterpret_cast<const char*>(row.data),
                                                        reinterpret_cast<const char*>(row.data) + row.size);
            vantic::help::registerHelpIdentifiers();
            return true;
        }();
        ASSERT_TRUE(helpLoaded);
    }

    void SetUp() override
    {
        frame_ = new wxFrame(nullptr, wxID_ANY, "Setup tab", zarn::test::inputAreaFor(wxSize(640, 420)), wxSize(640, 420));
        frame_->SetSizer(new wxBoxSizer(wxVERTICAL));
    }

    void TearDown() override
    {
        frame_->Destroy();
        wxTheApp->ProcessIdle();
        zarn::MessageDelegateServer::instance().clearPending();
    }

    // A new setup of the display type that records its edits in history_.
    std::shared_ptr<SetupModel> newSetup(uint16_t displayType)
    {
        std::shared_ptr<SetupModel> setup = SetupModel::createNew(displayType);
        setup->setUndoHandler(&history_);
        return setup;
    }

    // Puts the window into the frame, filling it, and lays the frame out.
    template <typename Window>
    Window* place(Window* window)
    {
        frame_->GetSizer()->Add(window, 1, wxEXPAND);
        frame_->Layout();
        return window;
    }

    zarn::String entryText(std::size_t entry) const { return history_.entryCommand(entry)->text(); }

    SetupTabTestPartsInstalled parts_;
    // Declared before the setups of a test, so that it outlives them.
    zarn::CommandHistory history_;
    wxFrame* frame_ = nullptr;
};

} // namespace setuptab_test
