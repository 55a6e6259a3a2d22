#pragma once
// qmr::LogNotes: the notes a log carries (who logged it, when, with which
// logger, under which conditions) as a small XML document of fixed sections
// and keys; each key holds its value in its "value" attribute and is named
// by its path, "notes/main/<section>/<key>".

#include <cstdint>

#include "zarn/base/String.h"
#include "zarn/markup/Dom.h"
#include "zarn/text/DateTime.h"

namespace qmr {

class LogNotes : public zarn::Dom {
public:
    struct NoSchema {};

    // An empty document with the schema built.
    LogNotes();
    // An empty document without the schema, the form that is then loaded.
    explicit LogNotes(NoSchema);
    LogNotes(const LogNotes& other);

    // The name the notes give a logger type; empty for a code without one.
    static zarn::String loggerTypeName(uint16_t code);
    // The newer loggers (analogue inputs of input type 1) and their pairs.
    static bool isNewerLogger(uint16_t code) noexcept { return code == 25 || code == 28 || code == 30 || code == 31; }
    static bool isSameLoggerPair(uint16_t a, uint16_t b) noexcept;

    // Finds or makes every section and key; values already there stay.
    void initSchema();
    void reset();
    void swap(LogNotes& other);

    // False, leaving the document empty, for text that does not parse or has
    // no "notes/main"; never throws.
    bool loadText(const zarn::String& text);
    zarn::String toText() const;

    // Empty when the key or its value is missing.
    zarn::String value(const zarn::String& path) const;
    // False, changing nothing, when the path is not a key of the document.
    bool setValue(const zarn::String& path, const zarn::String& text);

    void setLoggerSerial(const zarn::String& text) { setValue(u"notes/main/logger/serial", text); }
    zarn::String loggerVersion() const { return value(u"notes/main/logger/version"); }
    void setLoggerVersion(const zarn::String& text) { setValue(u"notes/main/logger/version", text); }
    zarn::String loggerName() const { return value(u"notes/main/logger/name"); }
    void setLoggerName(const zarn::String& text) { setValue(u"notes/main/logger/name", text); }
    void setLoggerType(const zarn::String& text) { setValue(u"notes/main/logger/type", text); }
    void setLoggerTypeCode(uint16_t code) { setLoggerType(loggerTypeName(code)); }
    void setModifiedNow();
    void setTotalSamples(uint64_t count);
    void setRunTime(int64_t nanoseconds);
    // The all-zero date-time when the key is empty or reads as no date.
    zarn::DateTime loggedDate() const { return dateOf(u"notes/main/dates/logged"); }
    zarn::DateTime createdDate() const { return dateOf(u"notes/main/dates/created"); }

    zarn::DomElement* notesElement() const noexcept { return notes_; }
    zarn::DomElement* mainElement() const noexcept { return main_; }
    zarn::DomElement* userSection() const noexcept { return user_; }
    zarn::DomElement* detailsSection() const noexcept { return details_; }

private:
    zarn::DateTime dateOf(const zarn::String& path) const;
    zarn::DomElement* keyElement(const zarn::String& path) const;
    void findPointers();

    zarn::DomElement* notes_ = nullptr;
    zarn::DomElement* main_ = nullptr;
    zarn::DomElement* user_ = nullptr;
    zarn::DomElement* details_ = nullptr;
};

} // namespace qmr
