/*
 * Shows the LEDs of a setup's display as grid rows and as property forms, and writes edits of
 * their channels, colours and limits back to the setup. The constructor picks the columns from the
 * display's LED layout; their functions and the form properties both go through the model's
 * getters and setters. Each setter that changes the setup does so in an undo step. Cell editors
 * and swatches come from installed hooks, and a cell whose hook is empty simply has no editor or
 * swatch. Callbacks hold guarded pointers to the model, because an editor or form can outlast it.
 */
#include "leds/model/LEDModel.h"

#include <channels/model/CellEditorHooks.h>
#include <channels/model/ChannelFilterModel.h>
#include <channels/model/LEDSetup.h>
#include <channels/model/UnifiedChannelModel.h>

#include <setup/channels/Channel.h>
#include <setup/channels/ChannelPolicies.h>
#include <setup/channels/SetupChannel.h>
#include <setup/displays/DisplayTypeInfo.h>
#include <setup/document/SetupNode.h>
#include <setup/document/SetupUndoScope.h>
#include <setup/document/SetupVariant.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Format.h"
#include "zarn/property/PropertyBase2.h"
#include "zarn/property/PropertyCategory.h"
#include "zarn/property/PropertyPolicies.h"
#include "zarn/property/StringPropertyPolicy.h"
#include "zarn/property/UndoPropertyPolicy.h"

#include <cmath>
#include <limits>
#include <sstream>
#include <stdexcept>

namespace leds {

namespace {

// The hook lives in a function so that it exists on first use, whichever static initialiser asks
// first. It is empty until setLEDColourEditor fills it, so callers test it before the call.
LEDColourEditor& colourEditorHook()
{
    static LEDColourEditor editor;
    return editor;
}

LEDSwatchPainter& swatchPainterHook()
{
    static LEDSwatchPainter painter;
    return painter;
}

// Stands for "no limit" throughout this model; limitText shows it as an empty cell.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

zarn::String limitText(double value)
{
    if (std::isnan(value))
        return zarn::String();
    std::ostringstream text;
    // The stream's default of six significant digits applies: in the plain C locale 7250.5 stays
    // 7250.5, but 1234567 becomes 1.23457e+06.
    text << value;
    return zarn::fromUtf8(text.str().c_str());
}

zarn::String translated(const char16_t* text)
{
    return zarn::translate(text).str();
}

// The channels the pickers offer (class mask 1).
channels::ChannelFilterModel* pickerChannels(SetupModel* setup)
{
    // Null without a setup or when its channel model is of another class; the channel columns then
    // open no editor.
    auto* unified = setup ? dynamic_cast<channels::UnifiedChannelModel*>(&setup->channelModel()) : nullptr;
    return unified ? unified->getFilterModel(1).get() : nullptr;
}

// A property over a getter and a setter of the model, of value type T.
template <typename T, typename Policy, typename Getter, typename Setter>
zarn::PropertyPtr makeProperty(const char16_t* key, const char16_t* label, const char16_t* description,
                               const Policy& policy, Getter getter, Setter setter)
{
    using Base = zarn::PropertyBase2<zarn::IntToType<1>, T, Policy>;
    using Made = zarn::Property2<Base, zarn::PropertyAccessor<Getter, Setter>>;
    return zarn::PropertyPtr(new Made(zarn::makePropertyDescription(zarn::String(key), translated(label),
                                                                    translated(description)),
                                      policy, {std::move(getter), std::move(setter)}));
}

// The model deals in Channel and the input policy in SetupChannel; a channel that is null or
// already gone becomes a null pointer.
zarn::GuardedPtr<SetupChannel> asSetupChannel(const zarn::GuardedPtr<Channel>& channel)
{
    Channel* alive = channel.get();
    return zarn::GuardedPtr<SetupChannel>(alive ? alive->setupChannel() : nullptr);
}

} // namespace

zarn::String LEDColourPropertyPolicy::text(uint16_t value) const
{
    return colours ? colours->colourOf(value).name : zarn::String();
}

// Accepts only the exact name of a listed colour and leaves the value untouched otherwise. When
// two rows share a name, the first one's value is taken.
bool LEDColourPropertyPolicy::parse(const zarn::String& text, uint16_t& value) const
{
    const uint16_t found = colours ? colours->valueOf(text) : LEDColourModel::kNoValue;
    if (found == LEDColourModel::kNoValue)
        return false;
    value = found;
    return true;
}

bool LEDColourPropertyPolicy::fromVariant(const zarn::Variant& variant, uint16_t& value) const
{
    bool ok = false;
    const uint32_t number = variant.toUInt(&ok);
    // Larger numbers are refused because the cast would wrap them, turning 65536 into 0. Whether
    // the list has a colour of that value is not checked here.
    if (!ok || number > 0xFFFF)
        return false;
    value = static_cast<uint16_t>(number);
    return true;
}

void setLEDColourEditor(LEDColourEditor editor)
{
    colourEditorHook() = std::move(editor);
}

const LEDColourEditor& ledColourEditor()
{
    return colourEditorHook();
}

void setLEDSwatchPainter(LEDSwatchPainter painter)
{
    swatchPainterHook() = std::move(painter);
}

const LEDSwatchPainter& ledSwatchPainter()
{
    return swatchPainterHook();
}

// Picks the colour by how far along the row the light stands, k counting from 0. With n = 10,
// lights 0 to 3 get 1, lights 4 to 6 get 4, lights 7 and 8 get 2, and light 9, where e reaches
// 1.0, gets 7. n must not be 0; calculateShiftLights calls this only inside its loop over the n
// lights.
uint16_t shiftLightColour(size_t k, size_t n)
{
    const double e = static_cast<double>(k + 1) / static_cast<double>(n);
    if (e < 0.5)
        return 1;
    if (e < 0.75)
        return 4;
    if (e < 1.0)
        return 2;
    return 7;
}

// --- columns ---

void LEDModelTraits::columnLed(Column& column)
{
    column.headerText = translated(u"LED");
    column.widthSample = translated(u"Flash All");
    column.columnId = kLEDColumnLed;
    column.textFn = [](const DisplayLED& led) { return led.label; };
    column.toolTipFn = [](const DisplayLED& led) { return led.name; };
}

void LEDModelTraits::columnChannel(Column& column)
{
    column.headerText = translated(u"Channel");
    column.widthSample = u"Engine Speed";
    column.columnId = kLEDColumnChannel;
    // The functions capture the traits object and ask the model on each call, so a cell follows
    // the setup without the column being rebuilt.
    column.textFn = [this](const DisplayLED& led) {
        const zarn::GuardedPtr<Channel> channel = model->channel(led);
        return channel ? channel->name() : zarn::String();
    };
    column.flagsFn = [this](const DisplayLED& led) {
        return model->isChannelEditable(led) ? kEditable : kReadOnly;
    };
    column.editorFn = [this](DisplayLED& led, const zarn::FieldTraitsEditorParams& params) -> wxWindow* {
        const channels::ChannelPickerEditor& make = channels::channelPickerEditor();
        channels::ChannelFilterModel* offered = pickerChannels(model->setup_.get());
        if (!make || !offered || !model->isChannelEditable(led))
            return nullptr;
        // The request's callback takes its own copy of the LED and a guarded pointer to the model,
        // since the choice may arrive after this function has returned and the model is gone.
        channels::ChannelPickerRequest request;
        request.parent = params.parent;
        request.channels = offered;
        request.current = model->channel(led);
        request.style = channels::kBorderlessEditorStyle;
        // A row outside the list is no LED: what is picked there goes nowhere.
        request.picked = [owner = zarn::GuardedPtr<LEDModel>(model), led, outside = params.newRow](
                             const zarn::GuardedPtr<Channel>& chosen) {
            if (owner && !outside)
                owner->setChannel(led, chosen);
        };
        return make(request);
    };
}

void LEDModelTraits::columnColour(Column& column)
{
    column.headerText = translated(u"Colour");
    // The swatch stands before the name.
    column.widthSample = u"[] Channel RGB111";
    column.columnId = kLEDColumnColour;
    column.textFn = [this](const DisplayLED& led) { return model->colourName(led); };
    column.flagsFn = [this](const DisplayLED& led) {
        return model->isColourEditable(led) ? kEditable : kReadOnly;
    };
    column.editorFn = [this](DisplayLED& led, const zarn::FieldTraitsEditorParams& params) -> wxWindow* {
        const LEDColourEditor& make = ledColourEditor();
        if (!make || !model->isColourEditable(led))
            return nullptr;
        LEDColourEditorRequest request;
        request.parent = params.parent;
        request.colours = model->colourModel_;
        // The colour editor works with rows of the colour list, not with stored values, so the
        // value is turned into a row here and back again in the callback.
        request.current = model->colourRow(model->colour(led)).row();
        request.style = channels::kBorderlessEditorStyle;
        request.picked = [owner = zarn::GuardedPtr<LEDModel>(model), colours = model->colourModel_, led,
                          outside = params.newRow](int row) {
            // The range test covers a negative row for no choice as well as a row the list does
            // not have. The list is shared with the callback, so it stays alive as long as the
            // editor needs it.
            if (owner && !outside && row >= 0 && row < colours->rowCount(zarn::ModelIndex::invalid()))
                owner->setColour(led, colours->item(row).value);
        };
        return make(request);
    };
    column.drawFn = [this](const DisplayLED& led, zarn::FieldTraitsDrawParams& params) {
        const LEDSwatchPainter& paint = ledSwatchPainter();
        // Without a painter this gives false; otherwise the painter reports whether it drew. A
        // stored value missing from the list reaches it as the row of an invalid index.
        return paint && paint(*model->colourModel_, model->colourRow(model->colour(led)).row(), params);
    };
}

void LEDModelTraits::columnLimit(Column& column)
{
    column.headerText = translated(u"Limit");
    column.widthSample = u"100000";
    column.columnId = kLEDColumnLimit;
    // Limits are looked up by the LED's own index, not by its grid row, as the grid may show the
    // LEDs in another order.
    column.textFn = [this](const DisplayLED& led) { return limitText(model->shiftLightLimit(led.index)); };
    column.editorFn = [this](DisplayLED& led, const zarn::FieldTraitsEditorParams& params) -> wxWindow* {
        const channels::NumberCellEditor& make = channels::numberCellEditor();
        if (!make)
            return nullptr;
        channels::NumberEditorRequest request;
        request.parent = params.parent;
        const double limit = model->shiftLightLimit(led.index);
        // The number editor needs a number to start from, so an LED without a limit opens at 0
        // although its cell is blank.
        request.current = std::isnan(limit) ? 0.0 : limit;
        request.style = channels::kThemedBorderEditorStyle | channels::editorAlignmentStyle(params.editorKind);
        request.selectText = true;
        request.changed = [owner = zarn::GuardedPtr<LEDModel>(model), index = led.index,
                           outside = params.newRow](double value) {
            if (owner && !outside)
                owner->setShiftLightLimit(index, value);
        };
        return make(request);
    };
}

void LEDModelTraits::columnFlashChannel(Column& column)
{
    column.headerText = translated(u"Flash Channel");
    column.widthSample = column.headerText;
    column.columnId = kLEDColumnFlashChannel;
    column.textFn = [this](const DisplayLED& led) {
        const zarn::GuardedPtr<Channel> channel = model->flashChannel(led);
        return channel ? channel->name() : zarn::String();
    };
    column.flagsFn = [this](const DisplayLED& led) {
        // Differs from the Channel column in that the answer also depends on the LED: the display
        // must have flash channels and this LED must take one.
        return model->isFlashChannelEditable(led) ? kEditable : kReadOnly;
    };
    column.editorFn = [this](DisplayLED& led, const zarn::FieldTraitsEditorParams& params) -> wxWindow* {
        const channels::ChannelPickerEditor& make = channels::channelPickerEditor();
        channels::ChannelFilterModel* offered = pickerChannels(model->setup_.get());
        if (!make || !offered || !model->isFlashChannelEditable(led))
            return nullptr;
        channels::ChannelPickerRequest request;
        request.parent = params.parent;
        request.channels = offered;
        request.current = model->flashChannel(led);
        request.style = channels::kBorderlessEditorStyle;
        request.picked = [owner = zarn::GuardedPtr<LEDModel>(model), led, outside = params.newRow](
                             const zarn::GuardedPtr<Channel>& chosen) {
            if (owner && !outside)
                owner->setFlashChannel(led, chosen);
        };
        return make(request);
    };
}

// --- the model ---

void LEDModel::releaseEditor(wxWindow* editor, const zarn::ModelIndex& index)
{
    destroyEditor(editor, *this, index);
}

// The order matters: the columns' functions need traits_.model, the shift light source and the
// layout both need ledSetup_, and the source look-up also needs setup_. Without a setup or an LED
// layout the model is left with no columns and no rows, and the getters give their empty answers.
LEDModel::LEDModel(const std::shared_ptr<SetupModel>& setup) : colourModel_(std::make_shared<LEDColourModel>())
{
    traits_.model = this;
    if (!setup)
        return;
    setup_ = setup;
    colourModel_->setSetup(setup);
    ledSetup_ = dynamic_cast<channels::LEDSetup*>(&setup->ledSetup());
    refreshShiftLightSource();
    const LEDLayout* leds = layout();
    if (!leds)
        return;
    colourVid_ = leds->colourVid;

    appendColumn(&LEDModelTraits::columnLed);
    // A monochrome bar shows LED and Limit. Any other shows LED, Channel and Colour, with Limit
    // before Colour if it has shift lights, or else Flash Channel there if it has flash
    // references. A bar with both shift lights and flash references therefore gets Limit only.
    if (leds->monochrome) {
        appendColumn(&LEDModelTraits::columnLimit);
    } else {
        appendColumn(&LEDModelTraits::columnChannel);
        if (!leds->shiftLights.empty())
            appendColumn(&LEDModelTraits::columnLimit);
        else if (leds->flashReferenceBase != 0)
            appendColumn(&LEDModelTraits::columnFlashChannel);
        appendColumn(&LEDModelTraits::columnColour);
    }
    // gridLeds sets the row order by LED number, and each row is a copy of the layout's entry. A
    // number the layout lacks makes at() throw std::out_of_range.
    for (uint8_t number : leds->gridLeds)
        rows().push_back(leds->leds.at(number));
}

LEDModel::~LEDModel() = default;

void LEDModel::appendColumn(void (LEDModelTraits::*declare)(LEDModelTraits::Column&))
{
    // The column is created in place and then filled. Its functions capture the traits object
    // rather than the column, so they stay good when the vector grows and moves its columns.
    traits_.columns.emplace_back();
    (traits_.*declare)(traits_.columns.back());
}

// Null means there is no LED bar to work on; the other methods use this as their first test. A
// non-null result also implies that ledSetup_ and setup_ are set.
const LEDLayout* LEDModel::layout() const
{
    return ledSetup_ ? &ledSetup_->description() : nullptr;
}

bool LEDModel::locked() const
{
    const LEDLayout* leds = layout();
    return leds && leds->locked != 0;
}

zarn::RCPtr<SetupItem> LEDModel::ledItem() const
{
    if (!setup_ || !ledSetup_)
        return nullptr;
    // The item is cached but can become invalid while the model lives, so it is fetched again when
    // needed. Callers should ask for it each time instead of keeping it.
    if (!ledItem_ || !ledItem_->isValid())
        ledItem_ = ledSetup_->ledGaugeItem();
    return ledItem_ && ledItem_->isValid() ? ledItem_ : nullptr;
}

// The fallback answers only for a missing LED item. An item without the value reads as 0.
uint8_t LEDModel::brightness(uint16_t vid, uint8_t fallback) const
{
    const zarn::RCPtr<SetupItem> item = ledItem();
    if (!item)
        return fallback;
    double value = 0.0;
    if (!item->getValueTP<double>(vid, &value))
        value = 0.0;
    // Whole numbers kept to their low byte; what no integer holds reads 0.
    if (!std::isfinite(value) || std::fabs(value) >= 9.2e18)
        return 0;
    return static_cast<uint8_t>(static_cast<int64_t>(value) & 0xFF);
}

uint8_t LEDModel::maxBrightness() const
{
    return brightness(VID_MAX, 7);
}

uint8_t LEDModel::minBrightness() const
{
    return brightness(VID_MIN, 1);
}

// The value is stored as a double, the type brightness() reads back.
void LEDModel::setBrightness(uint16_t vid, uint8_t value, const char16_t* label)
{
    const zarn::RCPtr<SetupItem> item = ledItem();
    if (!item)
        return;
    SetupUndoStep::run(*setup_, translated(label),
                       [&](SetupUndoScope&) { item->setValueT<double>(vid, static_cast<double>(value)); });
}

void LEDModel::setMaxBrightness(uint8_t value)
{
    setBrightness(VID_MAX, value, u"Adjust Max LED brightness");
}

void LEDModel::setMinBrightness(uint8_t value)
{
    setBrightness(VID_MIN, value, u"Adjust Min LED brightness");
}

bool LEDModel::hasFlashRate() const
{
    const LEDLayout* leds = layout();
    return leds && leds->flashRateVid != 0;
}

uint16_t LEDModel::flashRate() const
{
    const zarn::RCPtr<SetupItem> item = ledItem();
    // hasFlashRate is true only when there is a layout, which is why layout() is used below
    // without a test of its own.
    if (!item || !hasFlashRate())
        return 0;
    return static_cast<uint16_t>(readVariant(*item, layout()->flashRateVid).toUInt());
}

void LEDModel::setFlashRate(uint16_t value)
{
    const zarn::RCPtr<SetupItem> item = ledItem();
    if (!item || !hasFlashRate())
        return;
    SetupUndoStep::run(*setup_, translated(u"Set LED gauge flash rate"), [&](SetupUndoScope&) {
        writeVariant(*item, layout()->flashRateVid, zarn::Variant(static_cast<unsigned int>(value)));
    });
}

// Follows the reference to an item and then the item to its channel. No LED item or no such
// reference gives an empty pointer, which the cells show as blank.
zarn::GuardedPtr<Channel> LEDModel::referencedChannel(uint16_t reference) const
{
    const zarn::RCPtr<SetupItem> item = ledItem();
    if (!item)
        return {};
    const zarn::RCPtr<SetupItem> target = item->getReference(reference);
    if (!target)
        return {};
    return zarn::GuardedPtr<Channel>(setup_->channelOfItem(target));
}

zarn::GuardedPtr<Channel> LEDModel::channel(const DisplayLED& led) const
{
    return referencedChannel(led.driveReferenceId());
}

zarn::GuardedPtr<Channel> LEDModel::flashChannel(const DisplayLED& led) const
{
    const LEDLayout* leds = layout();
    if (!leds || leds->flashReferenceBase == 0)
        return {};
    // Each LED has its own reference, numbered from the base: with a base of 40, LED 3 uses 43. A
    // base of 0 means that the display has no flash channels.
    return referencedChannel(static_cast<uint16_t>(leds->flashReferenceBase + led.index));
}

void LEDModel::setReferencedChannel(uint16_t reference, const zarn::GuardedPtr<Channel>& channel,
                                    const char16_t* label, const DisplayLED& led)
{
    const zarn::RCPtr<SetupItem> item = ledItem();
    if (!item)
        return;
    Channel* alive = channel.get();
    // A channel that is null or gone gives a null target, which removes the reference, so choosing
    // no channel clears the LED's setting.
    const zarn::RCPtr<SetupItem> target = alive ? alive->item() : nullptr;
    SetupUndoStep::run(*setup_, zarn::translate(label).arg(led.label).str(),
                       [&](SetupUndoScope&) { item->setOrRemoveNamedReference(reference, target); });
}

void LEDModel::setChannel(const DisplayLED& led, const zarn::GuardedPtr<Channel>& channel)
{
    // Both tests are needed, since locked() is false when there is no layout. The lock is checked
    // here as well as in the editable flags, because an editor opened earlier may still deliver
    // its choice.
    if (!layout() || locked())
        return;
    setReferencedChannel(led.driveReferenceId(), channel, u"Set LED %0 channel", led);
}

void LEDModel::setFlashChannel(const DisplayLED& led, const zarn::GuardedPtr<Channel>& channel)
{
    const LEDLayout* leds = layout();
    if (!leds || leds->flashReferenceBase == 0 || locked())
        return;
    setReferencedChannel(static_cast<uint16_t>(leds->flashReferenceBase + led.index), channel,
                         u"Set LED %0 flash channel", led);
}

zarn::RCPtr<SetupItem> LEDModel::ledGroupItem(const DisplayLED& led) const
{
    const zarn::RCPtr<SetupItem> item = ledItem();
    // The LED's index is the position of its group among the TID_GROUP items, so those items have
    // to stay in LED order.
    return item ? item->item(TID_GROUP, led.index) : nullptr;
}

// 0 is returned for a missing group or value too, so callers cannot tell an unset colour from a
// stored 0.
uint16_t LEDModel::colour(const DisplayLED& led) const
{
    const zarn::RCPtr<SetupItem> group = ledGroupItem(led);
    uint16_t value = 0;
    if (!group || !group->getValueTP<uint16_t>(colourVid_, &value))
        return 0;
    return value;
}

void LEDModel::setColour(const DisplayLED& led, uint16_t value)
{
    // Colours have their own lock, apart from the one for channels: a layout can forbid new
    // channels and still allow new colours, or the reverse.
    if (!isColourEditable(led))
        return;
    const zarn::RCPtr<SetupItem> group = ledGroupItem(led);
    if (!group)
        return;
    SetupUndoStep::run(*setup_, zarn::translate(u"Set LED %0 colour").arg(led.label).str(),
                       [&](SetupUndoScope&) { group->setValueT<uint16_t>(colourVid_, value); });
}

zarn::String LEDModel::colourName(const DisplayLED& led) const
{
    // The stored value may be absent from the display's list, in which case the name is empty.
    const zarn::ModelIndex row = colourRow(colour(led));
    return row.isValid() ? colourModel_->item(row.row()).name : zarn::String();
}

bool LEDModel::isChannelEditable(const DisplayLED&) const
{
    // The lock covers the whole bar, so the LED makes no difference.
    return layout() != nullptr && !locked();
}

bool LEDModel::isFlashChannelEditable(const DisplayLED& led) const
{
    const LEDLayout* leds = layout();
    return leds && leds->flashReferenceBase != 0 && !locked() && led.takesFlashChannel();
}

bool LEDModel::isColourEditable(const DisplayLED& led) const
{
    const LEDLayout* leds = layout();
    return leds && !led.fixedColour && leds->coloursLocked == 0;
}

zarn::PropertyModel& LEDModel::defineProperties(const DisplayLED& led)
{
    // One form per LED, built on the first request and owned by the model. It can be kept because
    // its properties read their values from the model each time instead of storing them.
    std::unique_ptr<zarn::PropertyModel>& cached = propertyCache_[led.index];
    if (cached)
        return *cached;
    auto made = std::make_unique<zarn::PropertyModel>();
    zarn::PropertyCategory* category = made->category(zarn::String(u"led_properties"), translated(u"LED Properties"));
    // The form's properties follow the order of the grid columns, so both show the same set for a
    // given display.
    for (const LEDModelTraits::Column& column : traits_.columns)
        if (zarn::PropertyPtr property = createProperty(led, column))
            made->addProperty(property, category);
    // The form opens with what may be edited now; its views update it later.
    made->updateAllEnabled();
    cached = std::move(made);
    return *cached;
}

zarn::PropertyPtr LEDModel::createProperty(const DisplayLED& led, const LEDModelTraits::Column& column)
{
    // The getters and setters below capture this guarded pointer and a copy of the LED. They test
    // the pointer on every call, as a property may still be asked after the model has been
    // destroyed.
    const zarn::GuardedPtr<LEDModel> self(this);
    zarn::PropertyUndoHost* host = setup_.get();
    switch (column.columnId) {
    case kLEDColumnLed: {
        auto getter = [label = led.label] { return label; };
        using Base = zarn::PropertyBase2<zarn::IntToType<0>, zarn::String, zarn::ReadOnlyStringPolicy>;
        using Made = zarn::Property2<Base, zarn::PropertyAccessorReadOnly<decltype(getter)>>;
        return zarn::PropertyPtr(new Made(zarn::makePropertyDescription(zarn::String(u"led"), translated(u"LED"),
                                                                        translated(u"LED identifier")),
                                          zarn::ReadOnlyStringPolicy(), {getter}));
    }
    case kLEDColumnChannel:
    case kLEDColumnFlashChannel: {
        // One branch serves both channel columns; the flag selects the texts and the pair of model
        // methods to call.
        const bool flash = column.columnId == kLEDColumnFlashChannel;
        InputChannelPolicy input;
        input.setup = setup_.get();
        input.channelType = 1024;
        zarn::PropertyPtr property = makeProperty<zarn::GuardedPtr<SetupChannel>>(
            flash ? u"flash_channel" : u"channel", flash ? u"Flash Channel" : u"Channel",
            flash ? u"LED flash channel" : u"LED drive channel", zarn::UndoPropertyPolicy<InputChannelPolicy>(input, host),
            [self, led, flash] {
                return self ? asSetupChannel(flash ? self->flashChannel(led) : self->channel(led))
                            : zarn::GuardedPtr<SetupChannel>();
            },
            [self, led, flash](const zarn::GuardedPtr<SetupChannel>& chosen) {
                if (!self)
                    return;
                // The way back from the policy's SetupChannel to the model's Channel; a null
                // choice passes through and clears the reference.
                const zarn::GuardedPtr<Channel> channel(chosen.get());
                if (flash)
                    self->setFlashChannel(led, channel);
                else
                    self->setChannel(led, channel);
            });
        // Asked again whenever the enabled state is updated, so a cached form can follow a change
        // of the lock.
        property->setEnabledCondition([self, led, flash] {
            return self && (flash ? self->isFlashChannelEditable(led) : self->isChannelEditable(led));
        });
        return property;
    }
    case kLEDColumnColour: {
        LEDColourPropertyPolicy colours;
        colours.colours = colourModel_;
        zarn::PropertyPtr property = makeProperty<uint16_t>(
            u"colour", u"Colour", u"LED colour", zarn::UndoPropertyPolicy<LEDColourPropertyPolicy>(colours, host),
            [self, led] { return self ? self->colour(led) : uint16_t{0}; },
            [self, led](const uint16_t& value) {
                if (self)
                    self->setColour(led, value);
            });
        property->setEnabledCondition([self, led] { return self && self->isColourEditable(led); });
        return property;
    }
    case kLEDColumnLimit: {
        // An LED without a threshold shows an empty field, as its cell does,
        // not the last number typed; an emptied field stores nothing.
        zarn::RealPropertyPolicy real;
        real.allowEmpty = true;
        return makeProperty<double>(
            u"limit", u"Limit", u"Limit", zarn::UndoPropertyPolicy<zarn::RealPropertyPolicy>(real, host),
            [self, index = led.index] { return self ? self->shiftLightLimit(index) : kNaN; },
            [self, index = led.index](const double& value) {
                if (self && !std::isnan(value))
                    self->setShiftLightLimit(index, value);
            });
    }
    default:
        return nullptr;
    }
}

bool LEDModel::hasShiftLights() const
{
    const LEDLayout* leds = layout();
    return leds && !leds->shiftLights.empty();
}

bool LEDModel::canCalculateShiftLights() const
{
    return hasShiftLights() && !locked();
}

double LEDModel::shiftLightLimit(size_t index) const
{
    return ledSetup_ ? ledSetup_->shiftLightThreshold(index) : kNaN;
}

double LEDModel::shiftLightStep() const
{
    if (!ledSetup_)
        return kNaN;
    // NaN on either side gives NaN.
    return shiftLightLimit(1) - shiftLightLimit(0);
}

void LEDModel::setShiftLightLimit(size_t index, double value)
{
    const LEDLayout* leds = layout();
    // A stale editor may name an LED the layout lacks: nothing to set.
    if (!leds || index >= leds->leds.size())
        return;
    const DisplayLED& led = leds->leds[index];
    SetupUndoStep::run(*setup_, translated(u"Set shift light limit"), [&](SetupUndoScope&) {
        // The source is looked up again right before the write, so the limit goes to the channel
        // the setup names now and not to one remembered from earlier.
        refreshShiftLightSource();
        ledSetup_->setShiftLightThreshold(led, value, source_);
    });
}

// Spreads the limits from start in equal steps and gives uncoloured lights a default colour.
// Everything happens inside one outer step, although each setColour call opens a step of its own.
void LEDModel::calculateShiftLights(double start, double step)
{
    const LEDLayout* leds = layout();
    if (!setup_)
        return;
    SetupUndoStep::run(*setup_, translated(u"Calculate shift lights"), [&](SetupUndoScope&) {
        if (!ledSetup_ || !leds)
            return;
        ledSetup_->setShiftLightThresholds(start, step, source_);
        const size_t n = leds->shiftLights.size();
        for (size_t k = 0; k < n; ++k) {
            // shiftLights holds LED numbers, so k is the place in the row of lights while the
            // entry found through it is the LED to change.
            const DisplayLED& led = leds->leds.at(leds->shiftLights[k]);
            const uint16_t current = colour(led);
            // Only lights that are off or still on the channel colour are given a colour; one that
            // has been chosen by hand is kept. setColour also passes over LEDs whose colour is
            // fixed or locked.
            const bool uncoloured = static_cast<int32_t>(current) == leds->offColour ||
                                    (leds->hasChannelColour && current == leds->channelColourPosition);
            if (uncoloured)
                setColour(led, shiftLightColour(k, n));
        }
    });
}

void LEDModel::setShiftLightSource(const zarn::GuardedPtr<Channel>& channel)
{
    Channel* alive = channel.get();
    // Remembered even without an LED setup. With one, the existing limits are applied again to the
    // new source, so changing the channel does not lose them.
    source_ = alive ? alive->item() : nullptr;
    if (!ledSetup_)
        return;
    SetupUndoStep::run(*setup_, translated(u"Set shift light source"),
                       [&](SetupUndoScope&) { ledSetup_->reapplyShiftLightThresholds(source_); });
}

// The source stored with the shift lights comes first, and the engine speed channel is the
// substitute, tried under both spellings. If none is found the source stays null.
void LEDModel::refreshShiftLightSource()
{
    if (!ledSetup_) {
        source_ = nullptr;
        return;
    }
    source_ = ledSetup_->shiftLightSource();
    if (source_)
        return;
    for (const char16_t* name : {u"EngineSpeed", u"Engine Speed"}) {
        if (const std::shared_ptr<setupparts::Channel> found = setup_->channelByName(zarn::String(name)).lock()) {
            source_ = found->item();
            // A channel without an item does not end the search; the next name is tried.
            if (source_)
                return;
        }
    }
}

} // namespace leds
