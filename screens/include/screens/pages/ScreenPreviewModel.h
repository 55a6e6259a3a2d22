#pragma once
// One preview row per page of a setup, in the order of the screen's page ids,
// with thumbnails kept up to date lazily: a thumbnail is made again only
// when its page's revision or the asked height changed. Change reports of a
// row come at once and once more, coalesced, from the event loop.

#include "platform/raster/AggCanvas.h"

#include "zarn/base/Signal.h"
#include "zarn/model/DequeModel.h"
#include "zarn/model/ModelTraits.h"

#include <cstdint>
#include <memory>
#include <vector>

class ScreenImage;
class SetupModel;

struct ScreenPreview {
    uint16_t pageId = 0;
    // The thumbnail, 32-bit; empty at first.
    zarn::raster::AggCanvas picture;
    // The page revision the thumbnail was made from.
    uint32_t revision = 0;
};

using ScreenPreviewPtr = std::shared_ptr<ScreenPreview>;

class ScreenPreviewModel;

// One column: the page's title for the display and tool-tip roles.
class ScreenPreviewTraits : public zarn::ModelTraits<ScreenPreviewPtr> {
public:
    explicit ScreenPreviewTraits(const ScreenPreviewModel* owner = nullptr);
    void setOwner(const ScreenPreviewModel* owner);

private:
    const ScreenPreviewModel* owner_ = nullptr;
};

class ScreenPreviewModel : public zarn::DequeModel<ScreenPreviewPtr, ScreenPreviewTraits> {
public:
    static constexpr uint32_t kNoRow = 0xFFFFFFFFu;

    ScreenPreviewModel();
    ~ScreenPreviewModel() override;

    // Follows the setup's screen; null leaves the model empty.
    void setSetup(std::shared_ptr<SetupModel> setup);
    const std::shared_ptr<SetupModel>& setup() const noexcept { return setup_; }
    // Rows again from the screen's page ids.
    void reload();
    // The title of the row's page; empty when the page is gone.
    zarn::String title(const ScreenPreview& preview) const;
    // Brings the preview's thumbnail up to date for the height.
    void updatePicture(ScreenPreview& preview, int height);
    // kNoRow when no row shows the page.
    uint32_t rowOfPage(uint16_t pageId) const;

    // Row r changed, all columns: once at once, once more from the event loop.
    zarn::Signal<int> rowChanged;
    // Runs the coalesced reports; posted to the event loop.
    zarn::Signal<> flush;

private:
    void addPreview(uint16_t pageId);
    void comparePages();
    void pageChanged(uint16_t pageId);
    void flushPendingRows();

    std::shared_ptr<SetupModel> setup_;
    std::unique_ptr<ScreenImage> image_;
    std::vector<uint32_t> pendingRows_;
    zarn::SignalConnection pageChangedConnection_;
    zarn::SignalConnection pagesChangedConnection_;
};
