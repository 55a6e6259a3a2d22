#pragma once

#include <wx/app.h>

#include <memory>

#include "zarn/String.h"

namespace zarn::gui::wx {
class WxMessageDispatcher;
}

class AppMainFrame;

// The application object: creates the process log and the main frame.
class App : public wxApp {
public:
    App();
    ~App() override;

    bool OnInit() override;
    int OnExit() override;

    // The product's name as the user sees it.
    static zarn::String productName();

private:
    void createLogger();

    // Runs calls that worker threads hand to the GUI thread.
    std::unique_ptr<zarn::gui::wx::WxMessageDispatcher> dispatcher_;
};

wxDECLARE_APP(App);
