#include "zarn/units/Unit.h"

#include "zarn/io/Archive.h"
#include "zarn/base/Exception.h"

namespace zarn::units {

namespace {

// Factors of a text archive are read strictly: a text that is no number fails
// with the archive's conversion error instead of leaving the factor at 0,
// which would pass for a mapping still to be derived.
void readFactor(Archive& archive, const wchar_t* name, double& value)
{
    if (archive.isRaw()) {
        serializeAttribute(archive, name, value);
        return;
    }
    struct Release {
        Archive& archive;
        ~Release() { archive.endAttribute(); }
    } release{archive};
    if (archive.beginAttribute(name))
        archive.readTextValue(value);
}

} // namespace

Unit::Unit(const String& name, const String& symbol, const String& key, double m, double c)
    : id(key, String()), name(name), unit(symbol), m(m), c(c), relM(m), relC(c)
{
}

Unit::Unit(const String& name, const String& key, double m, double c) : Unit(name, key, key, m, c) {}

Unit Unit::withAliases(std::vector<String> aliases) const
{
    Unit copy(*this);
    copy.aliases = std::move(aliases);
    return copy;
}

void Unit::serialize(Archive& archive)
{
    if (archive.isReading()) {
        *this = Unit();
        // Absent factors stay 0: the mapping is derived later from the other
        // one and the reference unit.
        m = 0.0;
        relM = 0.0;
        String idText;
        serializeAttribute(archive, L"id", idText);
        serializeAttribute(archive, L"long_name", name);
        serializeAttribute(archive, L"name", name);
        serializeAttribute(archive, L"display_unit", unit);
        serializeAttribute(archive, L"unit", unit);
        readFactor(archive, L"m", m);
        readFactor(archive, L"c", c);
        readFactor(archive, L"rel_m", relM);
        readFactor(archive, L"rel_c", relC);
        serializeElement(archive, L"description", description);
        serializeAttributes(archive, L"attributes", attributes);
        {
            ArchiveElementScope scope(archive, L"aliases");
            if (scope)
                serializeStringList(archive, aliases);
        }
        serializeAttribute(archive, L"rel", rel);
        serializeAttribute(archive, L"user_src", rel);
        id.parse(idText);
        if (rel.find(u':') != String::npos) {
            const UnitID relId(rel);
            if (!(relId.prefix == id.prefix))
                throw Exception(String(u"relative unit quanitity does not match unit ID"));
            rel = relId.mainPart;
        }
        userDefined = true;
        return;
    }
    String idText = id.toString();
    serializeAttribute(archive, L"id", idText);
    serializeAttribute(archive, L"name", name);
    serializeAttribute(archive, L"unit", unit);
    serializeAttribute(archive, L"m", m);
    serializeAttribute(archive, L"c", c);
    if (!rel.empty()) {
        serializeAttribute(archive, L"rel_m", relM);
        serializeAttribute(archive, L"rel_c", relC);
    }
    if (!description.empty())
        serializeElement(archive, L"description", description);
    if (!attributes.empty())
        serializeAttributes(archive, L"attributes", attributes);
    if (!aliases.empty()) {
        ArchiveElementScope scope(archive, L"aliases");
        serializeStringList(archive, aliases);
    }
    if (!rel.empty())
        serializeAttribute(archive, L"rel", rel);
}

bool serializeAttributes(Archive& archive, const wchar_t* name, UnitAttributes& map)
{
    // Archives without elements keep the values in sequence.
    if (!archive.isStructured()) {
        serializeStringMap(archive, map);
        return true;
    }
    ArchiveElementScope scope(archive, name);
    if (!scope)
        return false;
    serializeStringMap(archive, map);
    return true;
}

} // namespace zarn::units
