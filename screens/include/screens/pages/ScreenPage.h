#pragma once
// One screen page: its store item, its gauge tree, its cached colours and
// default font, its editable properties and its revision, raised whenever
// the page reports a change. Colours are stored as 24-bit numbers (red
// lowest) and read back opaque.

#include <setup/document/Setup.h>
#include <setup/document/SetupNode.h>
#include <screens/gauges/GaugeGeometry.h>
#include <screens/pages/Screen.h>

#include "platform/raster/AggCanvas.h"

#include "zarn/base/GuardedObject.h"
#include "zarn/base/RCPtr.h"
#include "zarn/base/String.h"
#include "zarn/domain/GaugeFont.h"
#include "zarn/text/ColourText.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

class Gauge;
class GaugeModel;
class GaugeRenderer;
class Screen;
class SetupModel;

namespace zarn {
class Properties;
}

class ScreenPage : public zarn::GuardedObject, public SetupNodeListener, public SetupUpdateListener {
public:
    // Pictures stored with a page (VID_DATA) in any format the program reads;
    // the windowing side installs the decoder. Empty when the bytes do not decode.
    using PictureDecoder = std::function<zarn::raster::AggCanvas(std::span<const uint8_t>)>;
    static void setPictureDecoder(PictureDecoder decoder);

    ScreenPage(Screen& screen, uint16_t id, zarn::RCPtr<SetupItem> item);
    ~ScreenPage() override;
    ScreenPage(const ScreenPage&) = delete;
    ScreenPage& operator=(const ScreenPage&) = delete;

    // Raises the revision, rereads the colours and the default font and
    // has the gauge model rebuild the gauges from the item.
    void load();
    void reloadDefaults();

    uint16_t pageId() const noexcept { return pageId_; }
    const zarn::RCPtr<SetupItem>& item() const noexcept { return item_; }
    Screen& screen() const noexcept { return screen_; }
    SetupModel& setup() const;
    GaugeModel& gaugeModel() const noexcept { return *gaugeModel_; }
    zarn::GuardedPtr<GaugeModel> gaugeModelHandle() const;
    Screen::Size screenSize() const;
    uint32_t revision() const noexcept { return revision_; }
    bool isChanged() const noexcept { return changed_; }

    zarn::String name() const;
    void setName(const zarn::String& name);
    bool hasName() const;
    void setLocalFileName(const zarn::String& name);

    zarn::Rgba screenColour() const noexcept { return screenColour_; }
    zarn::Rgba defaultBgColour() const noexcept { return defaultBgColour_; }
    zarn::Rgba defaultLineColour() const noexcept { return defaultLineColour_; }
    zarn::Rgba defaultFillColour() const noexcept { return defaultFillColour_; }
    zarn::Rgba defaultTextColour() const noexcept { return defaultTextColour_; }
    zarn::Rgba defaultWarningColour() const noexcept { return defaultWarningColour_; }
    void setScreenColour(const zarn::Rgba& colour);
    void setDefaultBgColour(const zarn::Rgba& colour);
    void setDefaultLineColour(const zarn::Rgba& colour);
    void setDefaultFillColour(const zarn::Rgba& colour);
    void setDefaultTextColour(const zarn::Rgba& colour);
    void setDefaultWarningColour(const zarn::Rgba& colour);
    const zarn::GaugeFont& defaultFont() const noexcept { return defaultFont_; }
    void setDefaultFont(const zarn::GaugeFont& font);

    // Display type 8: pages 3 and 4 only; any other type: every page but 0.
    bool supportsEnable() const;
    bool isEnabled() const;
    // zarn::Exception when the page does not support it.
    void setEnabled(bool enabled);
    // One undo step "Enable %0" or "Disable %0"; nothing when not supported.
    void toggleEnabled();
    bool isFavourite() const;
    void setFavourite(bool favourite);
    bool isInUse() const;
    bool isAlarmScreen() const;
    bool isOnChangeScreen() const;
    bool isSplashScreen() const;
    zarn::String comment() const;
    zarn::String tagsText() const;
    // The stored picture decoded; an empty canvas without one, when it does
    // not decode or when no decoder is installed.
    zarn::raster::AggCanvas thumbnail() const;
    bool hasKeypadEvents() const;
    // The page has no gauge.
    bool isEmpty() const;
    // Some gauge animates.
    bool hasAnimation() const;
    // The only gauge is the text gauge that shows the page number ("3.").
    bool isDefaultContent() const;
    // An ordinary screen of the display, which a new page labels with its number.
    bool isNumbered() const;
    // A top-level gauge other than the one excepted shows the page's number label.
    bool showsOwnNumber(const Gauge* except = nullptr) const;
    // A text showing page from's number label (a copied page's, or one pasted
    // from it) shows this page's instead, one digit's width further left for
    // each digit more as a new page's label stands; false, and nothing
    // changes, for any other gauge or on a page without a number.
    bool relabelNumber(Gauge& gauge, uint16_t from);
    // The page's gauge bound to the item; null when none.
    std::shared_ptr<Gauge> findGauge(const zarn::RCPtr<SetupItem>& item) const;
    // Each gauge draws at its own origin, in the renderer's clip.
    void draw(GaugeRenderer& renderer) const;
    // The same for the top-level gauges that the choice takes, given their
    // place in depth order; drawn hears of each after it drew.
    void draw(GaugeRenderer& renderer, const std::function<bool(std::size_t)>& choice,
              const std::function<void(std::size_t)>& drawn = {}) const;
    // Removes every gauge as the undo step "Clear Screen %0".
    void clear();
    // Appends a group gauge item of that name with a new packed UUID.
    zarn::RCPtr<SetupItem> createGroupNode(const zarn::String& name);
    // A new gauge of the kind at the root of the page's tree, placed in the
    // rectangle as the kind places a new gauge (the gauge model's edit);
    // empty, with nothing written, for a kind that makes no gauge.
    std::shared_ptr<Gauge> createGauge(uint16_t kind, const GaugeRect& rect);
    // The same at the kind's own size for the display, its corner at the point.
    std::shared_ptr<Gauge> createGaugeAt(uint16_t kind, const GaugePoint& point);

    // The splash duration in seconds: VID_MILLISECS of the "EVENT MGR"
    // output, 0 without it. Setting limits it to 0..65.535 s; NaN stores 0.
    double splashDuration() const;
    void setSplashDuration(double seconds);

    // Raises the revision and emits the screen's pageChanged.
    void notifyChanged();
    void notifyGaugeChanged(Gauge* gauge);

    // Built on first request.
    zarn::Properties& properties();

private:
    void onSetupNodeEvent(const SetupNodeEvent& event) override;
    void updateBegun() override {}
    void updateEnded() override;
    void buildProperties();
    void writeColour(uint16_t vid, zarn::Rgba& cached, const zarn::Rgba& colour);
    zarn::Rgba readColour(uint16_t vid, const zarn::Rgba& fallback) const;
    bool readFlag(uint16_t vid, bool fallback) const;
    zarn::String readText(uint16_t vid) const;

    Screen& screen_;
    uint16_t pageId_;
    zarn::RCPtr<SetupItem> item_;
    uint32_t revision_ = 0;
    bool changed_ = false;
    zarn::Rgba screenColour_{0, 0, 0, 255};
    zarn::Rgba defaultBgColour_{0, 0, 0, 255};
    zarn::Rgba defaultLineColour_{0, 0, 0, 255};
    zarn::Rgba defaultFillColour_{0, 0, 0, 255};
    zarn::Rgba defaultTextColour_{0, 0, 0, 255};
    zarn::Rgba defaultWarningColour_{0, 0, 0, 255};
    zarn::GaugeFont defaultFont_;
    std::unique_ptr<zarn::Properties> properties_;
    std::unique_ptr<GaugeModel> gaugeModel_;
    bool propertiesBuilt_ = false;
};
