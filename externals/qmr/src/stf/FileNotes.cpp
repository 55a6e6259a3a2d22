// The notes of stf::File: the notes document stored as text in the log; the
// values the file itself knows (dates, logger, run time, samples) are kept
// up to date in it.

#include "opalite5/Identifiers.h"
#include "qmr/stf/File.h"
#include "zarn/base/Format.h"
#include "zarn/text/DateTime.h"

namespace qmr::stf {

void File::initNotes()
{
    notes_.reset();
    notes_.initSchema();
}

zarn::String File::notesValue(const zarn::String& path) const { return notes_.value(path); }

void File::setNotesValue(const zarn::String& path, const zarn::String& value) { notes_.setValue(path, value); }

void File::mergeNotes(const zarn::String& text)
{
    // Damaged notes leave the schema empty rather than failing the log.
    LogNotes loaded{LogNotes::NoSchema{}};
    if (loaded.loadText(text))
        notes_.swap(loaded);
}

zarn::String File::notesText() const { return notes_.toText(); }

void File::setNotes(const zarn::String& text)
{
    initNotes();
    mergeNotes(text);
    updateNotes();
}

void File::updateNotes()
{
    setNotesValue(u"notes/main/log/run_time", zarn::String(std::to_string(runTimeNs())));
    uint64_t samples = 0;
    for (const auto& source : sources_) {
        const int32_t size = source->definition()->rawLayout.sampleBytes;
        if (size > 0)
            samples += uint32_t(source->dataSize() / uint64_t(size));
    }
    setNotesValue(u"notes/main/log/total_samples", zarn::String(std::to_string(samples)));
    zarn::String type;
    if (ecuLog_)
        type = LogNotes::loggerTypeName(EQUIP_EMS);
    else if (displayLogger_)
        type = zarn::translate(u"Display Logger").str();
    else if (csvImport_)
        type = zarn::translate(u"Imported Data").str();
    else {
        setNotesValue(u"notes/main/logger/type", LogNotes::loggerTypeName(loggerType_));
        return;
    }
    setNotesValue(u"notes/main/logger/type", type);
    // These logs come from an ECU rather than a logger: it names the logger.
    const zarncom::EcuIdentity identity = ecuIdentity();
    if (notesValue(u"notes/main/logger/name").empty())
        setNotesValue(u"notes/main/logger/name", zarn::fromUtf8(identity.getString("Name")));
    if (notesValue(u"notes/main/logger/version").empty())
        setNotesValue(u"notes/main/logger/version", zarn::fromUtf8(identity.moduleText()));
}

void File::setLoggerSerial(const zarn::String& text) { notes_.setLoggerSerial(text); }

void File::setLoggerVersion(const zarn::String& text) { notes_.setLoggerVersion(text); }

void File::stampNotes(const char16_t* key, bool now)
{
    setNotesValue(zarn::String(u"notes/main/dates/") + key, now ? zarn::currentUtcTimeText() : zarn::String());
}

} // namespace qmr::stf
