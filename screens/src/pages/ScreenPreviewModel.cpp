/*
 * Keeps one row per screen page, in the order of the page ids, and renders a row's thumbnail only
 * when updatePicture is called for it. setSetup fills the rows and connects to the screen, whose
 * signals then lead to comparePages for a changed page list and to pageChanged for a single page.
 * A picture is reused while its height and page revision still match. All rows share one
 * off-screen image, which is dropped when the setup changes.
 */
#include <screens/pages/ScreenPreviewModel.h>

#include <screens/pages/Screen.h>
#include <screens/pages/ScreenGraphics.h>
#include <screens/pages/ScreenImage.h>
#include <screens/pages/ScreenNames.h>
#include <screens/pages/ScreenPage.h>

#include <setup/document/SetupModel.h>

#include "platform/raster/RasterScale.h"

#include "zarn/base/Format.h"
#include "zarn/thread/MessageDelegateServer.h"

#include <algorithm>

namespace {

// Null without a setup and also when its screen is of another class; callers treat both as having
// no pages.
Screen* previewScreen(const std::shared_ptr<SetupModel>& setup)
{
    return setup ? dynamic_cast<Screen*>(&setup->screen()) : nullptr;
}

} // namespace

ScreenPreviewTraits::ScreenPreviewTraits(const ScreenPreviewModel* owner) : owner_(owner)
{
    Column title;
    title.headerText = zarn::translate(u"Screen").str();
    // The function captures the traits object and looks up the owner at each call, so an owner set
    // later takes effect. A copy of the traits would carry a function that still points to the
    // first object.
    title.textFn = [this](const ScreenPreviewPtr& row) {
        return owner_ && row ? owner_->title(*row) : zarn::String();
    };
    columns.push_back(std::move(title));
}

void ScreenPreviewTraits::setOwner(const ScreenPreviewModel* owner)
{
    owner_ = owner;
}

ScreenPreviewModel::ScreenPreviewModel()
{
    traits_.setOwner(this);
    flush.connect(this, &ScreenPreviewModel::flushPendingRows);
}

ScreenPreviewModel::~ScreenPreviewModel()
{
    // Disconnecting first keeps a screen signal from reaching the model while its members are
    // being destroyed.
    pageChangedConnection_.disconnect();
    pagesChangedConnection_.disconnect();
}

void ScreenPreviewModel::setSetup(std::shared_ptr<SetupModel> setup)
{
    if (setup == setup_)
        return;
    // The old screen is cut off before the rows go, so it cannot report into the new list. The
    // image was made with the old setup's graphics, and the pending entries are indices of old
    // rows; neither may survive the switch.
    pageChangedConnection_.disconnect();
    pagesChangedConnection_.disconnect();
    clear();
    image_.reset();
    pendingRows_.clear();
    setup_ = std::move(setup);
    Screen* screen = previewScreen(setup_);
    if (!screen)
        return;
    pageChangedConnection_ = screen->pageChanged.connect(this, &ScreenPreviewModel::pageChanged);
    pagesChangedConnection_ = screen->pagesChanged.connect(this, &ScreenPreviewModel::comparePages);
    for (const uint16_t id : screen->pageIds())
        addPreview(id);
}

void ScreenPreviewModel::reload()
{
    // The new rows carry no picture, so each thumbnail is made again on request. The shared image
    // stays, as the setup is the same.
    clear();
    pendingRows_.clear();
    if (Screen* screen = previewScreen(setup_))
        for (const uint16_t id : screen->pageIds())
            addPreview(id);
}

void ScreenPreviewModel::addPreview(uint16_t pageId)
{
    auto preview = std::make_shared<ScreenPreview>();
    preview->pageId = pageId;
    append(std::move(preview));
}

void ScreenPreviewModel::comparePages()
{
    Screen* screen = previewScreen(setup_);
    if (!screen)
        return;
    const std::vector<uint16_t>& ids = screen->pageIds();
    const int rows = rowCount();
    // The rows mirror the ids: rows of pages removed at the end go too.
    if (size_t(rows) > ids.size()) {
        reload();
        return;
    }
    // Rows 1, 2, 3 against ids 1, 2, 3, 4 keep their pictures and gain one row. Against 1, 4, 2, 3
    // the second row differs and the whole list is rebuilt. The row count was taken before the
    // loop, so rows appended here are not compared again.
    for (size_t i = 0; i < ids.size(); ++i) {
        if (int(i) < rows) {
            if (item(int(i))->pageId == ids[i])
                continue;
            reload();
            return;
        }
        addPreview(ids[i]);
    }
}

uint32_t ScreenPreviewModel::rowOfPage(uint16_t pageId) const
{
    for (int row = 0, count = rowCount(); row < count; ++row)
        if (item(row)->pageId == pageId)
            return uint32_t(row);
    return kNoRow;
}

void ScreenPreviewModel::pageChanged(uint16_t pageId)
{
    const uint32_t row = rowOfPage(pageId);
    if (row == kNoRow)
        return;
    // Each row waits at most once, and only the first entry of an empty queue posts a call.
    // Changes to rows 2, 5 and 2 thus leave two pending rows and one posted call, while rowChanged
    // below is emitted three times.
    if (std::find(pendingRows_.begin(), pendingRows_.end(), row) == pendingRows_.end()) {
        const bool first = pendingRows_.empty();
        pendingRows_.push_back(row);
        if (first) {
            // The posted call may run after the model is gone; the guarded pointer then yields
            // null and nothing is emitted.
            zarn::GuardedPtr<ScreenPreviewModel> self(this);
            zarn::MessageDelegateServer::instance().postCall([self] {
                if (ScreenPreviewModel* model = self.get())
                    model->flush.emit();
            });
        }
    }
    rowChanged.emit(int(row));
}

void ScreenPreviewModel::flushPendingRows()
{
    std::vector<uint32_t> rows;
    // Emptying the member first lets changes made by the handlers start a new queue with its own
    // posted call, instead of altering the vector being walked.
    rows.swap(pendingRows_);
    zarn::GuardedPtr<ScreenPreviewModel> self(this);
    for (const uint32_t row : rows) {
        // A handler of the previous emit may have destroyed the model or, as the next test covers,
        // shortened the list.
        if (!self)
            return;
        if (int(row) < rowCount())
            rowChanged.emit(int(row));
    }
}

zarn::String ScreenPreviewModel::title(const ScreenPreview& preview) const
{
    Screen* screen = previewScreen(setup_);
    const ScreenPage* page = screen ? screen->page(preview.pageId) : nullptr;
    return page ? screenTitle(*page->item(), preview.pageId) : zarn::String();
}

void ScreenPreviewModel::updatePicture(ScreenPreview& preview, int height)
{
    Screen* screen = previewScreen(setup_);
    const ScreenPage* page = screen ? screen->page(preview.pageId) : nullptr;
    if (!page || height < 1)
        return;
    if (image_ && preview.picture.height() == height && preview.picture.width() > 0 &&
        preview.revision == page->revision())
        return;
    // A locked setup shows the pictures stored with its pages.
    if (setup_->setupKind() == 2) {
        const zarn::raster::AggCanvas stored = page->thumbnail();
        if (stored.width() == 0)
            return;
        // Nothing is drawn with this image. The reuse test above requires image_ to exist, and
        // without it a stored picture would be scaled again at each call.
        if (!image_)
            image_ = std::make_unique<ScreenImage>(std::make_shared<ScreenGraphics>());
        preview.picture = zarn::raster::scaledToHeight(stored, height);
        preview.revision = page->revision();
        return;
    }
    if (!image_) {
        auto graphics = std::dynamic_pointer_cast<ScreenGraphics>(setup_->screenGraphics());
        image_ = std::make_unique<ScreenImage>(graphics ? graphics : std::make_shared<ScreenGraphics>());
        image_->resize(*screen);
    }
    // The image may still show another row's page, so all of it has to be redrawn.
    image_->markAllDirty();
    image_->render(*page);
    preview.picture = zarn::raster::scaledToHeight(image_->bitmap(), height);
    preview.revision = page->revision();
}
