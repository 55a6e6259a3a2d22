/*
 * Shows the conditions of one LED rule as a two-column grid, words each of them as a short
 * sentence, offers undoable properties to edit them, and carries them to and from XML. Property
 * accessors read and write the condition's SetupItem directly, so the item holds the values; the
 * property models are built on first request and cached by item. Archiving takes a second path to
 * the same items, driven by a field table that has to stay in step with the property definitions.
 * A setup event refreshes the live properties first and then resets the selection. The editor for
 * LED states comes from a shared factory, which has to be set before such an editor can appear.
 */
#include <leds/rules/LEDRuleConditionsModel.h>

#include <leds/rules/LEDStatesModel.h>

#include <channels/model/CellEditorHooks.h>
#include <channels/model/OperatorNames.h>

#include <setup/channels/ChannelPolicies.h>
#include <setup/channels/SetupChannel.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupUndoScope.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/io/Archive.h"
#include "zarn/property/ChoicePolicy.h"
#include "zarn/property/PropertyBase2.h"
#include "zarn/property/PropertyCategory.h"
#include "zarn/property/PropertyDescription.h"
#include "zarn/property/PropertyPolicies.h"
#include "zarn/property/ShowExceptionMessage.h"
#include "zarn/property/UndoPropertyPolicy.h"
#include "zarn/value/ArchiveXmlDoc.h"

#include "zarn/command/UndoHandler.h"

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <unordered_map>

namespace leds {

namespace {

// Reference ids inside a condition, passed as rid where the VID_ constants are passed as vid. A
// changed number would no longer find references stored under the old one.
constexpr uint16_t kChannelA = 1;
constexpr uint16_t kChannelB = 2;
constexpr uint16_t kInterpolationChannel = 3;
// The channel types a condition compares: every numeric channel.
constexpr uint32_t kInputChannelTypes = 1024;

// The function-local static is built on the first call, so code running during static
// initialisation can already set it. One maker serves all models, and it stays empty until
// setStatesPickerMaker is called.
LEDRuleConditionsModel::StatesPickerMaker& pickerMaker()
{
    static LEDRuleConditionsModel::StatesPickerMaker maker;
    return maker;
}

// T has to match the stored width, since its size goes to getValue: uint8_t for codes and flags,
// double for numbers. The fallback applies when getValue reports failure, so a stored 0 is
// returned as 0 and not replaced by the fallback.
template <class T>
T conditionValue(const SetupItem& item, uint16_t vid, T fallback = T{})
{
    T value{};
    return item.getValue(vid, &value, sizeof value) ? value : fallback;
}

// Gives an empty string when the reference is not set; conditionText takes an empty name to mean
// that no channel is chosen.
std::u16string referencedName(const SetupItem& item, uint16_t rid)
{
    std::u16string name;
    if (const zarn::RCPtr<SetupItem> target = item.getReference(rid))
        target->getUtf16(VID_NAME, name);
    return name;
}

// Spaces at the ends of a literal such as "Bit Pattern: " are part of the text looked up, and a
// translation has to keep them because the caller adds no separator of its own.
std::u16string conditionWord(const char16_t* text)
{
    return zarn::translate(zarn::String(text)).str();
}

std::u16string numberText(double value)
{
    std::ostringstream out;
    out << value;
    const std::string text = out.str();
    return std::u16string(text.begin(), text.end());
}

// Reads and writes one value of the condition; the property expires with the item.
template <class T>
struct ItemAccessor {
    // A held pointer alone does not prove that the item can still be used, so ownerGone asks
    // isValid as well as testing for null. Both read and write test it before they call the
    // functions below.
    static constexpr bool kWritable = true;
    zarn::RCPtr<SetupItem> item;
    std::function<T(const SetupItem&)> getter;
    std::function<void(SetupItem&, const T&)> setter;
    bool ownerGone() const noexcept { return !item || !item->isValid(); }
    T read() const
    {
        if (ownerGone())
            throw zarn::ObjectExpiredException();
        return getter(*item);
    }
    void write(const T& value)
    {
        if (ownerGone())
            throw zarn::ObjectExpiredException();
        setter(*item, value);
    }
};

// Wraps the policy in UndoPropertyPolicy with the setup as host, so an edit through the property
// becomes undoable without the accessor knowing of it. T has to be the value type of the policy as
// well as of the accessor.
template <class T, class Policy>
zarn::PropertyPtr makeItemProperty(const zarn::String& key, const zarn::String& label,
                                   const zarn::String& description, const Policy& policy, SetupModel* host,
                                   ItemAccessor<T> accessor)
{
    using Undoable = zarn::UndoPropertyPolicy<Policy>;
    using Instance = zarn::Property2<zarn::PropertyBase2<zarn::IntToType<1>, T, Undoable>, ItemAccessor<T>>;
    return zarn::PropertyPtr(
        new Instance(zarn::makePropertyDescription(key, label, description), Undoable(policy, host), std::move(accessor)));
}

// Takes the policy by value and hands back the changed copy, so the caller's own policy keeps its
// editor style.
template <class P>
P borderless(P policy)
{
    policy.editorStyle = channels::kBorderlessEditorStyle;
    return policy;
}

// The lambdas capture the value id alone and get the item as an argument on each call, which
// leaves the accessor's own pointer as the one place that decides which item is touched. A value
// that is not stored reads as 0.
ItemAccessor<uint8_t> byteAccessor(const zarn::RCPtr<SetupItem>& item, uint16_t vid)
{
    return {item, [vid](const SetupItem& i) { return conditionValue<uint8_t>(i, vid); },
            [vid](SetupItem& i, const uint8_t& value) { i.setValue(vid, &value, sizeof value); }};
}

// The code is both the argument for the symbol and the byte stored in the item, so renumbering
// would change the meaning of conditions that already exist. The final 0 is the default choice and
// agrees with ConditionArchive::write, which leaves out code 0.
zarn::ChoicePolicy<uint8_t> comparatorChoices()
{
    std::vector<zarn::Choice<uint8_t>> choices;
    for (uint8_t code = 0; code <= 6; ++code)
        choices.push_back({channels::comparisonOperatorSymbol(code), code});
    return borderless(zarn::ChoicePolicy<uint8_t>(std::move(choices), 0));
}

zarn::ChoicePolicy<uint8_t> logicChoices()
{
    // Code 5 (NOT) is shown when stored but is not offered.
    std::vector<zarn::Choice<uint8_t>> choices;
    for (uint8_t code = 0; code <= 4; ++code)
        choices.push_back({channels::logicOperationName(code), code});
    return borderless(zarn::ChoicePolicy<uint8_t>(std::move(choices), 0));
}

// These numbers have to agree with LEDPatternMode, because conditionText and the enabling of From
// and To compare the stored byte with that enum.
zarn::ChoicePolicy<uint8_t> patternModeChoices()
{
    return borderless(
        zarn::ChoicePolicy<uint8_t>::translated({{u"None", 0}, {u"Interpolate", 1}, {u"Bit Pattern", 2}}, 0));
}

// The archive form of conditions, read and written straight from the items:
// the elements, order, texts, undo steps and warnings of the condition's
// properties, without defining a property model per condition.
class ConditionArchive {
public:
    // The setup is held by reference and by pointer, so it has to outlive this object.
    explicit ConditionArchive(SetupModel& setup) : setup_(setup)
    {
        channels_.setup = &setup;
        channels_.channelType = kInputChannelTypes;
    }

    void write(zarn::ArchiveXmlDoc& archive, const zarn::RCPtr<SetupItem>& condition) const
    {
        // The test for a zero choice comes before the scope, because opening the scope is what
        // starts the element. With comparator_a and value_a both 0, no comparator_a is written but
        // value_a still is.
        for (const Field& field : kFields) {
            if (field.kind == Kind::Choice && conditionValue<uint8_t>(*condition, field.id) == 0)
                continue;  // a choice at its default is left out
            zarn::ArchiveElementScope element(archive, field.element);
            if (!element)
                continue;
            // States are nested elements and not one value attribute, so they are handed to the
            // policy that also reads them back.
            if (field.kind == Kind::States) {
                LEDStatesPropertyPolicy().serializeStates(archive, condition);
            } else {
                // As Property::writeValueText writes it, without a copy of the text.
                zarn::String text = archiveText(field, *condition);
                zarn::serializeAttribute(archive, L"value", text);
            }
        }
    }

    // A value the setup cannot take is left out with a warning; the rest is read.
    void read(zarn::ArchiveXmlDoc& archive, const zarn::RCPtr<SetupItem>& condition)
    {
        // Fields are looked up in table order. An absent element leaves the field as the item
        // already has it, which is also what happens to choices that were left out on writing.
        for (const Field& field : kFields) {
            zarn::ArchiveElementScope element(archive, field.element);
            if (!element)
                continue;
            // The try block lies inside the element's scope, so the element is still open when the
            // warning is given, and the loop then goes on with the next field.
            try {
                readField(archive, field, condition);
            } catch (const zarn::Exception& e) {
                archive.warning(e.message());
            }
        }
    }

private:
    enum class Kind : uint8_t { Channel, Choice, Real, Flag, States };
    // These are indexes into choices_, so a further list needs a larger array there and its own
    // branch in choices().
    enum Choices : uint8_t { kComparators, kLogic, kPatternModes };
    // One row describes how a field is named, converted and labelled. The choices member has a
    // meaning for Kind::Choice alone: the 0 in the other rows equals kComparators and must not be
    // read as a selection.
    struct Field {
        const wchar_t* element;
        Kind kind;
        uint16_t id;  // the reference of a channel, else the value
        const char16_t* label;
        uint8_t choices;
    };
    // The order of the condition's form.
    static constexpr Field kFields[] = {
        {L"channel_a", Kind::Channel, kChannelA, u"Channel A", 0},
        {L"comparator_a", Kind::Choice, VID_COMPARATOR, u"Comparator A", kComparators},
        {L"value_a", Kind::Real, VID_DOUBLE, u"Value A", 0},
        {L"logic", Kind::Choice, VID_LOGIC, u"Logic", kLogic},
        {L"channel_b", Kind::Channel, kChannelB, u"Channel B", 0},
        {L"comparator_b", Kind::Choice, VID_COMPARATOR2, u"Comparator B", kComparators},
        {L"value_b", Kind::Real, VID_DOUBLE2, u"Value B", 0},
        {L"leds", Kind::States, 0, u"LEDs", 0},
        {L"pattern_mode", Kind::Choice, VID_INTERPOLATE, u"Pattern Mode", kPatternModes},
        {L"right_to_left", Kind::Flag, VID_DIRECTION, u"Right to Left", 0},
        {L"interpolation_channel", Kind::Channel, kInterpolationChannel, u"Channel", 0},
        {L"from", Kind::Real, VID_MIN, u"From", 0},
        {L"to", Kind::Real, VID_MAX, u"To", 0},
    };
    using ChannelValue = zarn::GuardedPtr<SetupChannel>;

    // A condition without reference records refers to nothing: a condition
    // just read in asks the store nothing.
    static zarn::RCPtr<SetupItem> referenced(const SetupItem& condition, uint16_t rid)
    {
        return condition.itemCount(TID_REFERENCE) == 0 ? nullptr : condition.getReference(rid);
    }

    // Empty when nothing is referenced and also when the referenced item has no channel, so
    // callers need not tell these two cases apart.
    static ChannelValue channelOf(const SetupItem& condition, uint16_t rid)
    {
        const zarn::RCPtr<SetupItem> target = referenced(condition, rid);
        return ChannelValue(target ? target->channel() : nullptr);
    }

    // The channel a name stands for: rules name the same few channels again
    // and again, and the setup's channels stay as they are while rules are read.
    bool parseChannel(const zarn::String& text, ChannelValue& channel)
    {
        // The map holds guarded pointers, so an entry turns empty when its channel goes away. The
        // second test then sends the name through the parser again, and the new result replaces
        // the old entry.
        if (const auto known = channelNames_.find(static_cast<const std::u16string&>(text)); known != channelNames_.end() && known->second) {
            channel = known->second;
            return true;
        }
        if (!channels_.parse(text, channel))
            return false;
        // A text may parse successfully to no channel. That result is returned but not remembered;
        // readField turns it into the removal of the reference.
        if (channel)
            channelNames_.insert_or_assign(static_cast<const std::u16string&>(text), channel);
        return true;
    }

    // Each list is built when first asked for and then kept for all later conditions. The cache is
    // mutable because the const writing path needs it too.
    const zarn::ChoicePolicy<uint8_t>& choices(uint8_t which) const
    {
        if (!choices_[which])
            choices_[which] = which == kComparators ? comparatorChoices()
                              : which == kLogic     ? logicChoices()
                                                    : patternModeChoices();
        return *choices_[which];
    }

    // A value that is not stored is written as the text for 0 or for off. States give an empty
    // text, as their content does not fit into one attribute.
    zarn::String archiveText(const Field& field, const SetupItem& condition) const
    {
        switch (field.kind) {
        case Kind::Channel:
            return channels_.text(channelOf(condition, field.id));
        case Kind::Choice:
            return choices(field.choices).archiveText(conditionValue<uint8_t>(condition, field.id));
        case Kind::Real:
            return zarn::RealPropertyPolicy{}.text(conditionValue<double>(condition, field.id));
        case Kind::Flag:
            return zarn::BoolPropertyPolicy::text(conditionValue<uint8_t>(condition, field.id) != 0);
        case Kind::States:
            break;
        }
        return zarn::String();
    }

    // The text the field's property shows, which names its undo step.
    zarn::String shownText(const Field& field, const SetupItem& condition) const
    {
        // Choices have one text for the archive and another for display; for the remaining kinds
        // the two are the same.
        if (field.kind == Kind::Choice)
            return choices(field.choices).text(conditionValue<uint8_t>(condition, field.id));
        return archiveText(field, condition);
    }

    // Each case parses into a local and returns early if the text cannot be parsed or equals what
    // the item holds, so reading an unchanged value makes neither a write nor an undo step. As a
    // missing number counts as 0, reading 0 into an item without that value stores nothing.
    void readField(zarn::ArchiveXmlDoc& archive, const Field& field, const zarn::RCPtr<SetupItem>& condition)
    {
        SetupItem& item = *condition;
        // Has to come before readValueText, since the states element carries nested elements and
        // no value text.
        if (field.kind == Kind::States) {
            LEDStatesPropertyPolicy().serializeStates(archive, condition);
            return;
        }
        zarn::String text;
        if (!zarn::Property::readValueText(archive, text))
            return;
        switch (field.kind) {
        case Kind::Channel: {
            ChannelValue channel;
            if (!parseChannel(text, channel) || channel == channelOf(item, field.id))
                return;
            // The lambdas given to store capture locals by reference; this works because store
            // runs them before it returns.
            store(field, item, [&] {
                const zarn::RCPtr<SetupItem> target = channel ? channel->item() : nullptr;
                if (!target)
                    item.removeReference(field.id);
                else if (referenced(item, field.id).get() != target.get())
                    item.setReference(field.id, VID_NAME, target);
            });
            return;
        }
        case Kind::Choice: {
            uint8_t value = 0;
            if (!choices(field.choices).parseArchiveText(text, value) ||
                value == conditionValue<uint8_t>(item, field.id))
                return;
            // Follows the setter in createPatternModeProperty, with the same ignored code 255 and
            // the same named scope. A change to one has to be made in the other, or reading and
            // editing would behave differently.
            store(field, item, [&] {
                if (field.id == VID_INTERPOLATE) {
                    if (value == 255)
                        return;
                    SetupUndoScope scope(condition, zarn::translate(u"Set LED pattern mode"));
                    item.setValue(field.id, &value, sizeof value);
                } else {
                    item.setValue(field.id, &value, sizeof value);
                }
            });
            return;
        }
        case Kind::Real: {
            double value = 0.0;
            if (!zarn::RealPropertyPolicy{}.parse(text, value) || value == conditionValue<double>(item, field.id))
                return;
            store(field, item, [&] { item.setValue(field.id, &value, sizeof value); });
            return;
        }
        // Compares truth and not bytes: a stored 3 counts as on, so a text meaning on leaves the 3
        // in place. When the truth differs, the byte written is 0 or 1.
        case Kind::Flag: {
            bool on = false;
            if (!zarn::BoolPropertyPolicy{}.parse(text, on) || on == (conditionValue<uint8_t>(item, field.id) != 0))
                return;
            store(field, item, [&] {
                const uint8_t value = on ? 1 : 0;
                item.setValue(field.id, &value, sizeof value);
            });
            return;
        }
        case Kind::States:
            break;
        }
    }

    // One undo step per value, as a property write makes it: named after the
    // field and the value it ended with, a failure reported, never thrown.
    template <class Write>
    void store(const Field& field, const SetupItem& item, Write write)
    {
        // Exceptions end here, so the code after the write still runs and the undo step gets its
        // name even when the write failed.
        const auto written = [&] {
            try {
                write();
            } catch (const std::exception& error) {
                zarn::showExceptionMessage(error);
            }
        };
        // Inside an open step (an import, a paste) a step of its own would
        // melt into it, name and all: the write joins it directly.
        const zarn::UndoHandler* handler = setup_.undoHandler();
        if (handler && handler->isUndoMacroOpen()) {
            written();
            return;
        }
        // The step opens without a name because the name includes the value, which is read back
        // from the item after the write. If the write failed, the label therefore shows the value
        // that stayed in place.
        SetupUndoScope step(setup_, zarn::String());
        written();
        step.setName(zarn::propertyUndoLabel(zarn::translate(field.label), shownText(field, item)));
    }

    SetupModel& setup_;
    InputChannelPolicy channels_;
    mutable std::optional<zarn::ChoicePolicy<uint8_t>> choices_[3];
    // Lives as long as the archive object, so all conditions and rules read through one object
    // share the names already found.
    std::unordered_map<std::u16string, ChannelValue> channelNames_;
};

} // namespace

// Replaces the maker for all models at once. With an empty maker, createStatesPicker and
// createEditor return null and no state editor appears.
void LEDRuleConditionsModel::setStatesPickerMaker(StatesPickerMaker maker)
{
    pickerMaker() = std::move(maker);
}

// The check looks at rule_ and not at the parameter, which has already been moved from. Taking
// shared ownership of the setup keeps it alive as long as the model, and the static cast relies on
// the rule's setup being a SetupModel.
LEDRuleConditionsModel::LEDRuleConditionsModel(zarn::RCPtr<SetupItem> rule) : rule_(std::move(rule))
{
    if (!rule_)
        throw zarn::InternalException(zarn::String(u"LEDRuleConditionsModel: a rule is required"));
    setup_ = std::static_pointer_cast<SetupModel>(rule_->setup()->shared_from_this());
    // The group's items are the rows: itemAt maps a grid row to the condition at that place.
    setNode(rule_->group(TID_CONDITION, 1));
}

// Lets go of the group first, so that no setup event calls for a refresh while the cached property
// models are being detached. Property pointers that were handed out may outlive the model, hence
// the explicit detachAll.
LEDRuleConditionsModel::~LEDRuleConditionsModel()
{
    setNode(nullptr);
    for (auto& entry : properties_)
        entry.second.second->detachAll();
}

// Joins up to three parts: comparison A, comparison B and the pattern. With channels "RPM" and
// "Gear", symbols ">" and "=", logic "AND" and values 5000 and 3, the result is "RPM > 5000 AND
// Gear = 3".
zarn::String LEDRuleConditionsModel::conditionText(const zarn::RCPtr<SetupItem>& condition) const
{
    if (!condition)
        return zarn::String();
    const SetupItem& c = *condition;
    const std::u16string channelA = referencedName(c, kChannelA);
    const std::u16string channelB = referencedName(c, kChannelB);
    // The model's default members stand in for comparators, logic and values that are not stored.
    // They serve the wording alone; nothing is written to the item.
    const std::u16string comparatorA =
        channels::comparisonOperatorSymbol(conditionValue<uint8_t>(c, VID_COMPARATOR, defaultComparatorA_));
    const std::u16string comparatorB =
        channels::comparisonOperatorSymbol(conditionValue<uint8_t>(c, VID_COMPARATOR2, defaultComparatorB_));
    const std::u16string logic = channels::logicOperationName(conditionValue<uint8_t>(c, VID_LOGIC, defaultLogic_));

    std::u16string pattern;
    // A pattern is mentioned only if its channel is set, whatever mode is stored. Interpolation
    // from 0 to 8000 over "RPM", right to left, reads "Interpolate RPM [0...8000] RTL" before
    // translation.
    if (const std::u16string source = referencedName(c, kInterpolationChannel); !source.empty()) {
        const uint8_t mode = conditionValue<uint8_t>(c, VID_INTERPOLATE);
        if (mode == static_cast<uint8_t>(LEDPatternMode::BitPattern)) {
            pattern = conditionWord(u"Bit Pattern: ") + source;
        } else if (mode == static_cast<uint8_t>(LEDPatternMode::Interpolate)) {
            pattern = conditionWord(u"Interpolate ") + source + u" [" + numberText(conditionValue<double>(c, VID_MIN)) +
                      u"..." + numberText(conditionValue<double>(c, VID_MAX)) + u"]";
            if (conditionValue<uint8_t>(c, VID_DIRECTION) != 0)
                pattern += conditionWord(u" RTL");
        }
    }

    // Without channel A the comparison parts are left out altogether, even if channel B is set,
    // and the text is the pattern or "Always Active".
    if (channelA.empty())
        return pattern.empty() ? zarn::translate(u"Always Active") : zarn::String(pattern);
    std::u16string text = channelA;
    if (!comparatorA.empty())
        text += u" " + comparatorA + u" " + numberText(conditionValue<double>(c, VID_DOUBLE, defaultValueA_));
    // The second comparison needs both an operator name and channel B. A value B stored without a
    // channel does not show up in the text.
    if (!logic.empty() && !channelB.empty()) {
        text += u" " + logic + u" " + channelB;
        if (!comparatorB.empty())
            text += u" " + comparatorB + u" " + numberText(conditionValue<double>(c, VID_DOUBLE2, defaultValueB_));
    }
    if (!pattern.empty())
        text += u", " + pattern;
    return zarn::String(text);
}

// Finds or builds the property model for one condition, which must not be null because defining
// the properties dereferences it. The returned reference stays good while the entry is cached, as
// the model lives on the heap and does not move when the map grows.
zarn::PropertyModel& LEDRuleConditionsModel::propertiesFor(const zarn::RCPtr<SetupItem>& condition)
{
    auto found = properties_.find(condition.get());
    if (found != properties_.end())
        return *found->second.second;
    auto model = std::make_unique<zarn::PropertyModel>();
    defineProperties(*model, condition);
    zarn::PropertyModel& made = *model;
    // The key is a bare address, so the entry also holds a counted pointer to the item. Without it
    // the item could be freed and another one at the same address would be given the old
    // properties. Inserting comes last, so a failure in defineProperties leaves no half-built
    // entry.
    properties_.emplace(condition.get(), std::make_pair(condition, std::move(model)));
    return made;
}

// Notes the property in live_ through a guarded pointer, which does not own it. Properties made
// without passing through here would be missed by refreshProperties.
zarn::PropertyPtr LEDRuleConditionsModel::keep(zarn::PropertyPtr property)
{
    live_.emplace_back(property.get());
    return property;
}

// The property keys and their order match the element names and order in
// ConditionArchive::kFields, so a field added here needs a row there to be archived.
void LEDRuleConditionsModel::defineProperties(zarn::PropertyModel& model, const zarn::RCPtr<SetupItem>& condition)
{
    using zarn::translate;
    zarn::PropertyCategory* logic = model.category(zarn::String(u"logic"), translate(u"Conditions"));
    // A comparison means nothing without its channel: a new condition holds
    // "<>" 0 for when a channel is picked, and is "Always Active" till then.
    const auto comparing = [&](uint16_t rid, zarn::PropertyPtr property) {
        // The captured pointer keeps the item object available to the test, and isValid comes
        // first so that a removed item is not asked for its references. The condition is set after
        // the property was made, so updateEnabled has to be called once by hand; refreshProperties
        // repeats it after setup events.
        property->setEnabledCondition([condition, rid] { return condition->isValid() && condition->hasReference(rid); });
        property->updateEnabled();
        return property;
    };
    model.addProperty(createChannelProperty(condition, kChannelA), logic);
    model.addProperty(comparing(kChannelA, createComparatorProperty(condition, VID_COMPARATOR)), logic);
    model.addProperty(comparing(kChannelA, createValueProperty(condition, VID_DOUBLE)), logic);
    model.addProperty(createLogicProperty(condition, VID_LOGIC), logic);
    model.addProperty(createChannelProperty(condition, kChannelB), logic);
    model.addProperty(comparing(kChannelB, createComparatorProperty(condition, VID_COMPARATOR2)), logic);
    model.addProperty(comparing(kChannelB, createValueProperty(condition, VID_DOUBLE2)), logic);
    zarn::PropertyCategory* colours = model.category(zarn::String(u"colours"), translate(u"Colours"));
    model.addProperty(createStatesProperty(condition), colours);
    zarn::PropertyCategory* pattern = model.category(zarn::String(u"pattern"), translate(u"Pattern"));
    model.addProperty(createPatternModeProperty(condition), pattern);
    model.addProperty(createBoolProperty(condition, VID_DIRECTION), pattern);
    model.addProperty(createChannelProperty(condition, kInterpolationChannel), pattern);
    // From and To matter to interpolation alone, so None and Bit Pattern both disable them. The
    // stored limits are left untouched and are there again when the mode returns to Interpolate.
    const auto interpolating = [condition] {
        return condition->isValid() &&
               conditionValue<uint8_t>(*condition, VID_INTERPOLATE) == static_cast<uint8_t>(LEDPatternMode::Interpolate);
    };
    for (const uint16_t vid : {VID_MIN, VID_MAX}) {
        zarn::PropertyPtr bound = createValueProperty(condition, vid);
        bound->setEnabledCondition(interpolating);
        bound->updateEnabled();
        model.addProperty(bound, pattern);
    }
}

// Two ids have cases of their own; any other id is labelled as the interpolation channel, so a
// further channel reference needs its own case or it would get the same key.
zarn::PropertyPtr LEDRuleConditionsModel::createChannelProperty(const zarn::RCPtr<SetupItem>& condition, uint16_t rid)
{
    using zarn::translate;
    zarn::String key, label, help;
    switch (rid) {
    case kChannelA:
        key = u"channel_a", label = translate(u"Channel A"), help = translate(u"Channel to compare with Value A");
        break;
    case kChannelB:
        key = u"channel_b", label = translate(u"Channel B"), help = translate(u"Channel to compare with Value B");
        break;
    default:
        key = u"interpolation_channel", label = translate(u"Channel"),
        help = translate(u"Channel to use for LED pattern interpolation");
        break;
    }
    InputChannelPolicy policy;
    policy.setup = setup_.get();
    policy.channelType = kInputChannelTypes;
    using Value = zarn::GuardedPtr<SetupChannel>;
    ItemAccessor<Value> accessor{
        condition,
        [rid](const SetupItem& item) {
            const zarn::RCPtr<SetupItem> target = item.getReference(rid);
            return Value(target ? target->channel() : nullptr);
        },
        [rid](SetupItem& item, const Value& channel) {
            const zarn::RCPtr<SetupItem> target = channel ? channel->item() : nullptr;
            // An empty channel removes the reference. Otherwise the items are compared first, so
            // choosing the channel that is already set does not write the reference again.
            // ConditionArchive::readField follows the same steps.
            if (!target) {
                item.removeReference(rid);
            } else if (item.getReference(rid).get() != target.get()) {
                item.setReference(rid, VID_NAME, target);
            }
        }};
    return keep(makeItemProperty<Value>(key, label, help, borderless(policy), setup_.get(), std::move(accessor)));
}

zarn::PropertyPtr LEDRuleConditionsModel::createComparatorProperty(const zarn::RCPtr<SetupItem>& condition,
                                                                   uint16_t vid)
{
    using zarn::translate;
    const zarn::String key = vid == VID_COMPARATOR ? u"comparator_a" : vid == VID_COMPARATOR2 ? u"comparator_b" : u"comparator";
    const zarn::String label = vid == VID_COMPARATOR    ? translate(u"Comparator A")
                               : vid == VID_COMPARATOR2 ? translate(u"Comparator B")
                                                        : translate(u"Comparator");
    return keep(makeItemProperty<uint8_t>(key, label, translate(u"Comparison operator"), comparatorChoices(),
                                          setup_.get(), byteAccessor(condition, vid)));
}

// The value id alone selects key and texts; the accessor is the same for all numbers and reads a
// missing one as 0.
zarn::PropertyPtr LEDRuleConditionsModel::createValueProperty(const zarn::RCPtr<SetupItem>& condition, uint16_t vid)
{
    using zarn::translate;
    zarn::String key, label, help;
    switch (vid) {
    case VID_DOUBLE:
        key = u"value_a", label = translate(u"Value A"), help = translate(u"Value to compare with Channel A");
        break;
    case VID_DOUBLE2:
        key = u"value_b", label = translate(u"Value B"), help = translate(u"Value to compare with Channel B");
        break;
    case VID_MIN:
        key = u"from", label = translate(u"From"), help = translate(u"Starting value for interpolation of LED pattern");
        break;
    case VID_MAX:
        key = u"to", label = translate(u"To"), help = translate(u"Ending value for interpolation of LED pattern");
        break;
    default:
        label = translate(u"Value");
        break;
    }
    ItemAccessor<double> accessor{condition, [vid](const SetupItem& item) { return conditionValue<double>(item, vid); },
                                  [vid](SetupItem& item, const double& value) {
                                      item.setValue(vid, &value, sizeof value);
                                  }};
    return keep(makeItemProperty<double>(key, label, help, borderless(zarn::RealPropertyPolicy{}), setup_.get(),
                                         std::move(accessor)));
}

zarn::PropertyPtr LEDRuleConditionsModel::createLogicProperty(const zarn::RCPtr<SetupItem>& condition, uint16_t vid)
{
    using zarn::translate;
    return keep(makeItemProperty<uint8_t>(u"logic", translate(u"Logic"),
                                          translate(u"Logical operator to combine comparators"), logicChoices(),
                                          setup_.get(), byteAccessor(condition, vid)));
}

zarn::PropertyPtr LEDRuleConditionsModel::createPatternModeProperty(const zarn::RCPtr<SetupItem>& condition)
{
    using zarn::translate;
    ItemAccessor<uint8_t> accessor = byteAccessor(condition, VID_INTERPOLATE);
    // Takes the place of the plain byte setter: code 255 leaves the stored mode alone, and other
    // codes are written within a step that has its own name.
    accessor.setter = [](SetupItem& item, const uint8_t& mode) {
        if (mode == 255)
            return;
        // Building a counted pointer from a bare reference works because the count belongs to the
        // item itself, so the new pointer joins the owners already there.
        SetupUndoScope scope(zarn::RCPtr<SetupItem>(&item), translate(u"Set LED pattern mode"));
        item.setValue(VID_INTERPOLATE, &mode, sizeof mode);
    };
    return keep(makeItemProperty<uint8_t>(u"pattern_mode", translate(u"Pattern Mode"), translate(u"LED pattern mode"),
                                          patternModeChoices(), setup_.get(), std::move(accessor)));
}

// The property works with bool while the item stores a byte: any non-zero byte reads as on, and
// writing stores 0 or 1.
zarn::PropertyPtr LEDRuleConditionsModel::createBoolProperty(const zarn::RCPtr<SetupItem>& condition, uint16_t vid)
{
    using zarn::translate;
    const zarn::String key = vid == VID_DIRECTION ? u"right_to_left" : u"";
    const zarn::String label = vid == VID_DIRECTION ? translate(u"Right to Left") : zarn::String();
    ItemAccessor<bool> accessor{condition, [vid](const SetupItem& item) { return conditionValue<uint8_t>(item, vid) != 0; },
                                [vid](SetupItem& item, const bool& on) {
                                    const uint8_t value = on ? 1 : 0;
                                    item.setValue(vid, &value, sizeof value);
                                }};
    return keep(makeItemProperty<bool>(key, label, zarn::String(), borderless(zarn::BoolPropertyPolicy{}),
                                       setup_.get(), std::move(accessor)));
}

// Gives the file-local ConditionArchive a name that LEDConditionsArchive can hold through a
// pointer, which keeps the field table and caches out of the class's users' sight.
struct LEDConditionsArchive::Form : ConditionArchive {
    using ConditionArchive::ConditionArchive;
};

LEDConditionsArchive::LEDConditionsArchive(SetupModel& setup) : form_(std::make_unique<Form>(setup)) {}

// Defaulted here and not in the class, because destroying form_ needs the complete Form type.
LEDConditionsArchive::~LEDConditionsArchive() = default;

// Reading adds a condition for each element found and removes none: a rule with 2 conditions that
// reads 3 more ends with 5. A caller that wants to replace conditions has to clear the group
// beforehand. One form_ serves all calls, so channel names found for one rule are reused for the
// next.
void LEDConditionsArchive::serialize(zarn::ArchiveXmlDoc& archive, const zarn::RCPtr<SetupItem>& rule)
{
    if (!rule)
        throw zarn::InternalException(zarn::String(u"LEDConditionsArchive: a rule is required"));
    const zarn::RCPtr<SetupGroup> conditions = rule->group(TID_CONDITION, 1);
    if (archive.isReading()) {
        zarn::ArchiveItemIterator elements(archive, L"condition");
        while (elements.next())
            form_->read(archive, conditions->insertItem(-1));
        return;
    }
    for (const zarn::RCPtr<SetupItem>& condition : conditions->items()) {
        zarn::ArchiveElementScope element(archive, L"condition");
        form_->write(archive, condition);
    }
}

// Uses a new archive object for this one rule, so its choice lists and channel names are built
// afresh on each call. For many rules in a row, one shared LEDConditionsArchive saves that work.
void LEDRuleConditionsModel::serializeConditions(zarn::ArchiveXmlDoc& archive)
{
    LEDConditionsArchive(*setup_).serialize(archive, rule_);
}

// The state column gives no text, since its content is shown and edited through the picker from
// createEditor. The row may have no valid item, which gives an empty text too.
zarn::String LEDRuleConditionsModel::text(const zarn::ModelIndex& index, int) const
{
    if (index.column() != kConditionColumn)
        return zarn::String();
    const zarn::RCPtr<SetupItem> condition = itemAt(index.row());
    return condition && condition->isValid() ? conditionText(condition) : zarn::String();
}

int LEDRuleConditionsModel::columnCount(const zarn::ModelIndex&) const
{
    // Has to cover both kConditionColumn and kStateColumn; a further column also needs a header
    // text below.
    return 2;
}

zarn::String LEDRuleConditionsModel::columnHeaderText(int column, const zarn::ModelIndex&) const
{
    if (column == kConditionColumn)
        return zarn::translate(u"Condition");
    if (column == kStateColumn)
        return zarn::translate(u"State");
    return zarn::String();
}

// Returns true on all paths, so a missing or expired condition counts as nothing to do and not as
// a failure.
bool LEDStatesPropertyPolicy::serializeStates(zarn::ArchiveXmlDoc& archive, const zarn::RCPtr<SetupItem>& condition) const
{
    if (!condition || !condition->isValid())
        return true;
    // Most conditions set no LED: nothing to write or read, and no model to make.
    if (archive.isReading() ? !archive.hasElement(L"led") : condition->itemCount(TID_STATE) == 0)
        return true;
    LEDStatesModel(condition).serialize(archive);
    return true;
}

// The policy refers to the model through a guarded pointer, so a property that outlives the model
// yields no editor instead of calling into a destroyed object.
wxWindow* LEDStatesPropertyPolicy::editorFor(wxWindow* parent, const zarn::RCPtr<SetupItem>& condition) const
{
    LEDRuleConditionsModel* owner = model.get();
    return owner && condition && condition->isValid() ? owner->createStatesPicker(parent, condition) : nullptr;
}

// The value of this property is the condition item itself, which the policy needs for its editor
// and for archiving. It is built without makeItemProperty, as that would add the undo wrapper for
// a property that writes nothing.
zarn::PropertyPtr LEDRuleConditionsModel::createStatesProperty(const zarn::RCPtr<SetupItem>& condition)
{
    using zarn::translate;
    LEDStatesPropertyPolicy policy;
    policy.model = zarn::GuardedPtr<LEDRuleConditionsModel>(this);
    // The pattern is edited through its own undoable properties; the
    // property itself never writes.
    ItemAccessor<zarn::RCPtr<SetupItem>> accessor{condition, [](const SetupItem& item) {
                                                      return zarn::RCPtr<SetupItem>(const_cast<SetupItem*>(&item));
                                                  },
                                                  [](SetupItem&, const zarn::RCPtr<SetupItem>&) {}};
    using Instance = zarn::Property2<zarn::PropertyBase2<zarn::IntToType<1>, zarn::RCPtr<SetupItem>, LEDStatesPropertyPolicy>,
                                     ItemAccessor<zarn::RCPtr<SetupItem>>>;
    return keep(zarn::PropertyPtr(new Instance(
        zarn::makePropertyDescription(zarn::String(u"leds"), translate(u"LEDs"), translate(u"LED States for this condition")),
        policy, std::move(accessor))));
}

// Null means that no picker can be made, either because no maker is set or because the condition
// is missing or no longer valid. The two callers pass that null on.
wxWindow* LEDRuleConditionsModel::createStatesPicker(wxWindow* parent, const zarn::RCPtr<SetupItem>& condition,
                                                     long style)
{
    if (!pickerMaker() || !condition || !condition->isValid())
        return nullptr;
    return pickerMaker()(parent, condition, *this, style);
}

wxWindow* LEDRuleConditionsModel::createEditor(wxWindow* parent, zarn::Model& gridModel, const zarn::ModelIndex& index,
                                               const zarn::Variant&, zarn::ModelEditorHost*)
{
    // The index belongs to the grid's model, which may differ from this one, for instance after
    // sorting. Row and column may be used here only after mapping; the unmapped row could name
    // another condition.
    const zarn::ModelIndex own = gridModel.mapTo(index, this);
    if (own.column() != kStateColumn || !pickerMaker())
        return nullptr;
    const zarn::RCPtr<SetupItem> condition = itemAt(own.row());
    return createStatesPicker(parent, condition, channels::kBorderlessEditorStyle);
}

void LEDRuleConditionsModel::refreshProperties()
{
    // Drops the guards of destroyed properties first, so the list does not grow with each property
    // ever made.
    live_.erase(std::remove_if(live_.begin(), live_.end(), [](const auto& p) { return !p; }), live_.end());
    // The guard is tested again at its turn, which covers a property that went away while earlier
    // ones were refreshed. Expired properties are passed over because reading their value would
    // throw ObjectExpiredException.
    for (const zarn::GuardedPtr<zarn::Property>& property : live_)
        if (property && !property->isExpired()) {
            property->updateEnabled();
            property->refreshValue();
        }
}

// The event's details are not used: whatever changed, all live properties are refreshed. They come
// before the reset, so that code answering the reset finds them up to date.
void LEDRuleConditionsModel::onSetupNodeEvent(const SetupNodeEvent&)
{
    refreshProperties();
    notifySelectionReset();
}

} // namespace leds
