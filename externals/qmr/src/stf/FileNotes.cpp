// The notes of stf::File: an XML document of fixed sections and keys, each
// key's value in its "value" attribute, stored as text in the log; the
// values the file itself knows (dates, logger, run time, samples) are kept
// up to date in it.

#include <array>

#include "qmr/stf/File.h"
#include "zarn/base/Format.h"
#include "zarn/text/DateTime.h"

namespace qmr::stf {

namespace {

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

zarn::DomElement* childElement(const zarn::DomComposite& parent, const zarn::String& tag)
{
    for (const auto& child : parent.children())
        if (zarn::DomElement* element = child->asElement(); element && element->name() == tag)
            return element;
    return nullptr;
}

// The "main" element of a notes document; null when it has none.
zarn::DomElement* notesMain(zarn::Dom& dom)
{
    zarn::DomElement* notes = childElement(dom.root(), u"notes");
    return notes ? childElement(*notes, u"main") : nullptr;
}

// The key element at "notes/main/<section>/<key>"; null for another path.
zarn::DomElement* notesKey(zarn::Dom& dom, const zarn::String& path)
{
    const zarn::String prefix = u"notes/main/";
    if (path.compare(0, prefix.size(), prefix) != 0)
        return nullptr;
    const size_t slash = path.find(u'/', prefix.size());
    if (slash == zarn::String::npos)
        return nullptr;
    zarn::DomElement* main = notesMain(dom);
    zarn::DomElement* section = main ? childElement(*main, path.substr(prefix.size(), slash - prefix.size())) : nullptr;
    return section ? childElement(*section, path.substr(slash + 1)) : nullptr;
}

} // namespace

zarn::String loggerTypeName(uint16_t code)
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

void File::initNotes()
{
    notes_ = zarn::DomPtr(new zarn::Dom);
    zarn::DomElement* main = notes_->root().addElement(u"notes")->addElement(u"main");
    for (const NotesSection& section : notesSchema()) {
        zarn::DomElement* element = main->addElement(section.tag);
        element->setAttribute(u"name", section.name);
        for (const NotesKey& key : section.keys) {
            zarn::DomElement* item = element->addElement(key.tag);
            item->setAttribute(u"name", key.name);
            if (key.quantity) {
                item->setAttribute(u"quantity", key.quantity);
                item->setAttribute(u"unit", key.unit);
            }
            if (zarn::String(key.tag) == u"conditions")
                item->setAttribute(u"enum", u"WeatherConditions");
        }
    }
}

zarn::String File::notesValue(const zarn::String& path) const
{
    const zarn::DomElement* key = notesKey(*notes_, path);
    return key ? key->attribute(u"value") : zarn::String();
}

void File::setNotesValue(const zarn::String& path, const zarn::String& value)
{
    if (zarn::DomElement* key = notesKey(*notes_, path))
        key->setAttribute(u"value", value);
}

void File::mergeNotes(const zarn::String& text)
{
    zarn::Dom stored;
    if (!stored.readXml(text).success)
        return; // damaged notes leave the schema empty rather than failing the log
    zarn::DomElement* from = notesMain(stored);
    zarn::DomElement* to = notesMain(*notes_);
    if (!from || !to)
        return;
    for (const auto& sectionNode : from->children()) {
        const zarn::DomElement* section = sectionNode->asElement();
        if (!section)
            continue;
        zarn::DomElement* target = childElement(*to, section->name());
        if (!target) {
            target = to->addElement(section->name());
            target->setAttribute(u"name", section->attribute(u"name"));
        }
        for (const auto& keyNode : section->children()) {
            const zarn::DomElement* key = keyNode->asElement();
            if (!key)
                continue;
            zarn::DomElement* own = childElement(*target, key->name());
            if (!own)
                own = target->addElement(key->name());
            for (const auto& attribute : key->attributes())
                own->setAttribute(attribute.first, attribute.second);
        }
    }
}

zarn::String File::notesText() const
{
    zarn::String text;
    zarn::Dom::childrenToString(notes_->root(), text);
    return text;
}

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
        type = loggerTypeName(EQUIP_EMS);
    else if (displayLogger_)
        type = zarn::translate(u"Display Logger").str();
    else if (csvImport_)
        type = zarn::translate(u"Imported Data").str();
    else
        type = loggerTypeName(loggerType_);
    setNotesValue(u"notes/main/logger/type", type);
}

void File::setLoggerSerial(const zarn::String& text) { setNotesValue(u"notes/main/logger/serial", text); }

void File::setLoggerVersion(const zarn::String& text) { setNotesValue(u"notes/main/logger/version", text); }

void File::stampNotes(const char16_t* key, bool now)
{
    setNotesValue(zarn::String(u"notes/main/dates/") + key, now ? zarn::currentUtcTimeText() : zarn::String());
}

} // namespace qmr::stf
