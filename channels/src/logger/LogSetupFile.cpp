#include <channels/logger/LogSetupFile.h>

#include <channels/logger/LogRates.h>
#include <channels/logger/LoggerChannel.h>

#include <opalite/ItemIterator.h>
#include <opalite/ValueAccessors.h>
#include <setup/document/Setup.h>
#include <setup/document/SetupUndoScope.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"

#include <string>
#include <unordered_map>

namespace channels {

namespace {

// The store's own text, or a plain one when it gives none.
[[noreturn]] void throwStoreError(const Opalite5::Session& session, const char16_t* fallback)
{
    const char* text = session.lastErrorString();
    if (text != nullptr && *text != '\0')
        throw zarn::Exception(zarn::fromUtf8(text));
    throw zarn::Exception(zarn::translate(fallback).str());
}

[[noreturn]] void throwNotALogSetup()
{
    throw zarn::Exception(zarn::translate(u"File does not contain a logger setup.").str());
}

OP5_ITEM firstLoggerItem(const Opalite5::Session& session)
{
    OP5_ITEM root = session.root();
    if (!root || OP5_getItemCount(root, TID_VXXX_LOGGER) == 0)
        return nullptr;
    return OP5_getItem(root, TID_VXXX_LOGGER, 0);
}

Opalite5::Session checked(Opalite5::Session session)
{
    checkLogSetupFile(session);
    return session;
}

} // namespace

Opalite5::Session makeLogSetupSession(const std::vector<LoggerChannel>& channels)
{
    Opalite5::Session session;
    OP5_ITEM root = session.root();
    if (!root || OP5_appendItems(root, TID_VXXX_LOGGER, 1) != OP5_OK)
        throwStoreError(session, u"Could not make the log setup.");
    OP5_ITEM logger = OP5_getItem(root, TID_VXXX_LOGGER, 0);
    for (const LoggerChannel& channel : channels) {
        const uint8_t rate = channel.rate();
        if (rate == kNotLogged || !channel.isAlive())
            continue;
        if (OP5_appendItems(logger, TID_OUTPUT, 1) != OP5_OK)
            throwStoreError(session, u"Could not add a channel to the log setup.");
        OP5_ITEM output =
            OP5_getItem(logger, TID_OUTPUT, static_cast<int32_t>(OP5_getItemCount(logger, TID_OUTPUT)) - 1);
        const zarn::String name = channel.storedName();
        if (OP5_setUtf16(output, VID_NAME, name.c_str()) != OP5_OK ||
            OP5_setValue(output, VID_ABS_RATE, &rate, sizeof rate) != OP5_OK)
            throwStoreError(session, u"Could not add a channel to the log setup.");
    }
    return session;
}

void writeLogSetupFile(const zarn::String& path, const std::vector<LoggerChannel>& channels)
{
    Opalite5::Session session = makeLogSetupSession(channels);
    if (session.saveToFile(path) != OP5_OK)
        throwStoreError(session, u"Could not save the log setup.");
}

Opalite5::Session openLogSetupFile(const zarn::String& path)
{
    Opalite5::Session session;
    const std::u16string wide(path);
    const OP5_PARAMS params = Opalite5::makeParams(OP5_KIND_PATH, reinterpret_cast<uint64_t>(wide.c_str()));
    if (session.open(&params) != OP5_OK)
        throwStoreError(session, u"Could not open the log setup.");
    return checked(std::move(session));
}

Opalite5::Session openLogSetupImage(const void* bytes, uint64_t size)
{
    Opalite5::Session session;
    if (session.openFromMemory(bytes, size) != OP5_OK)
        throwStoreError(session, u"Could not open the log setup.");
    return checked(std::move(session));
}

void checkLogSetupFile(const Opalite5::Session& session)
{
    OP5_ITEM logger = firstLoggerItem(session);
    if (!logger || OP5_isItemDetached(logger) || OP5_getItemCount(logger, TID_OUTPUT) == 0)
        throwNotALogSetup();
}

std::vector<LogSetupEntry> readLogSetupEntries(const Opalite5::Session& session)
{
    std::vector<LogSetupEntry> entries;
    OP5_ITEM logger = firstLoggerItem(session);
    if (!logger || OP5_isItemDetached(logger))
        return entries;
    Opalite5::ItemIterator outputs(logger, TID_OUTPUT);
    entries.reserve(static_cast<std::size_t>(outputs.count()));
    while (OP5_ITEM output = outputs.next()) {
        LogSetupEntry entry;
        std::u16string name;
        if (Opalite5::getUtf16(output, VID_NAME, name))
            entry.name = zarn::String(std::move(name));
        uint8_t rate = kNotLogged;
        if (OP5_getValueSize(output, VID_ABS_RATE) == sizeof rate &&
            OP5_getValue(output, VID_ABS_RATE, &rate, sizeof rate) == sizeof rate)
            entry.rate = loggedRate(rate);
        entries.push_back(std::move(entry));
    }
    return entries;
}

int applyLogSetupEntries(const std::vector<LogSetupEntry>& entries, std::vector<LoggerChannel>& channels)
{
    // The first alive entry in list order that a name matches, by either of
    // its names: one pass over the list, one lookup per file entry.
    std::unordered_map<std::u16string, std::size_t> firstByName;
    firstByName.reserve(channels.size() * 2);
    for (std::size_t i = 0; i < channels.size(); ++i) {
        if (!channels[i].isAlive())
            continue;
        firstByName.try_emplace(channels[i].storedName(), i);
        firstByName.try_emplace(channels[i].channelName(), i);
    }
    int set = 0;
    for (const LogSetupEntry& entry : entries) {
        const auto found = firstByName.find(entry.name);
        if (found == firstByName.end())
            continue;
        channels[found->second].setRate(entry.rate);
        ++set;
    }
    return set;
}

int applyLogSetupFile(const Opalite5::Session& session, std::vector<LoggerChannel>& channels)
{
    return applyLogSetupEntries(readLogSetupEntries(session), channels);
}

void clearLogRates(std::vector<LoggerChannel>& channels)
{
    for (LoggerChannel& channel : channels)
        if (channel.isAlive() && channel.rate() != kNotLogged)
            channel.setRate(kNotLogged);
}

bool logsAnyChannel(const std::vector<LoggerChannel>& channels)
{
    for (const LoggerChannel& channel : channels)
        if (channel.rate() != kNotLogged)
            return true;
    return false;
}

zarn::String logSetupStepName(LogSetupMode mode)
{
    return zarn::translate(mode == LogSetupMode::Load ? u"Load log setup" : u"Merge log setup").str();
}

int loadLogSetupFile(Setup& setup, const zarn::String& path, std::vector<LoggerChannel>& channels, LogSetupMode mode)
{
    // Everything the file says is read before the step opens, so a refused
    // file leaves the setup and its history as they were.
    const std::vector<LogSetupEntry> entries = readLogSetupEntries(openLogSetupFile(path));
    int set = 0;
    SetupUndoStep::run(setup, logSetupStepName(mode), [&](SetupUndoScope&) {
        if (mode == LogSetupMode::Load)
            clearLogRates(channels);
        set = applyLogSetupEntries(entries, channels);
    });
    return set;
}

} // namespace channels
