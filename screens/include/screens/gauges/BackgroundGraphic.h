#pragma once
// The background image a dial draws behind itself: one graphic of the setup
// and a colour of it that may be made transparent. The gauge's item refers
// to the graphic's item; the colour and the switch live in the gauge's item.
// While a graphic is set the gauge takes its size.

#include <screens/gauges/MultiProperties.h>

#include <opalite/VidProperty.h>

#include <opalite5/Identifiers.h>

#include <setup/document/SetupNode.h>

#include "platform/raster/AggCanvas.h"
#include "zarn/base/GuardedObject.h"
#include "zarn/base/RCPtr.h"
#include "zarn/base/String.h"
#include "zarn/property/StringMapPolicy.h"
#include "zarn/text/ColourText.h"

#include <functional>
#include <memory>

class Gauge;
class Graphic;
class GaugeRenderer;

class BackgroundGraphic {
public:
    // The application's default transparency mask: opaque magenta.
    static constexpr zarn::Rgba kDefaultTransparentColour{255, 0, 255, 255};

    explicit BackgroundGraphic(Gauge& gauge);
    ~BackgroundGraphic();
    BackgroundGraphic(const BackgroundGraphic&) = delete;
    BackgroundGraphic& operator=(const BackgroundGraphic&) = delete;

    // The image, the colour and the switch, in this order, as undoable
    // properties of the gauge. The image is chosen by name among the
    // graphics the setup holds when the set is made.
    void addProperties(MultiProperties& set);
    void defineProperties(MultiProperties& set) { addProperties(set); }
    // The image row's choices: none, then every graphic of the setup.
    zarn::StringMapPolicy<zarn::String> graphicChoices() const;

    // Reads colour, switch and image from the gauge's item; an item the
    // reference names that is no readable graphic leaves no image.
    void load();
    // Writes colour and switch into the gauge's new item.
    void add();
    // The gauge takes the image's size (when it may be resized).
    void afterLoad();
    // The image at the gauge's origin, masked when transparent.
    void draw(GaugeRenderer& renderer) const;

    // The colour and the switch as the item holds them (defaults when it
    // lacks them), and their first write into a new item.
    void loadValues(const SetupItem& item);
    void addValues(SetupItem& item);
    // Whether colour, switch and image are those the item holds.
    bool showsStoredValues(const SetupItem& item) const;

    zarn::Rgba transparentColour() const noexcept { return transparentColour_.value; }
    zarn::Rgba transparentColourDefault() const noexcept { return transparentColour_.defaultValue; }
    bool isTransparent() const noexcept { return transparent_.value; }
    // Each writes the gauge's item in its undo step and redraws it; a value
    // equal to the current one does nothing.
    void setTransparentColour(const zarn::Rgba& colour);
    void setTransparent(bool on);
    // The graphic's stored item becomes the image, one undo step; an empty
    // pointer removes the image (the gauge keeps its size). The same
    // graphic, or another over the same item, does nothing; so does a
    // graphic that is not stored in the setup.
    void setGraphic(const zarn::GuardedPtr<Graphic>& graphic);
    // The setup's graphic of that name; empty removes the image. A name no
    // graphic has throws zarn::Exception and changes nothing.
    void setGraphicName(const zarn::String& name);
    // Optional validators that see every new value before it is stored.
    void setTransparentColourAdjust(std::function<zarn::Rgba(const zarn::Rgba&)> adjust)
    {
        transparentColour_.clamp = std::move(adjust);
    }
    void setTransparentAdjust(std::function<bool(const bool&)> adjust) { transparent_.clamp = std::move(adjust); }

    const zarn::GuardedPtr<Graphic>& graphic() const noexcept { return graphic_; }
    const zarn::String& imageName() const noexcept { return imageName_; }
    // What draw paints: the graphic's opaque pixels, 32-bit with the
    // transparent colour left out while the switch is on; empty without.
    const zarn::raster::AggCanvas& bitmap() const noexcept { return bitmap_; }
    Gauge& gauge() const noexcept { return gauge_; }

private:
    bool canWrite() const;
    // One undo step with the bitmap rebuilt; an equal value does nothing.
    template <class Field, class Value>
    void setValue(Field& field, const Value& value);
    void setGraphicItem(const zarn::RCPtr<SetupItem>& target);
    // The graphic over the item, or none when it is no graphic or does not
    // decode.
    static std::unique_ptr<Graphic> readGraphic(const zarn::RCPtr<SetupItem>& target);
    void rebuildBitmap();

    Gauge& gauge_;
    VidProperty<VID_BK_RGB, zarn::Rgba> transparentColour_{kDefaultTransparentColour};
    VidProperty<VID_TRANSPARENT, bool> transparent_{false};
    // No graphic model hands out graphics yet: the background keeps its own
    // over the item it refers to.
    std::unique_ptr<Graphic> ownGraphic_;
    zarn::GuardedPtr<Graphic> graphic_;
    // What the item's reference named at the last load or set, graphic or not.
    zarn::RCPtr<SetupItem> referenced_;
    zarn::String imageName_;
    zarn::raster::AggCanvas bitmap_;
};

using GaugeBackgroundImage = BackgroundGraphic;
