#pragma once
// One page the screen library offers: a page of an open setup, of a setup
// file seen through the cache, or the stand-in for all screens of a setup.

#include <cstdint>
#include <memory>

#include <wx/bitmap.h>
#include <wx/gdicmn.h>

#include <screens/library/ScreenLibraryPageEntry.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/String.h"

class ScreenPage;

class ScreenLibraryItem : public zarn::GuardedObject, public std::enable_shared_from_this<ScreenLibraryItem> {
public:
    ScreenLibraryItem() = default;
    ScreenLibraryItem(const ScreenLibraryItem&) = delete;
    ScreenLibraryItem& operator=(const ScreenLibraryItem&) = delete;
    ~ScreenLibraryItem() override;

    virtual uint16_t pageNumber() const = 0;
    virtual const zarn::String& name() const = 0;
    virtual zarn::String filePath() const = 0;
    virtual zarn::String toolTip() const = 0;
    // File time (100 ns since 1601); 0 when the item has none.
    virtual uint64_t modifiedTime() const = 0;
    virtual const ScreenLibraryPageEntry& pageEntry() const = 0;
    // Size (0, 0) asks for the full page picture. False while the picture is
    // not ready (it is then being fetched; the source reports the row changed).
    virtual bool getThumbnail(wxBitmap& bitmap, const wxSize& size = wxSize(0, 0)) = 0;
    // Replaces the destination's content by a copy of this page.
    virtual void assignTo(ScreenPage& destination) = 0;
    virtual bool isDefaultContent() const = 0;
    virtual void refresh() = 0;
};
