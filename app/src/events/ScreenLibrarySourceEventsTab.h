#pragma once
// The Events page's screens: "All Screens" (page 0, marked when it holds
// events) in front of the setup's pages, as the screens lists of dialogs
// have them.

#include <memory>

#include <screens/library/ScreensListGridLibrarySource.h>

class Setup;

namespace vantic::events {

class ScreenLibrarySourceEventsTab final : public ScreensListGridLibrarySource {
public:
    ScreenLibrarySourceEventsTab(zarn::gui::wx::CacheContext* cacheContext, std::shared_ptr<Setup> setup);
    ~ScreenLibrarySourceEventsTab() override;
};

} // namespace vantic::events
