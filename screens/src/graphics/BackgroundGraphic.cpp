// The background image of the dials sits with the graphics: it reads the
// setup's graphic it refers to, and graphics come after the gauges.
#include <screens/gauges/BackgroundGraphic.h>

#include <screens/gauges/Gauge.h>
#include <screens/gauges/GaugeRenderer.h>
#include <screens/gauges/ItemValueAccessors.h>
#include <screens/gauges/PlainGaugeSupport.h>
#include <screens/gauges/PropDescriptors.h>
#include <screens/graphics/Graphic.h>
#include <screens/graphics/GraphicPropertyPolicy.h>
#include <screens/graphics/GraphicSourceModel.h>

#include <setup/document/SetupModel.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/domain/DomainPolicies.h"
#include "zarn/property/PropertyPolicies.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace {

// The opaque pixels of the graphic as the renderer draws them: 24-bit, or
// 32-bit with alpha 0 where the colour is the mask's (its alpha ignored).
zarn::raster::AggCanvas backgroundCanvasOf(const zarn::image::RgbaImage& image, bool masked, zarn::Rgba mask)
{
    using zarn::raster::AggCanvas;
    const int w = image.width();
    const int h = image.height();
    AggCanvas canvas(w, h, zarn::Rgba{0, 0, 0, 255}, masked ? AggCanvas::Format::Rgba32 : AggCanvas::Format::Bgr24);
    for (int y = 0; y < h; ++y) {
        const uint8_t* in = image.row(y);
        uint8_t* out = canvas.row(y);
        for (int x = 0; x < w; ++x, in += zarn::image::RgbaImage::kBytesPerPixel) {
            if (masked) {
                const bool clear = in[0] == mask.red && in[1] == mask.green && in[2] == mask.blue;
                out[0] = in[0];
                out[1] = in[1];
                out[2] = in[2];
                out[3] = clear ? 0 : 255;
                out += 4;
            } else {
                out[0] = in[2];
                out[1] = in[1];
                out[2] = in[0];
                out += 3;
            }
        }
    }
    return canvas;
}

} // namespace

BackgroundGraphic::BackgroundGraphic(Gauge& gauge) : gauge_(gauge) {}

BackgroundGraphic::~BackgroundGraphic() = default;

bool BackgroundGraphic::canWrite() const
{
    return gauge_.item() && gauge_.setup();
}

// --- properties ---

zarn::StringMapPolicy<zarn::String> BackgroundGraphic::graphicChoices() const
{
    zarn::StringMapPolicy<zarn::String> policy;
    policy.entries.push_back({zarn::String(), zarn::String()});
    const SetupModel* document = gauge_.setup();
    const zarn::RCPtr<SetupItem> root = document ? document->rootItem() : nullptr;
    if (!root)
        return policy;
    const int count = root->itemCount(TID_BITMAP);
    for (int i = 0; i < count; ++i) {
        const zarn::RCPtr<SetupItem> item = root->item(TID_BITMAP, i);
        const zarn::String name = item ? getString(item.get(), VID_FILE_NAME) : zarn::String();
        // A nameless graphic cannot be referred to by name.
        if (name.empty())
            continue;
        const bool listed = std::any_of(policy.entries.begin(), policy.entries.end(),
                                        [&name](const auto& entry) { return entry.key == name; });
        if (!listed)
            policy.entries.push_back({name, name});
    }
    return policy;
}

void BackgroundGraphic::addProperties(MultiProperties& set)
{
    // Picked in a graphic picker among the setup's graphics; typed text names one.
    GraphicPropertyPolicy image;
    if (SetupModel* document = gauge_.setup())
        image.graphics = dynamic_cast<GraphicSourceModel*>(&document->graphicModel());
    set.addAccessorProperty([this] { return graphic_; },
                            [this](const zarn::GuardedPtr<Graphic>& picked) { setGraphic(picked); }, image,
                            propinfo::gauge::backgroundImage());
    set.addAccessorProperty([this] { return transparentColour(); },
                            [this](const zarn::Rgba& colour) { setTransparentColour(colour); },
                            zarn::ColourPropertyPolicy{}, propinfo::gauge::transparentColour());
    set.addAccessorProperty([this] { return isTransparent(); }, [this](const bool& on) { setTransparent(on); },
                            zarn::BoolPropertyPolicy{}, propinfo::gauge::transparent());
}

// --- values ---

template <class Field, class Value>
void BackgroundGraphic::setValue(Field& field, const Value& value)
{
    if (value == field.value)
        return;
    // Without an item (a drawing on its own) the gauge keeps the value.
    if (!canWrite()) {
        field.setCached(value);
        rebuildBitmap();
        return;
    }
    gauge_.beginUpdate();
    field.set(gauge_, value);
    rebuildBitmap();
    gauge_.endUpdate();
}

void BackgroundGraphic::setTransparentColour(const zarn::Rgba& colour)
{
    setValue(transparentColour_, colour);
}

void BackgroundGraphic::setTransparent(bool on)
{
    setValue(transparent_, on);
}

void BackgroundGraphic::setGraphic(const zarn::GuardedPtr<Graphic>& graphic)
{
    const Graphic* wanted = graphic.get();
    // Only a stored graphic can be referred to.
    if (wanted && !wanted->item())
        return;
    setGraphicItem(wanted ? wanted->item() : nullptr);
}

void BackgroundGraphic::setGraphicName(const zarn::String& name)
{
    if (name.empty()) {
        setGraphicItem(nullptr);
        return;
    }
    const SetupModel* document = gauge_.setup();
    const zarn::RCPtr<SetupItem> root = document ? document->rootItem() : nullptr;
    zarn::RCPtr<SetupItem> target;
    if (root)
        target = root->findShallowUtf16(TID_BITMAP, VID_FILE_NAME, name.c_str());
    if (!target)
        throw zarn::Exception(zarn::translate(u"The setup has no graphic named \"%0\"").arg(name));
    setGraphicItem(target);
}

void BackgroundGraphic::setGraphicItem(const zarn::RCPtr<SetupItem>& target)
{
    // The same item again (whichever object stands for it) is no change; a
    // reference that names no readable graphic can still be cleared.
    if (target == referenced_)
        return;
    std::unique_ptr<Graphic> next = readGraphic(target);
    const zarn::RCPtr<SetupItem>& stored = gauge_.item();
    if (!canWrite()) {
        ownGraphic_ = std::move(next);
        graphic_ = zarn::GuardedPtr<Graphic>(ownGraphic_.get());
        referenced_ = target;
        imageName_ = ownGraphic_ ? getString(target.get(), VID_FILE_NAME) : zarn::String();
        rebuildBitmap();
        gauge_.notifyChanged();
        return;
    }
    SetupUndoScope scope = gauge_.openUndoScope();
    gauge_.beginUpdate();
    const zarn::RCPtr<SetupItem> before = referenced_;
    try {
        // Known first, so the item's change reads as the gauge's own.
        referenced_ = target;
        if (target)
            stored->setReference(Graphic::kGraphicReference, VID_FILE_NAME, target);
        else
            stored->removeReference(Graphic::kGraphicReference);
        ownGraphic_ = std::move(next);
        graphic_ = zarn::GuardedPtr<Graphic>(ownGraphic_.get());
        imageName_ = ownGraphic_ ? getString(target.get(), VID_FILE_NAME) : zarn::String();
        rebuildBitmap();
        gauge_.notifyChanged();
    } catch (...) {
        referenced_ = before;
        gauge_.endUpdate();
        throw;
    }
    gauge_.endUpdate();
    scope.close();
}

// --- life cycle ---

std::unique_ptr<Graphic> BackgroundGraphic::readGraphic(const zarn::RCPtr<SetupItem>& target)
{
    if (!target || !target->isValid() || target->tid() != TID_BITMAP)
        return nullptr;
    std::unique_ptr<Graphic> graphic = Graphic::fromItem(target);
    if (!graphic || !graphic->bitmap().isValid())
        return nullptr;
    return graphic;
}

void BackgroundGraphic::loadValues(const SetupItem& item)
{
    transparentColour_.load(item);
    transparent_.load(item);
}

void BackgroundGraphic::load()
{
    ownGraphic_.reset();
    graphic_ = zarn::GuardedPtr<Graphic>();
    referenced_ = nullptr;
    imageName_.clear();
    const zarn::RCPtr<SetupItem>& stored = gauge_.item();
    if (!stored) {
        rebuildBitmap();
        return;
    }
    loadValues(*stored);
    referenced_ = stored->getReference(Graphic::kGraphicReference);
    if (referenced_) {
        ownGraphic_ = readGraphic(referenced_);
        if (ownGraphic_) {
            graphic_ = zarn::GuardedPtr<Graphic>(ownGraphic_.get());
            imageName_ = getString(referenced_.get(), VID_FILE_NAME);
        }
    }
    // Sizes the gauge to the image on the way.
    rebuildBitmap();
}

void BackgroundGraphic::addValues(SetupItem& item)
{
    transparentColour_.insert(item, transparentColour_.value);
    transparent_.insert(item, transparent_.value);
}

void BackgroundGraphic::add()
{
    if (const zarn::RCPtr<SetupItem>& stored = gauge_.item())
        addValues(*stored);
}

bool BackgroundGraphic::showsStoredValues(const SetupItem& item) const
{
    return membersMatchItem(item, transparentColour_, transparent_) &&
           item.getReference(Graphic::kGraphicReference) == referenced_;
}

void BackgroundGraphic::rebuildBitmap()
{
    const Graphic* graphic = graphic_.get();
    if (graphic && graphic->opaqueBitmap().isValid())
        bitmap_ = backgroundCanvasOf(graphic->opaqueBitmap(), transparent_.value, transparentColour_.value);
    else
        bitmap_ = zarn::raster::AggCanvas();
    afterLoad();
}

void BackgroundGraphic::afterLoad()
{
    if (bitmap_.isEmpty() || !gauge_.isResizable())
        return;
    const GaugeSize image{int16_t(std::min(bitmap_.width(), int(INT16_MAX))),
                          int16_t(std::min(bitmap_.height(), int(INT16_MAX)))};
    if (image == gauge_.size())
        return;
    if (!canWrite()) {
        gauge_.setSize(image);
        return;
    }
    SetupUndoScope scope = gauge_.openUndoScope();
    gauge_.setSize(image);
    gauge_.storeSizeIfChanged();
    gauge_.constrainAndStorePosition();
    scope.close();
}

// --- drawing ---

void BackgroundGraphic::draw(GaugeRenderer& renderer) const
{
    if (!bitmap_.isEmpty())
        renderer.drawBitmap(bitmap_, {0, 0});
}
