#pragma once

#include <wx/app.h>

#include <memory>

#include "zarn/resource/AppObject.h"
#include "zarn/base/String.h"

namespace zarn::gui::wx {
class WxMessageDispatcher;
}

class AppMainFrame;

// The application object: creates the process log and the main frame.
class App : public wxApp, public zarn::AppObject {
public:
    App();
    ~App() override;

    bool OnInit() override;
    int OnExit() override;

    // The product's name as the user sees it.
    static zarn::String productName();

private:
    void createLogger();
    // Files the table of embedded pictures and texts in the resource index.
    void registerResources();
    // The built-in help table, then "help.xml" beside the program when present.
    void loadHelpTables();

    // Runs calls that worker threads hand to the GUI thread.
    std::unique_ptr<zarn::gui::wx::WxMessageDispatcher> dispatcher_;
};

wxDECLARE_APP(App);
