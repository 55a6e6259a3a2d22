#pragma once
// The log-setup file (".vanticlogsetup"): a store document of our own format
// holding one logger item with one output per logged channel (name and rate
// code), nothing else. Older programs' files do not load. Opening checks the
// file; applying sets the rates of the matching channels and changes nothing
// when the file was refused.

#include <opalite/Session.h>

#include "zarn/base/String.h"

#include <cstdint>
#include <vector>

class Setup;

namespace channels {

class LoggerChannel;

// The file's extension, dot included.
inline constexpr const char16_t* kLogSetupExtension = u".vanticlogsetup";

// One output of a log-setup file as read.
struct LogSetupEntry {
    zarn::String name;
    // 255 when the stored value is not one byte, and for unnamed codes.
    uint8_t rate = 255;
};

// Writes the logged entries (rate not 255, channel alive) in list order.
// zarn::Exception with the store's text when the file cannot be saved.
void writeLogSetupFile(const zarn::String& path, const std::vector<LoggerChannel>& channels);
// The file as an in-memory store image (what writeLogSetupFile saves).
Opalite5::Session makeLogSetupSession(const std::vector<LoggerChannel>& channels);

// Opens and checks the file. zarn::Exception with the store's text when it
// cannot be opened, "File does not contain a logger setup." when it is not one.
Opalite5::Session openLogSetupFile(const zarn::String& path);
// The same over a store image in memory.
Opalite5::Session openLogSetupImage(const void* bytes, uint64_t size);
// Throws "File does not contain a logger setup." unless the session holds a
// logger item with at least one output.
void checkLogSetupFile(const Opalite5::Session& session);
// The outputs of a checked session in order, up to the first detached one.
std::vector<LogSetupEntry> readLogSetupEntries(const Opalite5::Session& session);
// Sets each entry's rate on the first alive channel that matches its name
// (255 un-logs); names that match nothing are ignored. One undo step of the
// label when the setup records; the number of channels set.
int applyLogSetupFile(const Opalite5::Session& session, std::vector<LoggerChannel>& channels);
int applyLogSetupEntries(const std::vector<LogSetupEntry>& entries, std::vector<LoggerChannel>& channels);

// Sets every entry to 255 (not logged); opens no undo step, so callers
// clear inside one step (each step outside one ends with the views' update).
void clearLogRates(std::vector<LoggerChannel>& channels);
// Whether any entry logs (a rate other than 255); Save refuses otherwise.
bool logsAnyChannel(const std::vector<LoggerChannel>& channels);

// Load clears every rate and applies the file; Merge only applies it.
enum class LogSetupMode { Load, Merge };
// The undo step of a mode: "Load log setup" or "Merge log setup".
zarn::String logSetupStepName(LogSetupMode mode);
// Opens and checks the file first (its exception leaves the setup as it
// was), then clears (Load) and applies in one undo step of the mode's name.
// The number of channels set from the file.
int loadLogSetupFile(Setup& setup, const zarn::String& path, std::vector<LoggerChannel>& channels,
                     LogSetupMode mode);

} // namespace channels
