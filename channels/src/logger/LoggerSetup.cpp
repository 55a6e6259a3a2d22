/*
 * Keeps the logger's settings in a setup document: the loop and log-always flags, the triggers and
 * the channel rates. Flags and triggers live on one gauge item named "LOGGER" on screen page zero,
 * which is found on demand, cached, and created when a setter has something to store. Getters and
 * switching off do not create it. Log always, the single trigger and the start/stop pair exclude
 * one another, and the setters enforce this by removing the stored values of the others. serialize
 * carries the same state to and from an archive, with channels and triggers identified by name.
 */
#include <channels/logger/LoggerSetup.h>

#include <channels/logger/LogRates.h>
#include <channels/logger/LoggerChannel.h>
#include <channels/model/ChannelFilterModel.h>
#include <channels/model/UnifiedChannelModel.h>

#include <setup/channels/Channel.h>
#include <setup/channels/SetupChannel.h>
#include <setup/displays/DisplayTypeInfo.h>
#include <setup/document/LoggerTriggerNames.h>
#include <setup/document/Setup.h>
#include <setup/document/SetupNode.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"
#include "zarn/io/Archive.h"


namespace channels {

namespace {

constexpr const char* kLoggerName = "LOGGER";
constexpr uint16_t kScreenZero = 0;

// A flag is exactly one byte; a missing value or one of another size reads as off, and any nonzero
// byte as on.
bool readFlag(const SetupItem& item, uint16_t vid)
{
    uint8_t on = 0;
    return item.valueSize(vid) == sizeof on && item.getValue(vid, &on, sizeof on) && on != 0;
}

// Nothing is written when the stored byte is already the wanted one, which spares the document a
// needless change. The comparison is exact: a stored 2 reads as on, yet switching on rewrites it
// as 1.
void writeFlag(SetupItem& item, uint16_t vid, bool on)
{
    const uint8_t value = on ? 1 : 0;
    uint8_t current = 0;
    if (item.valueSize(vid) == sizeof current && item.getValue(vid, &current, sizeof current) && current == value)
        return;
    item.setValue(vid, &value, sizeof value);
}

void deleteIfPresent(SetupItem& item, uint16_t vid)
{
    if (item.hasValue(vid))
        item.deleteValue(vid);
}

zarn::RCPtr<SetupItem> pageZero(const Setup& setup)
{
    const zarn::RCPtr<SetupItem> root = setup.rootItem();
    return root ? root->findLocalUInt16(TID_SCREEN_PAGES, VID_IDNUM, kScreenZero) : nullptr;
}

// The result is a plain pointer into the model that held refers to, so the caller keeps held in
// scope while using it. Null when the setup's channel model is not a unified one.
ChannelFilterModel* channelList(const Setup& setup, zarn::RefCountedGuardedPtr<ChannelFilterModel>& held)
{
    auto* unified = dynamic_cast<UnifiedChannelModel*>(&setup.channelModel());
    if (!unified)
        return nullptr;
    held = unified->getFilterModel(kLoggerListMask);
    return held.get();
}

// The setup item behind a channel of the list: its own setup channel's.
zarn::RCPtr<SetupItem> setupItemOf(Channel& channel)
{
    zarn::GuardedPtr<SetupChannel> own = channel.primaryChannel();
    // The primary channel's setup channel takes precedence; the channel's own is the fallback when
    // there is none.
    SetupChannel* setupChannel = own.get() ? own.get() : channel.setupChannel();
    return setupChannel ? setupChannel->item() : nullptr;
}

} // namespace

LoggerSetup::LoggerSetup(std::shared_ptr<Setup> setup) : setup_(std::move(setup)) {}

// The cached item belongs to the previous document, so it is dropped together with it.
void LoggerSetup::setSetup(std::shared_ptr<Setup> setup)
{
    setup_ = std::move(setup);
    logger_ = nullptr;
}

bool LoggerSetup::hasLogging() const
{
    return setup_ && setup_->displayTypeInfo().hasLogging;
}

// The cache is tested for validity at each call, because the item can be removed from the document
// in the meantime. A miss is not remembered: a null cache leads to a new search next time, which
// finds an item created since.
zarn::RCPtr<SetupItem> LoggerSetup::loggerItem() const
{
    if (!hasLogging())
        return nullptr;
    if (logger_ && logger_->isValid())
        return logger_;
    logger_ = nullptr;
    if (const zarn::RCPtr<SetupItem> page = pageZero(*setup_))
        logger_ = page->findShallowUtf8(TID_GAUGE, VID_NAME, kLoggerName);
    return logger_;
}

// Finds or creates the item, and returns null without logging support, without page zero, or when
// the insertion fails. A new item gets its name at once, since loggerItem searches by that name.
zarn::RCPtr<SetupItem> LoggerSetup::makeLoggerItem()
{
    if (!hasLogging())
        return nullptr;
    zarn::RCPtr<SetupItem> item = loggerItem();
    if (!item) {
        const zarn::RCPtr<SetupItem> page = pageZero(*setup_);
        if (!page)
            return nullptr;
        item = page->insertItem(TID_GAUGE, -1);
        if (!item)
            return nullptr;
        item->setUtf8(VID_NAME, kLoggerName);
    }
    // The gauge kind is checked on found items too, not just new ones: a missing value, a wrong
    // size or another kind is overwritten.
    uint16_t kind = 0;
    if (item->valueSize(VID_GAUGE) != sizeof kind || !item->getValue(VID_GAUGE, &kind, sizeof kind) ||
        kind != kLoggerGaugeKind) {
        kind = kLoggerGaugeKind;
        item->setValue(VID_GAUGE, &kind, sizeof kind);
    }
    logger_ = item;
    return item;
}

bool LoggerSetup::isLoopLogging() const
{
    const zarn::RCPtr<SetupItem> item = loggerItem();
    return item && readFlag(*item, VID_LOOP_LOG_ENABLED);
}

bool LoggerSetup::isLogAlways() const
{
    const zarn::RCPtr<SetupItem> item = loggerItem();
    return item && readFlag(*item, VID_BOOL);
}

void LoggerSetup::setLoopLogging(bool on)
{
    // Off is what a setup without logger item reads already.
    const zarn::RCPtr<SetupItem> item = on ? makeLoggerItem() : loggerItem();
    if (item)
        writeFlag(*item, VID_LOOP_LOG_ENABLED, on);
}

// Off deletes the flag instead of storing 0, so that absence stands for off. The three trigger
// references are removed in both directions, so switching off leaves the logger with no trigger
// either.
void LoggerSetup::setLogAlways(bool on)
{
    const zarn::RCPtr<SetupItem> item = on ? makeLoggerItem() : loggerItem();
    if (!item)
        return;
    if (on)
        writeFlag(*item, VID_BOOL, true);
    else
        deleteIfPresent(*item, VID_BOOL);
    for (uint16_t reference : {kStartTrigger, kStopTrigger, kSingleTrigger})
        item->removeReference(reference);
}

void LoggerSetup::setSingleTrigger(const zarn::RCPtr<SetupItem>& item)
{
    setTrigger(kSingleTrigger, item);
}

void LoggerSetup::setStartTrigger(const zarn::RCPtr<SetupItem>& item)
{
    setTrigger(kStartTrigger, item);
}

void LoggerSetup::setStopTrigger(const zarn::RCPtr<SetupItem>& item)
{
    setTrigger(kStopTrigger, item);
}

// A null item clears the reference and creates no logger item for it. Start and stop may stand
// together, but single excludes both: with start and stop set, setting single leaves only single.
// The removals below run on clearing as well.
void LoggerSetup::setTrigger(uint16_t reference, const zarn::RCPtr<SetupItem>& item)
{
    const zarn::RCPtr<SetupItem> logger = item ? makeLoggerItem() : loggerItem();
    if (!logger)
        return;
    // A trigger and log always cannot both hold, so the flag goes before the reference changes.
    deleteIfPresent(*logger, VID_BOOL);
    if (item)
        logger->setReference(reference, VID_NAME, item);
    else
        logger->removeReference(reference);
    if (reference == kSingleTrigger) {
        logger->removeReference(kStartTrigger);
        logger->removeReference(kStopTrigger);
    } else if (reference == kStartTrigger || reference == kStopTrigger) {
        logger->removeReference(kSingleTrigger);
    }
}

zarn::RCPtr<SetupItem> LoggerSetup::trigger(uint16_t reference) const
{
    const zarn::RCPtr<SetupItem> item = loggerItem();
    return item ? item->getReference(reference) : nullptr;
}

// One method for both directions. A missing setup throws, while a display without logging leaves
// the archive untouched.
void LoggerSetup::serialize(zarn::Archive& archive)
{
    if (!setup_)
        throw zarn::Exception(zarn::String(u"LoggerSetup::serialize: Setup not set"));
    if (!hasLogging())
        return;
    // Declared at this level because list points into it and is used until the end of the read
    // branch.
    zarn::RefCountedGuardedPtr<ChannelFilterModel> held;
    ChannelFilterModel* list = channelList(*setup_, held);

    if (!archive.isReading()) {
        if (const zarn::RCPtr<SetupItem> item = loggerItem()) {
            // Flags are written only where the item stores them, so on reading an absent element
            // can be told from one that says off.
            if (item->hasValue(VID_BOOL)) {
                bool on = readFlag(*item, VID_BOOL);
                zarn::serializeElement(archive, L"log_always", on);
            }
            if (item->hasValue(VID_LOOP_LOG_ENABLED)) {
                bool on = readFlag(*item, VID_LOOP_LOG_ENABLED);
                zarn::serializeElement(archive, L"loop_logging", on);
            }
            for (const LoggerTriggerElement& key : kLoggerTriggerElements)
                writeLoggerTriggerName(archive, key.element, item->getReference(key.reference));
        }
        zarn::ArchiveElementScope channels(archive, L"channels");
        if (!channels)
            return;
        const zarn::ChoicePolicy<uint8_t>& choices = logRateChoices();
        for (const LoggerChannel& entry : loggableChannels(*setup_)) {
            const zarn::String text = choices.textOf(entry.rate());
            // Channels whose rate has no text, or the "-" text, are left out of the archive.
            if (text.empty() || text == zarn::String(u"-"))
                continue;
            zarn::ArchiveElementScope element(archive, L"channel");
            zarn::String name = entry.channelName();
            zarn::String rate = text;
            zarn::serializeElement(archive, L"name", name);
            zarn::serializeElement(archive, L"rate", rate);
        }
        return;
    }

    bool logAlways = false;
    const bool hasLogAlways = zarn::serializeElement(archive, L"log_always", logAlways);
    bool loopLogging = false;
    const bool hasLoopLogging = zarn::serializeElement(archive, L"loop_logging", loopLogging);
    // Either element is enough to create the logger item, even if its value is off.
    if (hasLogAlways || hasLoopLogging) {
        if (const zarn::RCPtr<SetupItem> item = makeLoggerItem()) {
            if (hasLogAlways)
                writeFlag(*item, VID_BOOL, logAlways);
            if (hasLoopLogging)
                writeFlag(*item, VID_LOOP_LOG_ENABLED, loopLogging);
            // Log always off is an absent value.
            if (!readFlag(*item, VID_BOOL))
                deleteIfPresent(*item, VID_BOOL);
        }
    }
    // Triggers are applied after the flags, and setTrigger deletes the log-always flag. An archive
    // holding both therefore ends with the trigger set and log always off. Names that match no
    // channel are passed over.
    for (const LoggerTriggerElement& key : kLoggerTriggerElements) {
        zarn::String name;
        if (!zarn::serializeElement(archive, key.element, name) || name.empty() || !list)
            continue;
        Channel* channel = list->findByName(name);
        const zarn::RCPtr<SetupItem> item = channel ? setupItemOf(*channel) : nullptr;
        if (item)
            setTrigger(key.reference, item);
    }
    zarn::ArchiveElementScope channels(archive, L"channels");
    if (!channels || !list)
        return;
    const zarn::ChoicePolicy<uint8_t>& choices = logRateChoices();
    for (bool entered = archive.enterFirstChild();; entered = archive.enterNextChild()) {
        // A failed enter is ended too, or the archive stays inside "channels".
        if (!entered) {
            archive.endElement();
            break;
        }
        if (archive.elementName() != zarn::String(u"channel")) {
            archive.endElement();
            continue;
        }
        zarn::String name;
        zarn::String rate;
        zarn::serializeElement(archive, L"name", name);
        zarn::serializeElement(archive, L"rate", rate);
        // The element is closed before the lookup, so the continue below leaves the archive at the
        // level from which enterNextChild goes on.
        archive.endElement();
        Channel* channel = name.empty() ? nullptr : list->findByName(name);
        if (!channel)
            continue;
        // Channels that the archive does not name are not touched by this loop and keep the rate
        // they have.
        LoggerChannel entry = LoggerChannel::fromChannel(zarn::GuardedPtr<Channel>(channel));
        if (!entry.isEmpty())
            entry.setRate(choices.valueOf(rate));
    }
}

} // namespace channels
