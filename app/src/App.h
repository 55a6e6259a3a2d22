#pragma once

#include <wx/app.h>

#include "zarn/String.h"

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
};

wxDECLARE_APP(App);
