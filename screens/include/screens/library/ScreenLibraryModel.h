#pragma once
// The model every view of the screen library reads: one row per item of a
// library source, one column. It tells which items repeat an earlier item's
// page picture, and folds the source's change notifications while the cache
// context delivers a batch of results.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <wx/bitmap.h>
#include <wx/gdicmn.h>

#include <screens/library/ScreenLibraryItem.h>
#include <screens/library/ScreenLibrarySource.h>

#include "zarn/gui/wx/cache/CacheContext.h"
#include "zarn/model/Model.h"

class ScreenLibraryModel : public zarn::Model, public zarn::gui::wx::CacheContextListener {
public:
    // Over a source without items.
    ScreenLibraryModel();
    explicit ScreenLibraryModel(std::shared_ptr<ScreenLibrarySource> source);
    ~ScreenLibraryModel() override;

    // An empty pointer stands for a source without items.
    void setSource(std::shared_ptr<ScreenLibrarySource> source);
    const std::shared_ptr<ScreenLibrarySource>& source() const noexcept { return source_; }

    // Empty outside the source's rows.
    std::shared_ptr<ScreenLibraryItem> item(int row) const;
    // A shared empty entry outside the source's rows.
    const ScreenLibraryPageEntry& pageEntry(int row) const;
    // False while the row's picture is not ready, and for a row without item.
    bool thumbnail(int row, wxBitmap& bitmap, const wxSize& size) const;

    // The first item showing a picture owns it; later ones are duplicates.
    bool isDuplicate(const ScreenLibraryItem& item);
    void registerImageHash(const ScreenLibraryItem& item);
    void registerAllImageHashes();

    using zarn::Model::rowCount;
    zarn::String text(const zarn::ModelIndex& index, int role) const override;
    bool setValue(const zarn::ModelIndex& index, int role, const zarn::Variant& value) override;
    int rowCount(const zarn::ModelIndex& parent) const override;
    int columnCount(const zarn::ModelIndex& parent) const override;
    zarn::String columnHeaderText(int column, const zarn::ModelIndex& parent) const override;

    void onSourceRowChanged(int row);
    void onSourceReset();

    void beginCacheResults() override;
    void endCacheResults() override;

private:
    void detach();
    void notifyRowChanged(int row);
    void notifyModelReset();

    std::shared_ptr<ScreenLibrarySource> source_;
    // The cache context this model listens to, kept so that it is left even
    // when the source no longer answers.
    zarn::gui::wx::CacheContext* listenedContext_ = nullptr;
    bool batching_ = false;
    bool resetPending_ = false;
    std::vector<int> pendingRows_;
    std::unordered_map<std::string, std::weak_ptr<const ScreenLibraryItem>> imageHashOwners_;
};
