/*
 * Repairs two things in a setup: CAN sources that are not read by exactly one unified channel, and
 * math outputs whose sensor has no source text. run() handles the sources first and the outputs
 * second, and passes each repair to wholeStep as a function, so that one failure does not stop the
 * others. The methods reach the setup through model_ without testing it again, so they rely on
 * run() having found a setup with a root item.
 */
#include <setup/checks/SetupCheckLegacy.h>

#include <setup/channels/Channel.h>
#include <setup/channels/InputModifierChain.h>
#include <setup/channels/SetupChannel.h>
#include <setup/channels/UnifiedChannel.h>
#include <setup/checks/SetupCheckSupport.h>
#include <setup/checks/SetupCheckModel.h>
#include <setup/document/BuildVersion.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>
#include <setup/document/SetupUndoScope.h>
#include <setup/sensors/MathsText.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"

#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr uint16_t kLegacySensorRid = 65;
constexpr uint32_t kLegacyCanSources = ChannelKind::CanReceivedInput;
// The add-channel kind of an output with a new scalar sensor.
constexpr int kLegacyScalarOutput = 6;

// The setup channel a unified channel stands on; a setup channel is its own.
SetupChannel* legacyMainOf(Channel& channel)
{
    if (SetupChannel* own = channel.setupChannel())
        return own;
    return channel.primaryChannel().get();
}

std::u16string legacyText(const SetupItem& item, uint16_t vid)
{
    std::u16string text;
    item.getUtf16(vid, text);
    return text;
}

// An item that holds no value yet is written even when the text is empty; a value that already
// equals the text is left untouched.
void legacyWriteTextIfChanged(SetupItem& item, uint16_t vid, const zarn::String& text)
{
    if (item.hasValue(vid) && legacyText(item, vid) == std::u16string(text))
        return;
    item.setUtf16(vid, text.c_str());
}

} // namespace

SetupCheckLegacy::SetupCheckLegacy(SetupCheckModel& model) : model_(model) {}

void SetupCheckLegacy::registerCheck()
{
    SetupCheckModel::registerCheck<SetupCheckLegacy>(SetupCheck::Legacy);
}

void SetupCheckLegacy::run()
{
    SetupModel* setup = model_.setup();
    if (!setup || !setup->rootItem())
        return;
    checkCanSources();
    checkMathOutputs();
}

void SetupCheckLegacy::checkCanSources()
{
    for (const std::shared_ptr<Channel>& channel : setupcheck::channelList(*model_.setup(), kLegacyCanSources)) {
        // A channel may have no setup channel, and a setup channel no valid item; both are passed
        // over, since the repair works on the item.
        if (SetupChannel* main = legacyMainOf(*channel); main && main->item() && main->item()->isValid())
            checkRawSource(*main);
    }
}

void SetupCheckLegacy::checkMathOutputs()
{
    for (const std::shared_ptr<Channel>& channel : setupcheck::channelList(*model_.setup(), ChannelKind::Output)) {
        SetupChannel* main = legacyMainOf(*channel);
        // The item is tested before its reference is read. Only outputs whose sensor reference
        // points to a maths item go further.
        if (!main || !main->item() || !main->item()->isValid() ||
            main->item()->referenceVidRef(kLegacySensorRid) != TID_MATHS)
            continue;
        updateMathOutput(*main);
    }
}

// Runs one repair and, if it fails, lists the failure at the given location. The step signals
// failure by throwing; the error text must have %0 for the name and %1 for the reason.
void SetupCheckLegacy::wholeStep(const char16_t* error, const zarn::String& name, const SetupLocation& location,
                                 const std::function<void()>& step)
{
    // A failed repair is taken back whole; the other sources and outputs are
    // still looked at.
    if (const std::optional<zarn::String> failure = setupcheck::repairWhole(model_, *model_.setup(), step))
        model_.addItem(zarn::translate(error).arg(name).arg(*failure).str(), location, true);
}

// Tries the plain name, then the name with the suffix, and only then asks for a generated one.
// With base "Speed" and suffix " CAN" the order is "Speed", "Speed CAN", then a name made from the
// prefix "Speed CAN.".
zarn::String SetupCheckLegacy::freeOutputName(const zarn::String& base, const char16_t* suffix) const
{
    const SetupModel& setup = *model_.setup();
    const auto used = [&](const zarn::String& name) {
        return static_cast<bool>(setup.rootItem()->findShallowUtf16(TID_OUTPUT, VID_NAME, name.c_str()));
    };
    if (!used(base))
        return base;
    const zarn::String suffixed = base + zarn::String(suffix);
    if (!used(suffixed))
        return suffixed;
    UniqueNamePattern pattern;
    pattern.prefix = zarn::toUtf8(suffixed) + ".";
    return setup.uniqueItemName(TID_OUTPUT, pattern);
}

// Counts the unified channels behind the source's outputs and acts on the number: one needs
// nothing, none gets a new output, and two or more are moved behind a single inserted output.
void SetupCheckLegacy::checkRawSource(SetupChannel& source)
{
    // The distinct unified channels that read the source, in the order met.
    std::vector<zarn::GuardedPtr<Channel>> readers;
    for (const zarn::GuardedPtr<Channel>& output : source.outputs()) {
        Channel* live = output.get();
        if (!live)
            continue;
        // Outputs are compared by the unified channel they belong to, so two outputs of the same
        // unified channel count as one reader.
        Channel& unified = setupcheck::unifiedOf(*live);
        bool seen = false;
        for (const zarn::GuardedPtr<Channel>& reader : readers)
            seen = seen || reader.get() == &unified;
        if (!seen)
            readers.emplace_back(&unified);
    }
    if (readers.size() == 1)
        return;
    const zarn::String base = source.baseName();
    const zarn::RCPtr<SetupItem> sourceItem = source.item();
    SetupModel& setup = *model_.setup();
    if (readers.empty()) {
        wholeStep(u"CAN Source '%0' was left without an output: %1", base, sourceItem, [&] {
            const zarn::String name = freeOutputName(base, u" CAN");
            // The new channel comes back as a weak pointer, so it is locked before use; an expired
            // one ends as a null item and the throw below.
            const std::shared_ptr<setupparts::Channel> made = setup.addChannel(kLegacyScalarOutput, name).lock();
            const zarn::RCPtr<SetupItem> item = made ? made->item() : nullptr;
            if (!item)
                throw zarn::Exception(zarn::translate(u"the output could not be made"));
            InputModifierChain(item, ChannelRid::Source).setSource(sourceItem);
            model_.addInfo(zarn::translate(u"CAN Source '%0' has no outputs.  Added output '%1' for correct "
                                           u"operation in %2.")
                               .arg(base)
                               .arg(name)
                               .arg(buildversion::productName)
                               .str(),
                           {});
        });
        return;
    }
    // Inserts an output that alone reads the source, gives it a scalar sensor, and points the
    // former readers at it. For three readers, the source then feeds one output and that output
    // feeds the three.
    wholeStep(u"CAN Source '%0' was left as it was: %1", base, sourceItem, [&] {
        const zarn::String name = freeOutputName(base, u" Source");
        const zarn::RCPtr<SetupItem> root = setup.rootItem();
        const zarn::RCPtr<SetupItem> raw = root->insertItem(TID_OUTPUT, -1);
        if (!raw)
            throw zarn::Exception(zarn::translate(u"the raw output could not be made"));
        raw->setValueT<uint16_t>(VID_OUTPUT_TYPE, 1);
        raw->setUtf16(VID_NAME, name.c_str());
        if (sourceItem)
            raw->setReference(ChannelRid::Source, VID_NAME, sourceItem);
        else
            raw->removeReference(ChannelRid::Source);
        const zarn::RCPtr<SetupItem> scalar = root->insertItem(TID_SCALAR, -1);
        if (!scalar)
            throw zarn::Exception(zarn::translate(u"the raw output's sensor could not be made"));
        scalar->setUtf16(VID_NAME, name.c_str());
        // Multiplier 1 and offset 0 pass the value through unchanged, so 37 stays 37 and the
        // readers see what they saw before.
        scalar->setValueT<double>(VID_MULTIPLIER, 1.0);
        scalar->setValueT<double>(VID_OFFSET, 0.0);
        raw->setReference(kLegacySensorRid, VID_NAME, scalar);
        for (const zarn::GuardedPtr<Channel>& reader : readers) {
            Channel* live = reader.get();
            // Readers are held by guarded pointers because moving one may remove another; one that
            // has gone is skipped.
            if (!live)
                continue;
            if (SetupChannel* main = legacyMainOf(*live))
                SetupChannel::setSourceItemOf(main->item(), raw);
            // The unified channel may have gone with the change above.
            live = reader.get();
            const ::UnifiedChannel* unified = live ? dynamic_cast<const ::UnifiedChannel*>(live) : nullptr;
            // A unified channel can have a raw channel beside its main one. That one must be moved
            // too, or it would go on reading the source directly.
            if (const zarn::GuardedPtr<SetupChannel> twin = unified ? unified->rawChannel() : nullptr)
                SetupChannel::setSourceItemOf(twin->item(), raw);
        }
        // Reported last, after every point where the step throws, so an abandoned repair does not
        // get here.
        model_.addInfo(zarn::translate(u"CAN raw source was used directly by multiple outputs.  Inserted raw output "
                                       u"'%0' for correct operation in %1.")
                           .arg(name)
                           .arg(buildversion::productName)
                           .str(),
                       raw);
    });
}

// Both conditions must hold: the item is predefined, and the setup is in one of the three modes
// below. A predefined output in a setup of another mode still has its update listed.
bool SetupCheckLegacy::madeByProgram(const SetupChannel& output) const
{
    if (!output.item()->isPredefined())
        return false;
    const int mode = model_.setup()->mode();
    return mode == SetupModel::ModeNew || mode == SetupModel::ModeDefault || mode == SetupModel::ModeImport;
}

// Fills in the display text and source text of a math output's sensor. A sensor that already has
// source text is left alone, so a repaired output is not touched again on the next run.
void SetupCheckLegacy::updateMathOutput(SetupChannel& output)
{
    const zarn::RCPtr<SetupItem> sensor = output.sensor();
    if (!sensor || !sensor->isValid() || !legacyText(*sensor, VID_MATH_FUNCTION_SRC).empty())
        return;
    const zarn::String name = output.name();
    wholeStep(u"Math Output '%0' was left as it was: %1", name, output.item(), [&] {
        zarn::RCPtr<SetupItem> own = sensor;
        // The display text is worked out for this output's own item, so writing it to a shared
        // sensor would change the other outputs that use it.
        if (output.isSensorShared())
            own = output.unshareSensor();
        if (!own)
            throw zarn::Exception(zarn::translate(u"the sensor could not be unshared"));
        // Both texts are worked out before either is written, so the first write cannot influence
        // the second text.
        const zarn::String source = mathsTokenText(*own);
        const zarn::String text = mathsDisplayText(*own, *output.item());
        legacyWriteTextIfChanged(*own, VID_LONG_VARSTR, text);
        legacyWriteTextIfChanged(*own, VID_MATH_FUNCTION_SRC, source);
        // The program's own channel of a setup it is making is brought up to
        // date without a word; in the user's file the repair is listed.
        if (text != source && !madeByProgram(output))
            model_.addInfo(zarn::translate(u"Math Output '%0': updated for interoperability with log analysis software.")
                               .arg(name)
                               .str(),
                           {});
    });
}
