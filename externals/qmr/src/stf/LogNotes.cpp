/*
 * Keeps a log's notes as an XML tree of the form notes/main/section/key, with the text of a key in
 * its value attribute. initSchema adds the standard sections and keys a tree lacks, and loadText
 * runs it on every document it accepts. The object caches pointers to the upper elements, so code
 * that replaces the tree must renew them with findPointers or drop them with reset. Reading and
 * writing go through keyElement, which resolves a path to its element.
 */
#include "qmr/stf/LogNotes.h"

#include <array>
#include <string>
#include <vector>

#include "qmr/time/TimeValue.h"

namespace qmr {

namespace {

// quantity and unit belong together: initSchema sets both as soon as quantity is present, so an
// entry with a quantity needs a unit as well.
struct NotesKey {
    const char16_t* tag;
    const char16_t* name;
    const char16_t* quantity = nullptr;
    const char16_t* unit = nullptr;
};

struct NotesSection {
    const char16_t* tag;
    const char16_t* name;
    std::vector<NotesKey> keys;
};

// The tags are also parts of the paths used by setModifiedNow, setTotalSamples and setRunTime.
// After a rename here, those calls would find no key in a new document and do nothing.
const std::vector<NotesSection>& notesSchema()
{
    static const std::vector<NotesSection> schema = {
        {u"dates", u"Dates", {{u"logged", u"Logged"}, {u"created", u"Downloaded"}, {u"modified", u"Modified"}}},
        {u"details",
         u"Details",
         {{u"team", u"Team"},
          {u"driver", u"Driver"},
          {u"car", u"Car"},
          {u"track", u"Track"},
          {u"country", u"Country"},
          {u"season", u"Season"},
          {u"session", u"Session"},
          {u"outing", u"Outing"},
          {u"tyre_type", u"Tyre Type"},
          {u"engine", u"Engine"},
          {u"lap", u"Lap"},
          {u"type", u"Type"},
          {u"other", u"Other"}}},
        {u"weather",
         u"Weather",
         {{u"conditions", u"Conditions"},
          {u"air_temp", u"Air Temperature", u"temperature", u"C"},
          {u"track_temp", u"Track Temperature", u"temperature", u"C"},
          {u"baro", u"Barometric Pressure", u"pressure", u"kPa"},
          {u"humidity", u"Relative Humidity", u"fraction", u"%"},
          {u"wind_speed", u"Wind Speed", u"speed", u"km/h"},
          {u"wind_direction", u"Wind Direction", u"angle", u"deg"},
          {u"altitude", u"Altitude", u"distance", u"m"},
          {u"other", u"Other"}}},
        {u"logger",
         u"Logger",
         {{u"type", u"Type"},
          {u"name", u"Name"},
          {u"serial", u"Serial"},
          {u"version", u"Version"},
          {u"life_timer", u"Life Timer"},
          {u"odometer_km", u"Odometer [km]"},
          {u"boot_version", u"Boot Version"}}},
        {u"log", u"Log", {{u"run_time", u"Run Time"}, {u"total_samples", u"Total Samples"}}},
        {u"application", u"Application", {{u"name", u"Name"}, {u"version", u"Version"}}},
        {u"user", u"User", {}},
    };
    return schema;
}

} // namespace

// The code is the index, so entries must keep their positions. Codes from 34 up give an empty
// string. Codes 23 and 26 share a name, so a name does not lead back to one code.
zarn::String LogNotes::loggerTypeName(uint16_t code)
{
    static const std::array<const char16_t*, 34> names = {
        u"",             u"QL50 logger",  u"QL97 logger",  u"QL99 logger", u"QL36 display", u"VX99 display",
        u"EMS",          u"QL94 logger",  u"Benchlogger",  u"External",    u"QL39 logger",  u"QL39 display",
        u"QL99-L2",      u"QL38 display", u"QL98 logger",  u"QL99-L1",     u"QL99S",        u"QL36 YARK",
        u"VXL",          u"QUENDOR",      u"VX23 display", u"QL60",        u"QL99P",        u"QD10",
        u"QL37 display", u"QL1",          u"QD10",         u"",            u"QL2",          u"WF90",
        u"QL3",          u"TRIQL3",       u"ECU logger",   u"ZRB logger"};
    return code < names.size() ? zarn::String(names[code]) : zarn::String();
}

// Codes 25 and 28 form one pair, 30 and 31 the other. 25 also matches itself, but a code outside
// the pairs matches nothing, so 5 and 5 give false.
bool LogNotes::isSameLoggerPair(uint16_t a, uint16_t b) noexcept
{
    const auto pair = [](uint16_t code) { return code == 25 || code == 28 ? 1 : code == 30 || code == 31 ? 2 : 0; };
    return pair(a) != 0 && pair(a) == pair(b);
}

LogNotes::LogNotes() { initSchema(); }

// Leaves out the schema, so that swap gets an empty holder with no standard elements mixed into
// the copied tree.
LogNotes::LogNotes(NoSchema) {}

// The base class copies the tree; the pointers must be looked up in the copy, because those of
// other lead into its own tree.
LogNotes::LogNotes(const LogNotes& other) : zarn::Dom(other) { findPointers(); }

void LogNotes::findPointers()
{
    notes_ = root().findChildElement(u"notes");
    main_ = notes_ ? notes_->findChildElement(u"main") : nullptr;
    user_ = main_ ? main_->findChildElement(u"user") : nullptr;
    details_ = main_ ? main_->findChildElement(u"details") : nullptr;
}

// Works on an empty tree and on a loaded one: each element is looked up before it is added, so
// nothing is doubled and existing values survive.
void LogNotes::initSchema()
{
    zarn::DomElement* notes = root().findChildElement(u"notes");
    if (!notes)
        notes = root().addElement(u"notes");
    zarn::DomElement* main = notes->findChildElement(u"main");
    if (!main)
        main = notes->addElement(u"main");
    for (const NotesSection& section : notesSchema()) {
        zarn::DomElement* element = main->findChildElement(section.tag);
        if (!element)
            element = main->addElement(section.tag);
        // Names are set on every run and replace loaded ones, while quantity, unit and enum are
        // filled in only where absent.
        element->setAttribute(u"name", section.name);
        for (const NotesKey& key : section.keys) {
            zarn::DomElement* item = element->findChildElement(key.tag);
            if (!item)
                item = element->addElement(key.tag);
            item->setAttribute(u"name", key.name);
            // Testing quantity alone keeps a loaded quantity together with its own unit.
            if (key.quantity && !item->hasAttribute(u"quantity")) {
                item->setAttribute(u"quantity", key.quantity);
                item->setAttribute(u"unit", key.unit);
            }
            if (zarn::String(key.tag) == u"conditions" && !item->hasAttribute(u"enum"))
                item->setAttribute(u"enum", u"WeatherConditions");
        }
    }
    // Comes last, when all the elements it looks for exist.
    findPointers();
}

// Clearing the tree takes away the elements the pointers lead to, so they must go with it.
void LogNotes::reset()
{
    clear();
    notes_ = main_ = user_ = details_ = nullptr;
}

// Copies the trees through a third object, so element pointers taken from either side before the
// call must not be used afterwards.
void LogNotes::swap(LogNotes& other)
{
    if (&other == this)
        return;
    LogNotes held{NoSchema{}};
    held.root().copyChildren(root());
    clear();
    root().copyChildren(other.root());
    other.clear();
    other.root().copyChildren(held.root());
    findPointers();
    other.findPointers();
}

// The old notes are dropped first, so after a failure the object is empty, without even the
// schema, and setValue returns false until a load succeeds. Parsing into a separate Dom keeps a
// rejected document out of this tree.
bool LogNotes::loadText(const zarn::String& text)
{
    reset();
    try {
        zarn::Dom loaded;
        if (!loaded.readXml(text).success)
            return false;
        const zarn::DomElement* notes = loaded.root().findChildElement(u"notes");
        if (!notes || !notes->findChildElement(u"main"))
            return false;
        root().copyChildren(loaded.root());
        initSchema();
        return true;
    } catch (const std::exception&) {
        // The exception may have come after part of the document was copied.
        reset();
        return false;
    }
}

zarn::String LogNotes::toText() const
{
    zarn::String text;
    zarn::Dom::childrenToString(root(), text);
    return text;
}

// Accepts exactly one section and one key after the prefix. In notes/main/log/run_time the prefix
// takes 11 characters and the next slash is at index 14, which gives log and run_time. Paths with
// fewer or more parts give null.
zarn::DomElement* LogNotes::keyElement(const zarn::String& path) const
{
    const zarn::String prefix = u"notes/main/";
    if (!main_ || path.compare(0, prefix.size(), prefix) != 0)
        return nullptr;
    const size_t slash = path.find(u'/', prefix.size());
    if (slash == zarn::String::npos || path.find(u'/', slash + 1) != zarn::String::npos)
        return nullptr;
    zarn::DomElement* section = main_->findChildElement(path.substr(prefix.size(), slash - prefix.size()));
    return section ? section->findChildElement(path.substr(slash + 1)) : nullptr;
}

zarn::String LogNotes::value(const zarn::String& path) const
{
    const zarn::DomElement* key = keyElement(path);
    return key ? key->attribute(u"value") : zarn::String();
}

// Creates no elements: an unknown path returns false, which the three setters below ignore.
bool LogNotes::setValue(const zarn::String& path, const zarn::String& text)
{
    zarn::DomElement* key = keyElement(path);
    if (!key)
        return false;
    key->setAttribute(u"value", text);
    return true;
}

void LogNotes::setModifiedNow() { setValue(u"notes/main/dates/modified", zarn::currentLocalTimeText()); }

void LogNotes::setTotalSamples(uint64_t count) { setValue(u"notes/main/log/total_samples", zarn::String(std::to_string(count))); }

void LogNotes::setRunTime(int64_t nanoseconds)
{
    zarn::String text;
    formatDuration(nanoseconds, text, -1);
    setValue(u"notes/main/log/run_time", text);
}

// The order of attempts settles ambiguous dates: 3 followed by 4 is read as 3 April, and month
// first gets its turn only when day first fails. Empty or unreadable text gives a default
// DateTime.
zarn::DateTime LogNotes::dateOf(const zarn::String& path) const
{
    const zarn::String text = value(path);
    if (text.empty())
        return {};
    bool ok = false;
    zarn::DateTime date = zarn::parseDayMonthYear(text, &ok);
    if (ok)
        return date;
    date = zarn::parseMonthDayYear(text, &ok);
    if (ok)
        return date;
    date = zarn::parseIsoDateTime(text, &ok);
    return ok ? date : zarn::DateTime{};
}

} // namespace qmr
