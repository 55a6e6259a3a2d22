#pragma once
// One image of the setup: a TID_BITMAP item with the name of the file it came
// from, its size, its dithering choice and the picture as a PNG data block in
// a TID_GRAPHIC_STREAM child. The object holds the decoded picture, an opaque
// copy for gauges, the hash of the data and the text of its last load
// failure. A temporary graphic has no item until newFromTemporary stores it.

#include <screens/graphics/GraphicResizeSettings.h>
#include <setup/document/SourceFileInfo.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/RCPtr.h"
#include "zarn/base/String.h"
#include "zarn/image/RgbaImage.h"

#include <cstdint>
#include <memory>
#include <string>

class Setup;
class SetupItem;

class Graphic : public zarn::GuardedObject {
public:
    using Bitmap = zarn::image::RgbaImage;

    // Reference ids of a gauge's graphic and of graphic selector entries.
    static constexpr uint16_t kGraphicReference = 69;
    static constexpr uint16_t kEntryReferenceBase = 1000;

    ~Graphic() override;
    Graphic(const Graphic&) = delete;
    Graphic& operator=(const Graphic&) = delete;

    // Over the item, then load(); never throws for a bad item (see loadError()).
    static std::unique_ptr<Graphic> fromItem(const zarn::RCPtr<SetupItem>& item);
    // Appends a TID_BITMAP item to the setup root and stores the bitmap in it.
    static std::unique_ptr<Graphic> newFromBitmap(Setup& setup, const zarn::String& path, const Bitmap& bitmap);
    // readImageFile, then newFromBitmap named `name` (the path when empty).
    static std::unique_ptr<Graphic> newFromFile(Setup& setup, const zarn::String& path, const zarn::String& name);
    static std::unique_ptr<Graphic> temporaryFromBitmap(const zarn::String& path, const Bitmap& bitmap);
    static std::unique_ptr<Graphic> temporaryFromFile(const zarn::String& path);
    // Stores a temporary graphic in a new item; the same object comes back.
    static std::unique_ptr<Graphic> newFromTemporary(Setup& setup, std::unique_ptr<Graphic> graphic);

    // Reads the item: the stream child's block, else the item's own block
    // (an image file or raw RGB565), else converts from the named file (the
    // one write a load makes). False with loadError() set on failure.
    bool load();
    // Writes name, size and the PNG stream; false without a live item.
    bool store();
    // Reads the image file again (through the rescale origin when there is
    // one) and stores it; throws readImageFile's message.
    void reload();
    // Points the graphic at another file; the rescale origin is dropped and
    // every entry that refers to the item is rewritten.
    void setFileName(const zarn::String& path);

    // The size a thumbnail of the bitmap takes within the request: never
    // enlarged, scaled down to fit with each side at least 1.
    static std::pair<int, int> thumbnailSize(int width, int height, int requestedWidth, int requestedHeight);
    // The cache key of a thumbnail of that size: hash-WxH.
    std::string thumbnailKey(int width, int height) const;

    uint32_t dataSize() const;
    const std::string& hash() const noexcept { return hash_; }
    zarn::RCPtr<SetupItem> rescaleOrigin() const;
    zarn::String sourceFileName() const;
    bool isDithered() const;
    void setDithered(bool dithered);
    // Removes every reference entry to the item, then the item.
    void removeFromSetup();
    bool attachTo(const zarn::RCPtr<SetupItem>& item) const;
    // Selector entry k + 1.
    bool attachAsEntry(const zarn::RCPtr<SetupItem>& item, int k) const;
    void clear();

    const zarn::RCPtr<SetupItem>& item() const noexcept { return item_; }
    bool isTemporary() const noexcept { return !item_; }
    int width() const noexcept { return width_; }
    int height() const noexcept { return height_; }
    const Bitmap& bitmap() const noexcept { return bitmap_; }
    const Bitmap& opaqueBitmap() const noexcept { return opaque_; }
    const SourceFileInfo& path() const noexcept { return path_; }
    const zarn::String& loadError() const noexcept { return loadError_; }

private:
    Graphic();
    static zarn::RCPtr<SetupItem> appendBitmapItem(Setup& setup);
    void setBitmap(const Bitmap& bitmap);
    void rebuildOpaque();
    bool decodeBlock(SetupItem& holder);
    bool convertFromFile();
    void setHash(const std::vector<uint8_t>& bytes);

    zarn::RCPtr<SetupItem> item_;
    int width_ = 0;
    int height_ = 0;
    Bitmap bitmap_;
    Bitmap opaque_;
    SourceFileInfo path_;
    zarn::String loadError_;
    std::string hash_;
};
