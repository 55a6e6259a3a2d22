#pragma once

#include <wx/frame.h>
#include <wx/weakref.h>

#include <memory>

namespace tracks {
class TrackDbDialog;
}

namespace zarn::gui::wx {
class CacheContextDefault;
}

// The main window of the program.
class AppMainFrame : public wxFrame {
public:
    AppMainFrame();
    ~AppMainFrame() override;

    // Runs once the window is shown: tells the user about an unclean last exit.
    void startup();

    // Tools > Track Database...: the one track database dialog, made or shown again.
    tracks::TrackDbDialog* showTrackDatabase();

private:
    void buildMenus();

    wxWeakRef<tracks::TrackDbDialog> trackDbDialog_;
    // The one cache context of the process, published while the frame lives.
    std::unique_ptr<zarn::gui::wx::CacheContextDefault> cacheContext_;
};
