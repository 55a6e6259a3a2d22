#include <screens/library/ScreenLibraryItemAllScreens.h>

#include <screens/library/ScreenLibraryThumbnailSupport.h>
#include <screens/pages/Screen.h>
#include <screens/pages/ScreenPage.h>

#include <setup/document/Setup.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"

ScreenLibraryItemAllScreens::ScreenLibraryItemAllScreens(std::shared_ptr<Setup> setup) : setup_(std::move(setup))
{
    entry_.name = zarn::translate(u"All Screens").str();
    entry_.page = 0;
    entry_.used = true;
    entry_.enabled = true;
    refresh();
}

ScreenLibraryItemAllScreens::~ScreenLibraryItemAllScreens() = default;

bool ScreenLibraryItemAllScreens::getThumbnail(wxBitmap& bitmap, const wxSize& size)
{
    if (!thumbnail_.IsOk() || thumbnail_.GetWidth() != size.x || thumbnail_.GetHeight() != size.y)
        thumbnail_ = allScreensThumbnail(size);
    bitmap = thumbnail_;
    return bitmap.IsOk();
}

void ScreenLibraryItemAllScreens::assignTo(ScreenPage&)
{
    throw zarn::Exception(zarn::translate(u"Invalid request").str());
}

void ScreenLibraryItemAllScreens::refresh()
{
    const Screen* screen = setup_ ? dynamic_cast<const Screen*>(&setup_->screen()) : nullptr;
    const ScreenPage* first = screen ? screen->page(0) : nullptr;
    entry_.has_events = first != nullptr && first->hasKeypadEvents();
}
