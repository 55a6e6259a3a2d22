#pragma once
// Where the bitmap gauge, the pickers and the selector editor get the
// graphics they show: one stored graphic (GraphicSourceFile), a channel whose
// selector picks a graphic by value (GraphicSourceInput), or nothing
// (GraphicSourceNull). Holders keep guarded pointers: the graphic models own
// the sources, one per stored graphic and one per channel item, so identity
// is equality.

#include <setup/document/SetupParts.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/RCPtr.h"
#include "zarn/base/String.h"
#include "zarn/value/Variant.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

class Graphic;
class GraphicSourceInput;
class SetupChannel;
class SetupItem;

// Reference ids and model roles the sources use.
namespace graphicsource {
inline constexpr uint16_t kGraphicReference = 69;
inline constexpr uint16_t kInputReference = 1;
inline constexpr uint16_t kSelectorReference = 65;
// Text roles the list models ask for.
inline constexpr int kRoleFileName = 5;
inline constexpr int kRoleDisplayPath = 6;
inline constexpr int kRolePath = 17;
} // namespace graphicsource

// The reference id of selector entry n's graphic: 69 for n <= 0, 999 + n after.
constexpr uint16_t graphicReferenceId(int n) noexcept
{
    return n <= 0 ? uint16_t{69} : static_cast<uint16_t>(999 + n);
}

class GraphicSource : public setupparts::GraphicSourceBase {
public:
    ~GraphicSource() override;
    GraphicSource(const GraphicSource&) = delete;
    GraphicSource& operator=(const GraphicSource&) = delete;

    virtual zarn::String name() const = 0;
    virtual zarn::String fullName() const = 0;
    // Writes the gauge item's references 69 and 1 so that it shows this source.
    virtual void storeIn(const zarn::RCPtr<SetupItem>& gaugeItem) = 0;
    virtual zarn::GuardedPtr<::Graphic> graphicForValue(double value) = 0;
    virtual zarn::GuardedPtr<::Graphic> graphicAt(int n) = 0;
    virtual double valueAt(int n) const = 0;
    virtual int graphicCount() const = 0;
    // Drops what the source holds (the file source's graphic, the input's cache).
    virtual void release() = 0;
    // Re-reads after setup changes.
    virtual void refresh() = 0;
    // Roles 5, 6 and 17 of the file source's path; the input's name for all.
    virtual zarn::String text(int role) const = 0;
    virtual zarn::RCPtr<SetupItem> item() const = 0;
    virtual bool isInput() const = 0;
    virtual zarn::GuardedPtr<GraphicSourceInput> asInput() = 0;

protected:
    GraphicSource() = default;
};

// No graphic: one instance for the process.
class GraphicSourceNull final : public GraphicSource {
public:
    static zarn::GuardedPtr<GraphicSource> instance();

    zarn::String name() const override { return {}; }
    zarn::String fullName() const override { return {}; }
    // Removes references 69 and 1.
    void storeIn(const zarn::RCPtr<SetupItem>& gaugeItem) override;
    zarn::GuardedPtr<::Graphic> graphicForValue(double) override { return {}; }
    zarn::GuardedPtr<::Graphic> graphicAt(int) override { return {}; }
    double valueAt(int) const override { return 0.0; }
    int graphicCount() const override { return 0; }
    void release() override {}
    void refresh() override {}
    zarn::String text(int) const override { return {}; }
    zarn::RCPtr<SetupItem> item() const override;
    bool isInput() const override { return false; }
    zarn::GuardedPtr<GraphicSourceInput> asInput() override { return {}; }

private:
    GraphicSourceNull() = default;
};

// One stored graphic, which the source owns.
class GraphicSourceFile final : public GraphicSource {
public:
    // Takes the graphic; the caller's pointer is emptied.
    explicit GraphicSourceFile(std::unique_ptr<::Graphic>& graphic);
    explicit GraphicSourceFile(std::unique_ptr<::Graphic>&& graphic);
    ~GraphicSourceFile() override;

    zarn::String name() const override;
    zarn::String fullName() const override { return fileName_; }
    void storeIn(const zarn::RCPtr<SetupItem>& gaugeItem) override;
    zarn::GuardedPtr<::Graphic> graphicForValue(double value) override;
    // refresh(), then the graphic; empty after release(). n is ignored.
    zarn::GuardedPtr<::Graphic> graphicAt(int n) override;
    double valueAt(int) const override { return 0.0; }
    int graphicCount() const override { return 1; }
    void release() override;
    void refresh() override;
    zarn::String text(int role) const override;
    zarn::RCPtr<SetupItem> item() const override;
    bool isInput() const override { return false; }
    zarn::GuardedPtr<GraphicSourceInput> asInput() override { return {}; }

    // The owned graphic; null after release().
    ::Graphic* graphic() const noexcept { return graphic_.get(); }

private:
    zarn::RCPtr<SetupItem> item_;
    zarn::String fileName_;
    std::unique_ptr<::Graphic> graphic_;
};

// A channel whose graphic selector picks the graphic for the current value.
class GraphicSourceInput final : public GraphicSource {
public:
    explicit GraphicSourceInput(zarn::RCPtr<SetupItem> channelItem);
    ~GraphicSourceInput() override;

    zarn::String name() const override;
    zarn::String fullName() const override { return name(); }
    void storeIn(const zarn::RCPtr<SetupItem>& gaugeItem) override;
    // Cached: the same value asks the selector once while its graphic lives.
    zarn::GuardedPtr<::Graphic> graphicForValue(double value) override;
    // Entry n's graphic through the graphic model's source; -1 reads entry 0's.
    zarn::GuardedPtr<::Graphic> graphicAt(int n) override;
    double valueAt(int n) const override;
    int graphicCount() const override;
    void release() override;
    void refresh() override;
    zarn::String text(int) const override { return name(); }
    zarn::RCPtr<SetupItem> item() const override { return channelItem_; }
    bool isInput() const override { return true; }
    zarn::GuardedPtr<GraphicSourceInput> asInput() override;

    // The channel's reference 65; null without one.
    zarn::RCPtr<SetupItem> selectorItem() const;
    // The channel's own selector, after a shared sensor has been copied for it.
    zarn::RCPtr<SetupItem> editableSelectorItem() const;
    zarn::GuardedPtr<SetupChannel> channel() const;
    // The first entry whose value truncated toward zero equals value's; -1
    // when none. Truncation stays in doubles, so huge values compare soundly;
    // NaN matches nothing.
    int entryForValue(double value) const;
    zarn::GuardedPtr<::Graphic> findGraphicForValue(double value);
    // Points entry n at the graphic, or drops entry n's graphic for an empty pointer.
    void setGraphicAt(int n, const zarn::GuardedPtr<::Graphic>& graphic);
    bool isOnlyGraphic(int n) const;
    // Width and height of the first entry with a graphic; (0, 0) when none.
    std::pair<int, int> firstGraphicSize() const;
    void appendEntry();
    // Keeps at least two entries.
    void removeLastEntry();
    // Counts below 2 are ignored.
    void setEntryCount(int n);
    int32_t selfTestIconIndex() const;
    void setSelfTestIconIndex(int32_t index);
    double selfTestDelay() const;
    void setSelfTestDelay(double seconds);

    double cachedValue() const noexcept { return cachedValue_; }

private:
    zarn::RCPtr<SetupItem> entryAt(int n) const;
    zarn::RCPtr<SetupItem> targetOf(int n) const;

    zarn::RCPtr<SetupItem> channelItem_;
    double cachedValue_ = 0.0;
    zarn::GuardedPtr<::Graphic> cachedGraphic_;
};

// The source a gauge item refers to: reference 69 wins over reference 1.
zarn::GuardedPtr<GraphicSource> graphicSourceForGaugeItem(const zarn::RCPtr<SetupItem>& gaugeItem);
// The file source of a TID_BITMAP item, from its setup's graphic model.
zarn::GuardedPtr<GraphicSource> graphicSourceForBitmapItem(const zarn::RCPtr<SetupItem>& bitmapItem);
// The input source of a channel item, from its setup's graphic input model.
zarn::GuardedPtr<GraphicSource> graphicSourceForChannelItem(const zarn::RCPtr<SetupItem>& channelItem);

// Thumbnails are bitmaps of the window layer, carried as a bitmap variant;
// the view side installs the maker (the toolkit's resampling and the
// process-wide cache). Without one every thumbnail is the null variant.
using GraphicThumbnailMaker = std::function<zarn::Variant(const ::Graphic&, int width, int height)>;
void setGraphicThumbnailMaker(GraphicThumbnailMaker maker);
// The graphic's thumbnail fitting width x height; null for no graphic.
zarn::Variant graphicThumbnailOf(const ::Graphic* graphic, int width, int height);
// The thumbnail of the source's graphicAt(0); null when it has none.
zarn::Variant graphicSourcePreview(const zarn::GuardedPtr<GraphicSource>& source, int width, int height);
