#include "events/ScreenLibrarySourceEventsTab.h"

namespace vantic::events {

ScreenLibrarySourceEventsTab::ScreenLibrarySourceEventsTab(zarn::gui::wx::CacheContext* cacheContext,
                                                           std::shared_ptr<Setup> setup)
    : ScreensListGridLibrarySource(cacheContext, std::move(setup))
{
}

ScreenLibrarySourceEventsTab::~ScreenLibrarySourceEventsTab() = default;

} // namespace vantic::events
