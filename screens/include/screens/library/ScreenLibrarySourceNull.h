/*
 * Answers every query as an empty list would, whatever the arguments, and load() emits no reset.
 */
#pragma once
// The source of no pages, shown while no document is open.

#include <screens/library/ScreenLibrarySource.h>

class ScreenLibrarySourceNull : public ScreenLibrarySource {
public:
    using ScreenLibrarySource::ScreenLibrarySource;
    ~ScreenLibrarySourceNull() override;

    void load() override {}
    size_t count() const override { return 0; }
    std::shared_ptr<ScreenLibraryItem> getItem(int) const override { return {}; }
    int rowOf(const ScreenLibraryItem*) const override { return -1; }
    int rowFromPageId(uint16_t) const override { return -1; }
    // Page number 0 also denotes the all-screens item in other sources, so 0 alone does not show
    // that the row is absent.
    uint16_t pageIdFromRow(int) const override { return 0; }
    void collectTags(std::set<zarn::String>&) const override {}
};
