/*
 * Represents one screen page over its setup item: cached default colours and font, flags and texts
 * read from the item on demand, and a GaugeModel holding the gauges. Setters write to the item,
 * and value events on that item refresh the cached defaults. Setup events and gauge changes set
 * one flag, which updateEnded() turns into a single new revision and a pageChanged signal.
 * ScreenImage compares that revision to tell whether its last drawing still holds. Drawing walks
 * the gauges in model order, optionally through a filter.
 */
#include <screens/pages/ScreenPage.h>

#include <screens/pages/Screen.h>
#include <screens/gauges/Gauge.h>
#include <screens/gauges/GaugeModel.h>
#include <screens/gauges/GaugeRenderer.h>
#include <screens/gauges/ItemValueAccessors.h>
#include <screens/gauges/TextGauge.h>
#include <screens/pages/ScreenNames.h>

#include <setup/document/GaugeFontItem.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNodeEvent.h>
#include <setup/document/SetupUndoScope.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/crypto/Uuid.h"
#include "zarn/property/Properties.h"
#include "zarn/property/PropertyError.h"
#include "zarn/text/StandardColours.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr uint16_t kGroupGaugeKind = 38;
constexpr uint16_t kTextGaugeKind = 7;

// One decoder serves all pages. It is created empty on first use, so thumbnails stay empty until
// setPictureDecoder() has been called.
ScreenPage::PictureDecoder& pictureDecoder()
{
    static ScreenPage::PictureDecoder decoder;
    return decoder;
}

template <class T>
bool readPageValue(const SetupItem& item, uint16_t vid, T& out)
{
    // The size is checked first, so a value stored with another width is treated as absent instead
    // of being read in part.
    return item.valueSize(vid) == sizeof out && item.getValue(vid, &out, sizeof out);
}

} // namespace

void ScreenPage::setPictureDecoder(PictureDecoder decoder)
{
    pictureDecoder() = std::move(decoder);
}

// The item must not be null, since it is used at once. The page registers both with its item and
// for setup updates, and the destructor undoes both.
ScreenPage::ScreenPage(Screen& screen, uint16_t id, zarn::RCPtr<SetupItem> item)
    : screen_(screen), pageId_(id), item_(std::move(item))
{
    properties_ = std::make_unique<zarn::Properties>(&screen_.setup());
    gaugeModel_ = std::make_unique<GaugeModel>(screen_.setup(), item_, pageId_);
    gaugeModel_->setPage(this);
    item_->addListener(this);
    screen_.setup().addUpdateListener(this);
    gaugeModel_->changed.connect(this, [this](Gauge&) { changed_ = true; });
}

ScreenPage::~ScreenPage()
{
    // Listening stops before anything is torn down, so no event reaches a half-destroyed page. The
    // properties then go before the gauge model.
    screen_.setup().removeUpdateListener(this);
    item_->removeListener(this);
    properties_.reset();
    gaugeModel_.reset();
}

SetupModel& ScreenPage::setup() const
{
    return screen_.setup();
}

zarn::GuardedPtr<GaugeModel> ScreenPage::gaugeModelHandle() const
{
    return zarn::GuardedPtr<GaugeModel>(gaugeModel_.get());
}

Screen::Size ScreenPage::screenSize() const
{
    return screen_.screenSize();
}

void ScreenPage::load()
{
    ++revision_;
    reloadDefaults();
    gaugeModel_->load();
}

zarn::Rgba ScreenPage::readColour(uint16_t vid, const zarn::Rgba& fallback) const
{
    return getColour(item_.get(), vid, fallback);
}

// Packs the colour with red in the lowest byte: red 255, green 128, blue 0 is stored as 0x0080FF.
// Alpha is not stored.
void ScreenPage::writeColour(uint16_t vid, zarn::Rgba& cached, const zarn::Rgba& colour)
{
    // The cache is set before the item is written, because the write can raise an event whose
    // handler reads the cached colours again from the item.
    cached = colour;
    const uint32_t stored = uint32_t(colour.red) | uint32_t(colour.green) << 8 | uint32_t(colour.blue) << 16;
    item_->setValueT<uint32_t>(vid, stored);
}

// Fills the cached defaults from the item. A colour the item does not hold gets the standard
// colour named beside it.
void ScreenPage::reloadDefaults()
{
    namespace standard = zarn::standardColours;
    screenColour_ = readColour(VID_SCREEN_RGB, standard::black);
    defaultBgColour_ = readColour(VID_BK_RGB, standard::charcoal);
    defaultLineColour_ = readColour(VID_LINE_RGB, standard::silver);
    defaultFillColour_ = readColour(VID_FILL_RGB, standard::amber);
    defaultTextColour_ = readColour(VID_TEXT_RGB, standard::silver);
    defaultWarningColour_ = readColour(VID_WARNING_RGB, standard::red);
    defaultFont_ = readGaugeFont(item_.get());
}

bool ScreenPage::readFlag(uint16_t vid, bool fallback) const
{
    uint8_t stored = 0;
    // Any non-zero byte counts as true; the fallback applies when the value is missing or is not
    // one byte long.
    return readPageValue(*item_, vid, stored) ? stored != 0 : fallback;
}

zarn::String ScreenPage::readText(uint16_t vid) const
{
    return getString(item_.get(), vid);
}

zarn::String ScreenPage::name() const
{
    return readText(VID_NAME);
}

void ScreenPage::setName(const zarn::String& name)
{
    item_->setStringIfChanged(VID_NAME, std::u16string(name));
}

bool ScreenPage::hasName() const
{
    return !name().empty();
}

void ScreenPage::setLocalFileName(const zarn::String& name)
{
    item_->setStringIfChanged(VID_LOCAL_FILENAME, std::u16string(name));
}

void ScreenPage::setScreenColour(const zarn::Rgba& colour)
{
    writeColour(VID_SCREEN_RGB, screenColour_, colour);
}
void ScreenPage::setDefaultBgColour(const zarn::Rgba& colour)
{
    writeColour(VID_BK_RGB, defaultBgColour_, colour);
}
void ScreenPage::setDefaultLineColour(const zarn::Rgba& colour)
{
    writeColour(VID_LINE_RGB, defaultLineColour_, colour);
}
void ScreenPage::setDefaultFillColour(const zarn::Rgba& colour)
{
    writeColour(VID_FILL_RGB, defaultFillColour_, colour);
}
void ScreenPage::setDefaultTextColour(const zarn::Rgba& colour)
{
    writeColour(VID_TEXT_RGB, defaultTextColour_, colour);
}
void ScreenPage::setDefaultWarningColour(const zarn::Rgba& colour)
{
    writeColour(VID_WARNING_RGB, defaultWarningColour_, colour);
}

void ScreenPage::setDefaultFont(const zarn::GaugeFont& font)
{
    defaultFont_ = font;
    writeGaugeFont(font, *item_);
}

// On display type 8 only pages 3 and 4 can be switched off; on other types all pages can except
// kAllScreens.
bool ScreenPage::supportsEnable() const
{
    if (setup().displayTypeInfo().type == 8)
        return pageId_ == 3 || pageId_ == 4;
    return pageId_ != screenids::kAllScreens;
}

bool ScreenPage::isEnabled() const
{
    // A page without a stored flag counts as enabled.
    return readFlag(VID_ENABLED, true);
}

// Throws on a page that cannot be switched, whereas toggleEnabled() returns quietly there.
void ScreenPage::setEnabled(bool enabled)
{
    if (!supportsEnable())
        throw zarn::Exception(zarn::format(u"Screen %0 does not support 'enable' property.").arg(int(pageId_)).str());
    item_->setValueT<uint8_t>(VID_ENABLED, enabled ? 1 : 0);
}

void ScreenPage::toggleEnabled()
{
    if (!supportsEnable())
        return;
    // The state is read before the undo scope opens because it also chooses the step's label,
    // "Disable" for a page that is enabled now.
    const bool enabled = isEnabled();
    const zarn::String title = screenTitle(*item_, pageId_);
    SetupUndoScope scope(setup(), zarn::translate(enabled ? u"Disable %0" : u"Enable %0").arg(title));
    setEnabled(!enabled);
    scope.close();
}

bool ScreenPage::isFavourite() const
{
    return readFlag(VID_FAVOURITE, false);
}

void ScreenPage::setFavourite(bool favourite)
{
    item_->setValueT<uint8_t>(VID_FAVOURITE, favourite ? 1 : 0);
}

bool ScreenPage::isInUse() const
{
    return readFlag(VID_ITEM_IN_USE, true);
}

bool ScreenPage::isAlarmScreen() const
{
    return isAlarmScreenId(setup(), pageId_);
}

bool ScreenPage::isOnChangeScreen() const
{
    return isOnChangeScreenId(setup(), pageId_);
}

bool ScreenPage::isSplashScreen() const
{
    return isSplashScreenId(pageId_);
}

zarn::String ScreenPage::comment() const
{
    return readText(VID_COMMENT);
}

zarn::String ScreenPage::tagsText() const
{
    return readText(VID_TAGS);
}

// Returns an empty canvas if no decoder is set or the item holds no picture data.
zarn::raster::AggCanvas ScreenPage::thumbnail() const
{
    const PictureDecoder& decode = pictureDecoder();
    std::vector<uint8_t> bytes;
    if (!decode || !getBytes(item_.get(), VID_DATA, bytes))
        return {};
    return decode(bytes);
}

bool ScreenPage::hasKeypadEvents() const
{
    return item_->itemCount(TID_KEYPAD_EVENT) > 0;
}

bool ScreenPage::isEmpty() const
{
    return gaugeModel_->size() == 0;
}

bool ScreenPage::hasAnimation() const
{
    for (const std::shared_ptr<Gauge>& gauge : *gaugeModel_)
        if (gauge->isAnimated())
            return true;
    return false;
}

// True when the page holds a single text gauge showing just the page's number, for example "5." on
// page 5. The text is read from the gauge's item and must match exactly.
bool ScreenPage::isDefaultContent() const
{
    if (gaugeModel_->size() != 1)
        return false;
    const Gauge& only = *gaugeModel_->gauges().front();
    std::u16string text;
    return only.typeCode() == kTextGaugeKind && only.item() && only.item()->getUtf16(VID_VARSTR, text) &&
           text == pageNumberLabel(pageId_);
}

bool ScreenPage::isNumbered() const
{
    return pageId_ >= 1 && pageId_ <= setup().displayTypeInfo().nScreens;
}

// The excepted gauge is passed over, so a caller can ask whether some other text gauge already
// shows the number; null excepts none.
bool ScreenPage::showsOwnNumber(const Gauge* except) const
{
    const zarn::String own = pageNumberLabel(pageId_);
    return std::any_of(gaugeModel_->gauges().begin(), gaugeModel_->gauges().end(),
                       [&](const std::shared_ptr<Gauge>& gauge) {
                           const auto* text = dynamic_cast<const TextGauge*>(gauge.get());
                           return text && gauge.get() != except && text->text() == own;
                       });
}

// Rewrites a gauge that shows the number of page "from" so that it shows this page's number. It
// returns false and changes nothing if the gauge is not a text gauge, shows something else, or
// this page is not numbered.
bool ScreenPage::relabelNumber(Gauge& gauge, uint16_t from)
{
    auto* text = dynamic_cast<TextGauge*>(&gauge);
    if (!text || from == pageId_ || !isNumbered() || text->text() != pageNumberLabel(from))
        return false;
    // A new page's label has room for two digits and the stop; each digit
    // more stands it one digit's width (8 pixels) further left.
    constexpr int32_t kDigitWidth = 8;
    const auto extraDigits = [](const zarn::String& label) {
        return std::max<int32_t>(0, static_cast<int32_t>(label.size()) - 3);
    };
    const zarn::String own = pageNumberLabel(pageId_);
    // From page 9 to page 100, "9." has no extra digit and "100." has one, so the shift is 8 * (0
    // - 1) = -8. The way back gives +8, and 9 to 12 gives 0.
    const int32_t shift = kDigitWidth * (extraDigits(pageNumberLabel(from)) - extraDigits(own));
    text->setCaption(own);
    if (shift != 0)
        text->moveBy({shift, 0});
    return true;
}

std::shared_ptr<Gauge> ScreenPage::findGauge(const zarn::RCPtr<SetupItem>& item) const
{
    return gaugeModel_->findByItem(item.get());
}

void ScreenPage::draw(GaugeRenderer& renderer) const
{
    draw(renderer, [](std::size_t) { return true; });
}

// Calls choice with the position of each gauge and draws those it accepts. The optional drawn
// callback runs right after its gauge, before the next one is considered, which lets ScreenImage
// read the ink box of that gauge alone.
void ScreenPage::draw(GaugeRenderer& renderer, const std::function<bool(std::size_t)>& choice,
                      const std::function<void(std::size_t)>& drawn) const
{
    std::size_t index = 0;
    for (const std::shared_ptr<Gauge>& gauge : *gaugeModel_) {
        if (choice(index)) {
            renderer.setOrigin(gauge->origin());
            gauge->render(renderer);
            if (drawn)
                drawn(index);
        }
        // Skipped gauges are counted too, so the index stays the position in the model's list.
        ++index;
    }
    // The last gauge's origin must not carry over into later drawing with the same renderer.
    renderer.setOrigin(GaugePoint{});
}

// The whole clearing runs inside one undo scope named after the screen.
void ScreenPage::clear()
{
    SetupUndoScope scope(setup(), zarn::translate(u"Clear Screen %0").arg(screenNumberText(setup(), pageId_)));
    // The model deletes groups with their members' items.
    gaugeModel_->clear();
    scope.close();
}

// Inserts just the setup item for a group, with its name, gauge kind and a fresh UUID. No Gauge
// object is made here and no undo scope is opened, so a caller that wants one has to open it.
zarn::RCPtr<SetupItem> ScreenPage::createGroupNode(const zarn::String& name)
{
    const zarn::RCPtr<SetupItem> group = item_->insertItem(TID_GAUGE, -1);
    if (!group)
        throw zarn::Exception(zarn::String(u"Failed to create Group node"));
    group->setUtf16(VID_NAME, name.c_str());
    group->insertValueT<uint16_t>(VID_GAUGE, kGroupGaugeKind);
    std::string packed;
    zarn::newUuidHex(packed);
    group->setUtf8(VID_UUID_STR, packed.c_str());
    return group;
}

std::shared_ptr<Gauge> ScreenPage::createGauge(uint16_t kind, const GaugeRect& rect)
{
    return gaugeModel_->addGauge(kind, rect);
}

std::shared_ptr<Gauge> ScreenPage::createGaugeAt(uint16_t kind, const GaugePoint& point)
{
    return gaugeModel_->addGaugeAt(kind, point);
}

double ScreenPage::splashDuration() const
{
    const zarn::RCPtr<SetupItem> output = setup().findEventManagerOutput();
    uint16_t milliseconds = 0;
    if (!output || !readPageValue(*output, VID_MILLISECS, milliseconds))
        return 0;
    return milliseconds / 1000.0;
}

void ScreenPage::setSplashDuration(double seconds)
{
    // A NaN passes the clamp and has no milliseconds: refused, as infinity is.
    if (!std::isfinite(seconds))
        throw zarn::PropertyError(
            zarn::translate("The splash screen duration must be a number of seconds.").str());
    const zarn::RCPtr<SetupItem> output = setup().findEventManagerOutput();
    if (!output)
        return;
    // The clamp must precede the cast, as converting an out-of-range double to uint16_t is
    // undefined. 70 seconds is stored as 65535 milliseconds and a negative value as 0. The cast
    // drops fractions, so 1.2345 seconds becomes 1234.
    const double milliseconds = std::clamp(seconds * 1000.0, 0.0, 65535.0);
    output->setValueT<uint16_t>(VID_MILLISECS, static_cast<uint16_t>(milliseconds));
}

// Reports at once, without waiting for updateEnded() and without clearing the flag it checks.
void ScreenPage::notifyChanged()
{
    ++revision_;
    screen_.pageChanged.emit(pageId_);
}

void ScreenPage::notifyGaugeChanged(Gauge* gauge)
{
    ++revision_;
    screen_.gaugeChanged.emit(gauge);
}

void ScreenPage::onSetupNodeEvent(const SetupNodeEvent& event)
{
    // Both bits must be set: the event has to be a value change and concern an item. The cached
    // defaults are then reloaded if that item is this page's own.
    const uint32_t valueOfItem = SetupNodeEvent::Item | SetupNodeEvent::ValueChanged;
    if ((event.flags() & valueOfItem) == valueOfItem && event.node().get() == item_.get())
        reloadDefaults();
    // Other events heard here mark the page changed as well; the signal waits for updateEnded().
    changed_ = true;
}

void ScreenPage::updateEnded()
{
    if (!changed_)
        return;
    // However many events a batch brought, the revision rises once. The flag is cleared before the
    // signal, so a change made by a handler sets it again and is reported after the next update.
    ++revision_;
    changed_ = false;
    screen_.pageChanged.emit(pageId_);
}

zarn::Properties& ScreenPage::properties()
{
    if (!propertiesBuilt_) {
        // The flag is set before building, so a nested call during buildProperties() gets the
        // object as it stands instead of starting a second build.
        propertiesBuilt_ = true;
        buildProperties();
    }
    return *properties_;
}
