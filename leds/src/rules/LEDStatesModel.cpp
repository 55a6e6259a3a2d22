/*
 * Presents the LED states of one rule condition as a four-column table, one row for each entry in
 * the layout's ruleLeds. A row leads to an LED number, and that number finds a child item of the
 * condition, which may not exist yet. Reading goes through findStateItem and storedValue and
 * leaves the document alone. Writing goes through property setters that call defineStateItem, so a
 * state item appears with the first edit. The grid's cell editors, the per-row property models and
 * the archive code use the same property factories. Document events come back through
 * onSetupNodeEvent, which refreshes those properties and notifies the views.
 */
#include <leds/rules/LEDStatesModel.h>

#include <leds/model/LEDModel.h>

#include <setup/channels/ChannelPolicies.h>
#include <setup/channels/SetupChannel.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>
#include <setup/document/SetupUndoScope.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/io/Archive.h"
#include "zarn/property/PropertyBase2.h"
#include "zarn/property/PropertyDescription.h"
#include "zarn/property/PropertyPolicies.h"
#include "zarn/property/UndoPropertyPolicy.h"
#include "zarn/value/ArchiveXmlDoc.h"


#include <string>

namespace leds {

namespace {

// The channel types that may drive a colour: every numeric channel.
constexpr uint32_t kDirectDriveChannelTypes = 1024;

using ChannelValue = zarn::GuardedPtr<SetupChannel>;

// Getter and setter keep their own lambda types inside the accessor. The policy is copied into the
// property, so a caller may pass a temporary one.
template <typename T, typename Policy, typename Getter, typename Setter>
zarn::PropertyPtr makeStateProperty(const char16_t* key, const char16_t* label, const char16_t* description,
                               const Policy& policy, Getter getter, Setter setter)
{
    using Base = zarn::PropertyBase2<zarn::IntToType<1>, T, Policy>;
    using Made = zarn::Property2<Base, zarn::PropertyAccessor<Getter, Setter>>;
    // An empty text gives an empty String without a call to translate, which is the case for
    // properties that have no description.
    const auto translated = [](const char16_t* text) {
        return *text == u'\0' ? zarn::String() : zarn::translate(zarn::String(text));
    };
    return zarn::PropertyPtr(new Made(
        zarn::makePropertyDescription(zarn::String(key), translated(label), translated(description)), policy,
        {std::move(getter), std::move(setter)}));
}

uint32_t argbOfFixedLed(const DisplayLED& led)
{
    // Each channel is widened to uint32_t before the shift, because an int shifted by 24 could run
    // into the sign bit. Alpha 255, red 255, green 0 and blue 0 give 0xFFFF0000.
    return uint32_t(led.alpha) << 24 | uint32_t(led.red) << 16 | uint32_t(led.green) << 8 | uint32_t(led.blue);
}

} // namespace

LEDStatesModel::LEDStatesModel(zarn::RCPtr<SetupItem> condition) : condition_(std::move(condition))
{
    // Tests the member, since the parameter has already been moved from. It must come first, as
    // the next step dereferences the condition.
    if (!condition_)
        throw zarn::InternalException(zarn::String(u"LEDStatesModel: a condition is required"));
    SetupModel* setup = condition_->setup();
    // Throws std::bad_weak_ptr once the document is on its way out.
    setup_ = std::static_pointer_cast<SetupModel>(setup->shared_from_this());
    layout_ = setup_->displayTypeInfo().leds;
    colours_ = std::make_shared<LEDColourModel>();
    colours_->setSetup(setup_);
    // Registration follows the null test and the shared_from_this lookup. A constructor that
    // throws doesn't run its destructor, so a throw from either of them must not leave this object
    // registered.
    condition_->addListener(this);
    // Needs layout_ and the filled colours_, because the value of a fixed colour is looked up in
    // that palette.
    normaliseFixedColours();
}

LEDStatesModel::~LEDStatesModel()
{
    // Events are stopped first, so that none arrives while the row properties are being detached.
    condition_->removeListener(this);
    for (auto& entry : rowProperties_)
        entry.second->detachAll();
}

uint16_t LEDStatesModel::ledForRow(int row) const
{
    // kNoLed stands for both a missing layout and a row out of range. With ruleLeds {4, 7}, row 1
    // gives 7 and row 2 gives kNoLed.
    if (!layout_ || row < 0 || size_t(row) >= layout_->ruleLeds.size())
        return kNoLed;
    return layout_->ruleLeds[size_t(row)];
}

int LEDStatesModel::rowForLed(uint16_t led) const
{
    if (!layout_)
        return -1;
    // The reverse of ledForRow, by linear search. If an LED were listed twice, its first row would
    // win.
    for (size_t row = 0; row < layout_->ruleLeds.size(); ++row)
        if (layout_->ruleLeds[row] == led)
            return int(row);
    return -1;
}

const DisplayLED* LEDStatesModel::ledRecord(int row) const
{
    const uint16_t led = ledForRow(row);
    // The LED number is itself the position in leds, so it needs its own range test. The result
    // points into the layout and must not be kept longer than the layout.
    return led != kNoLed && led < layout_->leds.size() ? &layout_->leds[led] : nullptr;
}

std::shared_ptr<const LEDColourModel> LEDStatesModel::colourModelForRow(int row)
{
    const DisplayLED* led = ledRecord(row);
    // LEDs of free colour share colours_ itself. normaliseFixedColours compares against that
    // pointer to tell the two kinds apart.
    if (!led || !led->fixedColour)
        return colours_;
    // Packs the colour into one map key, so LEDs of equal red, green and blue share a list. Red
    // 255, green 128, blue 0 gives 255 + 128 * 256 = 33023.
    const uint32_t key = uint32_t(led->red) + uint32_t(led->green) * 256u + uint32_t(led->blue) * 65536u;
    std::shared_ptr<LEDColourModel>& list = fixedColours_[key];
    if (!list) {
        const uint32_t own = argbOfFixedLed(*led);
        // Used as the ON value when the palette has no entry with exactly this ARGB. Otherwise the
        // first matching entry supplies it.
        uint16_t on = 1;
        for (int n = 0; n < colours_->rowCount(zarn::ModelIndex::invalid()); ++n)
            if (colours_->item(n).argb == own) {
                on = colours_->item(n).value;
                break;
            }
        list = std::make_shared<LEDColourModel>();
        // The order matters: entry 0 is OFF and entry 1 is ON, and other methods read the ON value
        // with item(1).
        list->addColour(zarn::translate(u"OFF"), 0, LEDColourModel::kOpaqueBlack, false);
        list->addColour(zarn::translate(u"ON"), on, own, false);
    }
    return list;
}

zarn::RCPtr<SetupItem> LEDStatesModel::findStateItem(uint16_t led) const
{
    // A condition that is no longer valid is treated like one without states, so display code
    // falls back to defaults.
    return condition_->isValid() ? condition_->findLocalUInt16(TID_STATE, VID_IDNUM, led) : nullptr;
}

zarn::RCPtr<SetupItem> LEDStatesModel::defineStateItem(uint16_t led)
{
    if (led == kNoLed)
        return nullptr;
    // Looking first keeps a single item per LED, however often setters or serialize ask for it.
    if (zarn::RCPtr<SetupItem> found = findStateItem(led))
        return found;
    // Inside a property edit the new child joins the edit's own step.
    const int row = rowForLed(led);
    // An LED without a rule row can still be named from the layout. If there is no record either,
    // the number is used, so LED 12 gives "Define LED 12".
    const DisplayLED* record = row >= 0 ? ledRecord(row) : (layout_ && led < layout_->leds.size() ? &layout_->leds[led] : nullptr);
    const zarn::String label = record ? record->label : zarn::String(std::to_string(led));
    SetupUndoScope scope = SetupUndoScope::openOrJoin(*setup_, zarn::translate(u"Define LED %0").arg(label).str());
    zarn::RCPtr<SetupItem> state = condition_->insertItem(TID_STATE, -1);
    // The number is the key findStateItem searches by. Without it the next call would insert a
    // second item for the same LED.
    state->insertValueT<uint16_t>(VID_IDNUM, led);
    // With an explicit 0 in place, storedValue returns 0 for a new item and not the caller's
    // fallback.
    state->insertValueT<uint16_t>(VID_FILL_COLOUR, 0);
    return state;
}

uint16_t LEDStatesModel::storedValue(uint16_t led, uint16_t vid, uint16_t fallback) const
{
    const zarn::RCPtr<SetupItem> state = findStateItem(led);
    uint16_t value = fallback;
    // The fallback covers two cases: no item for the LED, and an item that lacks this value.
    if (state && state->getValueTP(vid, &value))
        return value;
    return fallback;
}

zarn::String LEDStatesModel::formatFlashRate(uint16_t milliseconds)
{
    // Zero means no flashing and is shown as a word, while 250 is shown as "250".
    return milliseconds == 0 ? zarn::translate(u"Off") : zarn::String(std::to_string(milliseconds));
}

zarn::String LEDStatesModel::channelName(int row) const
{
    const zarn::RCPtr<SetupItem> state = findStateItem(ledForRow(row));
    // The name is taken from the referenced item on each call and not stored here. Without a state
    // or a reference the result is empty.
    const zarn::RCPtr<SetupItem> channel = state ? state->getReference(kDirectDriveReference) : nullptr;
    std::u16string name;
    if (channel)
        channel->getUtf16(VID_NAME, name);
    return zarn::String(name);
}

zarn::String LEDStatesModel::displayText(const zarn::ModelIndex& index) const
{
    const int row = index.row();
    const uint16_t led = ledForRow(row);
    if (!index.isValid() || led == kNoLed)
        return zarn::String();
    // The cast is needed because colourModelForRow fills fixedColours_ on first use. Even this
    // const method can therefore change the map and must not run concurrently with other users of
    // the model.
    auto& self = const_cast<LEDStatesModel&>(*this);
    switch (index.column()) {
    case kColourColumn:
        return self.colourModelForRow(row)->colourOf(storedValue(led, VID_FILL_COLOUR, defaultColour)).name;
    case kChannelColumn:
        return channelName(row);
    case kFlashColourColumn:
        return self.colourModelForRow(row)->colourOf(storedValue(led, VID_FLASH_COLOUR, defaultFlashColour)).name;
    case kFlashRateColumn:
        return formatFlashRate(storedValue(led, VID_MILLISECS, defaultFlashRate));
    default:
        return zarn::String();
    }
}

bool LEDStatesModel::swatchColour(const zarn::ModelIndex& index, uint32_t& argb) const
{
    const int column = index.column();
    // When the result is false, argb is left untouched and the cell has no swatch.
    if (!index.isValid() || (column != kColourColumn && column != kFlashColourColumn))
        return false;
    const uint16_t led = ledForRow(index.row());
    if (led == kNoLed)
        return false;
    // An LED without a state item gets a black swatch, although displayText names the default
    // colour for it.
    if (!findStateItem(led)) {
        argb = LEDColourModel::kOpaqueBlack;
        return true;
    }
    argb = const_cast<LEDStatesModel&>(*this).colourModelForRow(index.row())->argbOf(colourValue(index));
    return true;
}

uint16_t LEDStatesModel::colourValue(const zarn::ModelIndex& index) const
{
    const uint16_t led = ledForRow(index.row());
    if (!index.isValid() || led == kNoLed)
        return 0;
    if (index.column() == kColourColumn)
        return storedValue(led, VID_FILL_COLOUR, defaultColour);
    if (index.column() == kFlashColourColumn)
        return storedValue(led, VID_FLASH_COLOUR, defaultFlashColour);
    return 0;
}

zarn::PropertyPtr LEDStatesModel::createColourPropertyForRow(int row, uint16_t vid)
{
    const uint16_t led = ledForRow(row);
    LEDColourPropertyPolicy policy;
    policy.colours = colourModelForRow(row);
    // The accessors capture the LED number and a guarded pointer. A property that outlives the
    // model then reads 0 and ignores writes.
    const zarn::GuardedPtr<LEDStatesModel> self(this);
    const bool flash = vid == VID_FLASH_COLOUR;
    return makeStateProperty<uint16_t>(
        flash ? u"flash_colour" : u"colour", flash ? u"Flash Colour" : u"Colour", u"",
        zarn::UndoPropertyPolicy<LEDColourPropertyPolicy>(policy, setup_.get()),
        [self, led, vid] { return self ? self->storedValue(led, vid, 0) : uint16_t{0}; },
        [self, led, vid, colours = policy.colours](const uint16_t& chosen) {
            if (!self)
                return;
            // Only the setter creates the item; the getter merely searches, so opening a form adds
            // nothing to the document.
            const zarn::RCPtr<SetupItem> state = self->defineStateItem(led);
            if (!state)
                return;
            // If the ON entry has the value 5, a chosen 3 is stored as 5 and a chosen 0 stays 0.
            // The captured list is shared, so it lives as long as the setter.
            uint16_t value = chosen;
            // A fixed-colour LED stores only 0 or the value of its own colour.
            if (colours->rowCount(zarn::ModelIndex::invalid()) == 2 && value != 0)
                value = colours->item(1).value;
            state->insertValueT<uint16_t>(vid, value);
        });
}

zarn::PropertyPtr LEDStatesModel::createChannelPropertyForRow(int row)
{
    const uint16_t led = ledForRow(row);
    InputChannelPolicy policy;
    policy.setup = setup_.get();
    policy.channelType = kDirectDriveChannelTypes;
    const zarn::GuardedPtr<LEDStatesModel> self(this);
    return makeStateProperty<ChannelValue>(
        u"channel", u"Channel", u"Channel for Direct Drive colour",
        zarn::UndoPropertyPolicy<InputChannelPolicy>(policy, setup_.get()),
        [self, led] {
            // The reference is followed from state to item to channel, and a gap at any step
            // yields a null channel.
            const zarn::RCPtr<SetupItem> state = self ? self->findStateItem(led) : nullptr;
            const zarn::RCPtr<SetupItem> target = state ? state->getReference(kDirectDriveReference) : nullptr;
            return ChannelValue(target ? target->channel() : nullptr);
        },
        [self, led](const ChannelValue& channel) {
            const zarn::RCPtr<SetupItem> state = self ? self->defineStateItem(led) : nullptr;
            if (!state)
                return;
            // A null channel, or one without an item, clears the reference. An unchanged target is
            // not set again.
            const zarn::RCPtr<SetupItem> target = channel ? channel->item() : nullptr;
            if (!target)
                state->removeReference(kDirectDriveReference);
            else if (state->getReference(kDirectDriveReference).get() != target.get())
                state->setReference(kDirectDriveReference, VID_NAME, target);
        });
}

zarn::PropertyPtr LEDStatesModel::createFlashRatePropertyForRow(int row, uint16_t vid)
{
    const uint16_t led = ledForRow(row);
    zarn::BoundedIntPolicy policy;
    policy.minimum = 0;
    // Zero to 65535 is the full range of the uint16_t that is stored, so no accepted value is cut
    // off.
    policy.maximum = 65535;
    const zarn::GuardedPtr<LEDStatesModel> self(this);
    return makeStateProperty<uint16_t>(
        u"flash_rate", u"Flash Rate [ms]", u"", zarn::UndoPropertyPolicy<zarn::BoundedIntPolicy>(policy, setup_.get()),
        [self, led, vid] { return self ? self->storedValue(led, vid, 0) : uint16_t{0}; },
        [self, led, vid](const uint16_t& value) {
            const zarn::RCPtr<SetupItem> state = self ? self->defineStateItem(led) : nullptr;
            if (state)
                state->setValueT<uint16_t>(vid, value);
        });
}

zarn::PropertyModel* LEDStatesModel::propertyModelForRow(int row)
{
    if (ledForRow(row) == kNoLed)
        return nullptr;
    std::unique_ptr<zarn::PropertyModel>& cached = rowProperties_[row];
    if (!cached) {
        // The model is filled before it enters the cache. If a factory throws, the slot stays null
        // and the next call builds it again. The caller gets a pointer that this object owns.
        auto made = std::make_unique<zarn::PropertyModel>();
        made->addProperty(createColourPropertyForRow(row, VID_FILL_COLOUR));
        made->addProperty(createChannelPropertyForRow(row));
        made->addProperty(createColourPropertyForRow(row, VID_FLASH_COLOUR));
        made->addProperty(createFlashRatePropertyForRow(row, VID_MILLISECS));
        cached = std::move(made);
    }
    return cached.get();
}

void LEDStatesModel::serialize(zarn::ArchiveXmlDoc& archive)
{
    if (archive.isReading()) {
        zarn::ArchiveItemIterator elements(archive, L"led");
        while (elements.next()) {
            uint16_t led = kNoLed;
            // The id must be read before the properties, since it decides which state and row they
            // belong to. An element without a readable id, or with kNoLed, is skipped.
            if (!zarn::serializeElement(archive, L"id", led) || !defineStateItem(led))
                continue;
            // An LED outside ruleLeds has row -1 and so no property model. Its state item has been
            // created by then, but its properties are not read.
            if (zarn::PropertyModel* properties = propertyModelForRow(rowForLed(led)))
                properties->serializeNode(archive, properties->root());
        }
        return;
    }
    for (int row = 0; row < rowCount(zarn::ModelIndex::invalid()); ++row) {
        uint16_t led = ledForRow(row);
        // LEDs without a state item are left out of the archive. States already in the condition
        // but absent from an archive survive reading.
        if (!findStateItem(led))
            continue;
        zarn::ArchiveElementScope element(archive, L"led");
        zarn::serializeElement(archive, L"id", led);
        zarn::PropertyModel* properties = propertyModelForRow(row);
        properties->serializeNode(archive, properties->root());
    }
}

void LEDStatesModel::normaliseFixedColours()
{
    // One scope spans all rows, so the corrections belong together.
    SetupUndoScope scope(*setup_, SetupUndoScope::Unnamed);
    for (int row = 0; row < rowCount(zarn::ModelIndex::invalid()); ++row) {
        const uint16_t led = ledForRow(row);
        const zarn::RCPtr<SetupItem> state = findStateItem(led);
        const std::shared_ptr<const LEDColourModel> list = colourModelForRow(row);
        // LEDs without a state are skipped, and so are those of free colour, whose list is
        // colours_ itself.
        if (!state || list == colours_)
            continue;
        const uint16_t on = list->item(1).value;
        for (const uint16_t vid : {uint16_t(VID_FILL_COLOUR), uint16_t(VID_FLASH_COLOUR)}) {
            uint16_t stored = 0;
            state->getValueTP(vid, &stored);
            // Any nonzero colour becomes the LED's own value: with an ON value of 5, a stored 3
            // becomes 5. A missing value reads as 0 and is left missing, because only differences
            // are written.
            const uint16_t expected = stored != 0 ? on : 0;
            if (stored != expected)
                state->insertValueT<uint16_t>(vid, expected);
        }
    }
}

int LEDStatesModel::rowCount(const zarn::ModelIndex& parent) const
{
    // The table is flat, so a valid parent index has no rows below it.
    return parent.isValid() || !layout_ ? 0 : int(layout_->ruleLeds.size());
}

int LEDStatesModel::columnCount(const zarn::ModelIndex&) const
{
    return 4;
}

zarn::String LEDStatesModel::columnHeaderText(int column, const zarn::ModelIndex&) const
{
    switch (column) {
    case kColourColumn:
        return zarn::translate(u"Colour");
    case kChannelColumn:
        return zarn::translate(u"Colour Channel");
    case kFlashColourColumn:
        return zarn::translate(u"Flash Colour");
    case kFlashRateColumn:
        return zarn::translate(u"Flash Rate [ms]");
    default:
        return zarn::String();
    }
}

zarn::String LEDStatesModel::rowHeaderText(int row, const zarn::ModelIndex&) const
{
    const DisplayLED* led = ledRecord(row);
    return led ? led->label : zarn::String();
}

zarn::String LEDStatesModel::text(const zarn::ModelIndex& index, int role) const
{
    // The tooltip shows the record's name, whereas the row header shows its label. Every other
    // role gets the cell text.
    if (role == zarn::kToolTipRole) {
        const DisplayLED* led = ledRecord(index.row());
        return led ? led->name : zarn::String();
    }
    return displayText(index);
}

wxWindow* LEDStatesModel::createEditor(wxWindow* parent, zarn::Model&, const zarn::ModelIndex& index,
                                       const zarn::Variant&, zarn::ModelEditorHost*)
{
    const int row = index.row();
    if (!index.isValid() || ledForRow(row) == kNoLed)
        return nullptr;
    switch (index.column()) {
    case kColourColumn:
        // The member keeps the property alive while its editor is in use, and lets
        // onSetupNodeEvent refresh it. Starting another editor replaces it.
        editorProperty_ = createColourPropertyForRow(row, VID_FILL_COLOUR);
        break;
    case kChannelColumn:
        editorProperty_ = createChannelPropertyForRow(row);
        break;
    case kFlashColourColumn:
        editorProperty_ = createColourPropertyForRow(row, VID_FLASH_COLOUR);
        break;
    case kFlashRateColumn:
        editorProperty_ = createFlashRatePropertyForRow(row, VID_MILLISECS);
        break;
    default:
        return nullptr;
    }
    return editorProperty_->createEditor(this, parent);
}

void LEDStatesModel::onSetupNodeEvent(const SetupNodeEvent&)
{
    // If a refresh leads to the destruction of this model, the guard turns null and the final
    // notification is skipped.
    const zarn::GuardedPtr<zarn::Model> self(this);
    // The event's content is ignored: every cached property reloads, whichever node changed.
    for (auto& entry : rowProperties_)
        for (const zarn::RCPtr<zarn::PropertyNode>& node : entry.second->root()->children)
            if (zarn::Property* property = node->property.get())
                property->refreshValue();
    if (editorProperty_)
        editorProperty_->refreshValue();
    if (self)
        notifySelection(zarn::ModelSelection());
}

} // namespace leds
