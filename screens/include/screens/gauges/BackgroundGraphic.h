#pragma once
// The background image a dial draws behind itself: one graphic of the setup
// and a colour of it that may be made transparent. The colour and the switch
// live in the owning gauge's item and are edited as the gauge's properties.

#include <screens/gauges/MultiProperties.h>

#include <opalite/VidProperty.h>

#include <opalite5/Identifiers.h>

#include <setup/document/SetupNode.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/String.h"
#include "zarn/text/ColourText.h"

class Gauge;
class Graphic;

class BackgroundGraphic {
public:
    // The application's default transparency mask: opaque magenta.
    static constexpr zarn::Rgba kDefaultTransparentColour{255, 0, 255, 255};

    explicit BackgroundGraphic(Gauge& gauge);
    BackgroundGraphic(const BackgroundGraphic&) = delete;
    BackgroundGraphic& operator=(const BackgroundGraphic&) = delete;

    // The colour and the switch, in this order, as undoable properties of
    // the gauge. The image itself is chosen once graphics are loaded with it.
    void defineProperties(MultiProperties& set);

    // The colour and the switch as the item holds them (defaults when it
    // lacks them), and their first write into a new item. The image is read
    // and drawn with the graphics it refers to.
    void loadValues(const SetupItem& item);
    void addValues(SetupItem& item);
    // Whether the colour and the switch are those the item holds.
    bool showsStoredValues(const SetupItem& item) const;

    zarn::Rgba transparentColour() const noexcept { return transparentColour_.value; }
    zarn::Rgba transparentColourDefault() const noexcept { return transparentColour_.defaultValue; }
    bool isTransparent() const noexcept { return transparent_.value; }
    // Each writes the gauge's item in its undo step and redraws it; a value
    // equal to the current one does nothing.
    void setTransparentColour(const zarn::Rgba& colour);
    void setTransparent(bool on);
    // Optional validators that see every new value before it is stored.
    void setTransparentColourAdjust(std::function<zarn::Rgba(const zarn::Rgba&)> adjust)
    {
        transparentColour_.clamp = std::move(adjust);
    }
    void setTransparentAdjust(std::function<bool(const bool&)> adjust) { transparent_.clamp = std::move(adjust); }

    const zarn::GuardedPtr<Graphic>& graphic() const noexcept { return graphic_; }
    const zarn::String& imageName() const noexcept { return imageName_; }
    Gauge& gauge() const noexcept { return gauge_; }

private:
    Gauge& gauge_;
    VidProperty<VID_BK_RGB, zarn::Rgba> transparentColour_{kDefaultTransparentColour};
    VidProperty<VID_TRANSPARENT, bool> transparent_{false};
    zarn::GuardedPtr<Graphic> graphic_;
    zarn::String imageName_;
};
