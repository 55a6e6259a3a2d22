#pragma once
// The library item that stands for all screens of a setup (page 0): its
// gauges show on every screen, so it is never assigned to a page.

#include <memory>

#include <screens/library/ScreenLibraryItem.h>

class Setup;

class ScreenLibraryItemAllScreens : public ScreenLibraryItem {
public:
    explicit ScreenLibraryItemAllScreens(std::shared_ptr<Setup> setup);
    ~ScreenLibraryItemAllScreens() override;

    uint16_t pageNumber() const override { return 0; }
    const zarn::String& name() const override { return entry_.name; }
    zarn::String filePath() const override { return {}; }
    zarn::String toolTip() const override { return entry_.name; }
    uint64_t modifiedTime() const override { return 0; }
    const ScreenLibraryPageEntry& pageEntry() const override { return entry_; }
    // The generated picture, kept while the size stays the same.
    bool getThumbnail(wxBitmap& bitmap, const wxSize& size = wxSize(0, 0)) override;
    // Throws zarn::Exception "Invalid request".
    void assignTo(ScreenPage& destination) override;
    bool isDefaultContent() const override { return false; }
    void refresh() override;

private:
    std::shared_ptr<Setup> setup_;
    ScreenLibraryPageEntry entry_;
    wxBitmap thumbnail_;
};
