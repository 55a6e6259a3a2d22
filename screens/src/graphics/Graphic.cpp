/*
 * Keeps one setup picture in memory as bitmap_, an opaque copy and a hash of its encoded bytes,
 * and moves it between image files and a setup item. A graphic either has an item_ or is a
 * temporary, which lives in memory until newFromTemporary() gives it one. load() fills the members
 * from the item and falls back to the file it names; store() writes them back as a PNG in a
 * TID_GRAPHIC_STREAM child; reload() reads the file again and ends in store(). Pixels are written
 * to the setup within a SetupUndoScope.
 */
#include <screens/graphics/Graphic.h>

#include <screens/gauges/ItemValueAccessors.h>
#include <screens/graphics/GraphicConversions.h>
#include <setup/document/Setup.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>
#include <setup/document/SetupUndoScope.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/crypto/Digest.h"
#include "zarn/image/ImageReaders.h"
#include "zarn/text/NumberText.h"

#include <algorithm>

using zarn::RCPtr;

Graphic::Graphic() = default;
Graphic::~Graphic() = default;

// The result of load() is not passed on: a graphic whose data cannot be read is still returned,
// without pixels and with the reason in loadError_.
std::unique_ptr<Graphic> Graphic::fromItem(const RCPtr<SetupItem>& item)
{
    std::unique_ptr<Graphic> graphic(new Graphic());
    graphic->item_ = item;
    graphic->load();
    return graphic;
}

// Throws both when the setup has no root item and when the append yields nothing, so callers need
// no null check.
RCPtr<SetupItem> Graphic::appendBitmapItem(Setup& setup)
{
    RCPtr<SetupItem> item;
    if (const RCPtr<SetupItem> root = setup.rootItem())
        item = root->appendChild(TID_BITMAP);
    if (!item)
        throw zarn::Exception(zarn::translate(u"Could not add new TID_BITMAP element"));
    return item;
}

std::unique_ptr<Graphic> Graphic::newFromBitmap(Setup& setup, const zarn::String& path, const Bitmap& bitmap)
{
    if (!bitmap.isValid())
        throw zarn::Exception(zarn::translate(u"Invalid bitmap passed to Graphic::newFromBitmap"));
    SetupUndoScope scope = SetupUndoScope::openOrJoin(setup, zarn::translate(u"Add Graphic").str());
    std::unique_ptr<Graphic> graphic(new Graphic());
    graphic->item_ = appendBitmapItem(setup);
    graphic->path_.setPath(path);
    graphic->setBitmap(bitmap);
    graphic->store();
    return graphic;
}

// The file is read first, so an unreadable one throws before the setup changes. An empty name
// means the graphic is stored under path.
std::unique_ptr<Graphic> Graphic::newFromFile(Setup& setup, const zarn::String& path, const zarn::String& name)
{
    const Bitmap bitmap = readImageFile(path);
    return newFromBitmap(setup, name.empty() ? path : name, bitmap);
}

std::unique_ptr<Graphic> Graphic::temporaryFromBitmap(const zarn::String& path, const Bitmap& bitmap)
{
    if (!bitmap.isValid())
        throw zarn::Exception(zarn::translate(u"Invalid bitmap passed to Graphic::temporaryFromBitmap"));
    std::unique_ptr<Graphic> graphic(new Graphic());
    graphic->path_.setPath(path);
    graphic->setBitmap(bitmap);
    return graphic;
}

std::unique_ptr<Graphic> Graphic::temporaryFromFile(const zarn::String& path)
{
    return temporaryFromBitmap(path, readImageFile(path));
}

// Takes ownership: when a check throws, the temporary is destroyed with the parameter. A graphic
// that already has an item is refused, since a second item would cut it off from the first.
std::unique_ptr<Graphic> Graphic::newFromTemporary(Setup& setup, std::unique_ptr<Graphic> graphic)
{
    if (!graphic || !graphic->bitmap_.isValid())
        throw zarn::InternalException(zarn::String(u"newFromTemporary: no valid graphic"));
    if (graphic->item_)
        throw zarn::Exception(zarn::translate(u"newFromTemporary: graphic is not a temporary"));
    SetupUndoScope scope = SetupUndoScope::openOrJoin(setup, zarn::translate(u"Add Graphic").str());
    graphic->item_ = appendBitmapItem(setup);
    graphic->store();
    return graphic;
}

// Keeps size and opaque_ in step with the pixels. hash_ is not touched here; store() renews it
// from the encoded PNG.
void Graphic::setBitmap(const Bitmap& bitmap)
{
    bitmap_ = bitmap;
    width_ = bitmap.width();
    height_ = bitmap.height();
    rebuildOpaque();
}

void Graphic::rebuildOpaque()
{
    if (!bitmap_.isValid())
        opaque_ = Bitmap();
    else if (bitmap_.hasAlpha())
        opaque_ = bitmap_.opaqueCopy();
    else
        opaque_ = bitmap_;
}

// Digests the encoded block, not the pixels, so the same picture held as raw RGB565 and as PNG
// gets two different hashes.
void Graphic::setHash(const std::vector<uint8_t>& bytes)
{
    const zarn::Sha1Digest digest = zarn::sha1Digest(bytes.data(), bytes.size());
    hash_ = zarn::toHex(digest.data(), digest.size());
}

// Tries three sources in turn: the stream child, data kept on the item itself, and the file named
// by path_. A zarn::Exception or std::exception does not leave the method; it ends as loadError_,
// an empty bitmap and false.
bool Graphic::load()
{
    loadError_.clear();
    try {
        if (!item_ || !item_->isValid())
            throw zarn::ObjectExpiredException();
        std::u16string name;
        item_->getUtf16(VID_FILE_NAME, name);
        path_.setPath(zarn::String(name));
        uint16_t width = 0;
        uint16_t height = 0;
        item_->getValueTP(VID_SIZEX, &width);
        item_->getValueTP(VID_SIZEY, &height);
        width_ = width;
        height_ = height;

        bool loaded = false;
        if (const RCPtr<SetupItem> stream = item_->childItem(TID_GRAPHIC_STREAM, 0))
            loaded = decodeBlock(*stream);
        if (!loaded)
            loaded = decodeBlock(*item_);
        if (!loaded)
            loaded = convertFromFile();
        // decodeBlock() and convertFromFile() assign bitmap_ directly instead of through
        // setBitmap(), so opaque_ has to be brought in line here.
        rebuildOpaque();
        if (!loaded && loadError_.empty())
            loadError_ = zarn::translate(u"Load failed").str();
        return loaded;
    } catch (const zarn::Exception& e) {
        loadError_ = e.message();
    } catch (const std::exception& e) {
        loadError_ = zarn::fromUtf8(e.what());
    }
    bitmap_ = Bitmap();
    rebuildOpaque();
    return false;
}

bool Graphic::decodeBlock(SetupItem& holder)
{
    std::vector<uint8_t> bytes;
    if (!getData(&holder, bytes))
        return false;
    setHash(bytes);
    Bitmap image = decodeImageData(bytes);
    if (!image.isValid()) {
        // Older setups kept raw device pixels of the size the item names.
        uint16_t width = 0;
        uint16_t height = 0;
        // The size is read from item_ even when holder is the stream child. A 100 x 50 item needs
        // at least 10000 bytes here; with fewer, rgb565ToImage() returns an invalid image.
        item_->getValueTP(VID_SIZEX, &width);
        item_->getValueTP(VID_SIZEY, &height);
        image = rgb565ToImage(std::span<const uint8_t>(bytes), width, height);
    }
    if (!image.isValid()) {
        bitmap_ = Bitmap();
        return false;
    }
    bitmap_ = std::move(image);
    width_ = bitmap_.width();
    height_ = bitmap_.height();
    return true;
}

// Last resort of load(), which must have set path_ before. A file that cannot be read zeroes the
// size; success leaves a PNG stream in the setup, so the next load() finds it at its first source.
bool Graphic::convertFromFile()
{
    try {
        if (path_.path.empty())
            throw zarn::Exception(zarn::translate(u"The graphic names no file"));
        bitmap_ = readImageFile(path_.path);
    } catch (const zarn::Exception&) {
        bitmap_ = Bitmap();
        width_ = height_ = 0;
        return false;
    }
    try {
        const std::vector<uint8_t> png = zarn::image::writePng(bitmap_);
        setHash(png);
        SetupUndoScope scope(item_, zarn::translate(u"Convert Graphic").str());
        item_->clearChildGroup(TID_GRAPHIC_STREAM);
        item_->deleteValue(VID_DATA);
        item_->deleteValue(VID_DATA_SIZE);
        const RCPtr<SetupItem> stream = item_->appendChild(TID_GRAPHIC_STREAM);
        if (!stream || !stream->insertData(uint32_t(png.size()), png.data()))
            throw zarn::Exception(zarn::translate(u"Could not store the converted graphic"));
    } catch (const std::exception&) {
        bitmap_ = Bitmap();
        return false;
    }
    width_ = bitmap_.width();
    height_ = bitmap_.height();
    return true;
}

bool Graphic::store()
{
    // Without pixels the stream would be deleted and nothing written in its place.
    if (!item_ || !item_->isValid() || !bitmap_.isValid())
        return false;
    // Encoded before the undo scope opens, so an exception from the encoder leaves the setup
    // unchanged.
    const std::vector<uint8_t> png = zarn::image::writePng(bitmap_);
    SetupUndoScope scope = SetupUndoScope::openOrJoin(*item_->setup(), zarn::translate(u"Add Graphic").str());
    item_->setUtf16(VID_FILE_NAME, path_.path.c_str());
    item_->setValueT<uint16_t>(VID_SIZEX, uint16_t(width_));
    item_->setValueT<uint16_t>(VID_SIZEY, uint16_t(height_));
    // Old streams go first because load() and dataSize() read child 0, which must be the new one.
    item_->clearChildGroup(TID_GRAPHIC_STREAM);
    const RCPtr<SetupItem> stream = item_->appendChild(TID_GRAPHIC_STREAM);
    setHash(png);
    const bool stored = stream && stream->insertData(uint32_t(png.size()), png.data());
    item_->deleteValue(VID_DATA);
    item_->deleteValue(VID_DATA_SIZE);
    rebuildOpaque();
    return stored;
}

void Graphic::reload()
{
    Bitmap image;
    // A rescaled graphic starts again from its origin file and the saved settings, so repeated
    // reloads do not scale pixels that were scaled before.
    if (const RCPtr<SetupItem> origin = rescaleOrigin()) {
        GraphicResizeSettings settings;
        settings.load(*origin);
        std::u16string file;
        origin->getUtf16(VID_FILE_NAME, file);
        image = settings.apply(readImageFile(zarn::String(file)));
    } else {
        image = readImageFile(path_.path);
    }
    setBitmap(image);
    store();
}

void Graphic::setFileName(const zarn::String& path)
{
    if (!item_ || !item_->isValid()) {
        path_.setPath(path);
        reload();
        return;
    }
    std::vector<RCPtr<SetupItem>> entries;
    item_->referrers(entries);
    path_.setPath(path);
    // With the origin gone, reload() reads path_ rather than the former rescale source.
    item_->clearChildGroup(TID_TEMPLATE_FILE);
    // store() inside reload() writes the new VID_FILE_NAME, which the entries below take as their
    // key, so it has to run first.
    reload();
    // The key of every entry is the file name: users see the new one.
    for (const RCPtr<SetupItem>& entry : entries)
        if (entry)
            entry->updateReference(*item_);
}

// Shrinks to fit with the proportions kept, and never enlarges. 800 x 600 into 100 x 100 gives
// scale 0.125 and 100 x 75; 1000 x 2 gives 100 x 1, as max() keeps a thin image from vanishing.
std::pair<int, int> Graphic::thumbnailSize(int width, int height, int requestedWidth, int requestedHeight)
{
    if (width <= 0 || height <= 0 || (width <= requestedWidth && height <= requestedHeight))
        return {width, height};
    const double scale = std::min(double(requestedWidth) / width, double(requestedHeight) / height);
    return {std::max(1, int(width * scale)), std::max(1, int(height * scale))};
}

// Built from the content hash, so a picture stored with new bytes gets new keys and thumbnails of
// its old state are not matched.
std::string Graphic::thumbnailKey(int width, int height) const
{
    return hash_ + "-" + std::to_string(width) + "x" + std::to_string(height);
}

uint32_t Graphic::dataSize() const
{
    if (!item_ || !item_->isValid())
        return 0;
    if (const RCPtr<SetupItem> stream = item_->childItem(TID_GRAPHIC_STREAM, 0))
        return stream->valueSize(VID_DATA);
    return item_->valueSize(VID_DATA);
}

RCPtr<SetupItem> Graphic::rescaleOrigin() const
{
    if (!item_ || !item_->isValid())
        return nullptr;
    return item_->childItem(TID_TEMPLATE_FILE, 0);
}

zarn::String Graphic::sourceFileName() const
{
    if (const RCPtr<SetupItem> origin = rescaleOrigin()) {
        std::u16string file;
        origin->getUtf16(VID_FILE_NAME, file);
        return zarn::String(file);
    }
    return path_.path;
}

// Dithering counts as on when there is no item or no stored value.
bool Graphic::isDithered() const
{
    uint8_t smooth = 1;
    if (!item_ || !item_->getValueTP(VID_SMOOTH, &smooth))
        return true;
    return smooth != 0;
}

void Graphic::setDithered(bool dithered)
{
    if (item_)
        item_->setValueT<uint8_t>(VID_SMOOTH, dithered ? 1 : 0);
}

void Graphic::removeFromSetup()
{
    if (!item_)
        throw zarn::InternalException(zarn::String(u"Graphic::removeFromSetup: graphic is a temporary"));
    // The graphic model deletes the graphic when its item goes, which may be
    // before remove() returns: nothing of this object is touched after it.
    const RCPtr<SetupItem> item = item_;
    std::vector<RCPtr<SetupItem>> entries;
    item->referrers(entries);
    // Entries referring to the graphic go before the item does. Removing one may invalidate
    // another, hence the isValid() test on each.
    for (const RCPtr<SetupItem>& entry : entries)
        if (entry && entry->isValid())
            entry->remove();
    item->remove();
}

bool Graphic::attachTo(const RCPtr<SetupItem>& item) const
{
    return item && item_ && item->setReference(kGraphicReference, VID_FILE_NAME, item_);
}

// Reference ids count up from kEntryReferenceBase, entry 3 using base + 3; a negative k would land
// on ids below the base.
bool Graphic::attachAsEntry(const RCPtr<SetupItem>& item, int k) const
{
    return item && item_ && k >= 0 && item->setReference(uint16_t(kEntryReferenceBase + k), VID_FILE_NAME, item_);
}

// Drops only what is in memory; path_, hash_ and the item with its stored data stay.
void Graphic::clear()
{
    bitmap_ = Bitmap();
    opaque_ = Bitmap();
    width_ = height_ = 0;
}
