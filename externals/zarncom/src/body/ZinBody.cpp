// The ZIN definition body of V3.13 and V3.15 to V3.34: the fixed members, the
// counted object lists and the lists added by later versions, in file order.

#include <algorithm>
#include <cstring>
#include <memory>

#include "zarn/base/Format.h"
#include "zarn/io/ArchiveException.h"
#include "zarn/units/UnitsDocument.h"
#include "zarn/units/UnitsModel.h"
#include "zarncom/archive/ZinArchive.h"
#include "zarncom/archive/ZinArchiveException.h"
#include "zarncom/definition/Zin.h"
#include "zarncom/objects/ObjectKinds.h"

namespace zarncom {

namespace legacy {

// Carries a string through the typed-value record of the older bodies.
class ComString : public ComType {
public:
    using ComType::ComType;
    ZARNCOM_OBJECT_KIND(ComString, ComType)
    int32_t kindCode() const override { return 11; }
};

} // namespace legacy

namespace {

// File order of the four strings before V3.26, and of all six after.
constexpr size_t kOldStringOrder[] = {0, 2, 3, 1};
constexpr size_t kStringOrder[] = {0, 2, 3, 1, 4, 5};
constexpr size_t kProductIdRegister = 5;

// The ECU name and version fields hold Windows-1252 bytes: every byte reads
// back as the character it was.
std::string fixedText(const zarn::String& text)
{
    return zarn::wideToMultiByte(zarn::kCodePageWindows1252, text.data(), text.size());
}

void transferFlag(ZinArchive& archive, bool& flag)
{
    uint8_t byte = flag ? 1 : 0;
    archive.serialize8(&byte);
    flag = byte != 0;
}

// The string record of V3.15 to V3.25: the ComType record of a temporary
// value holding the string's name, data reference and flags, then the 16-bit
// length.
void serializeLegacyString(ZinArchive& archive, Zin& definition, EcuString& string)
{
    legacy::ComString carrier(&definition);
    if (!archive.isReading()) {
        carrier.setName(string.name());
        carrier.setDataRef(string.dataRef());
        carrier.setSigned(string.isSigned(nullptr));
        carrier.readOnly = string.readOnly;
    }
    carrier.serializeRecord(archive);
    archive.serialize16(&string.length);
    if (archive.isReading()) {
        string.setName(carrier.name());
        string.setDataRef(carrier.dataRef());
        string.setSigned(carrier.isSigned(nullptr));
        string.readOnly = carrier.readOnly;
    }
}

struct CountedList {
    const char16_t* name;
    size_t size;
    size_t limit;
};

// A list beyond what its count holds would leave records the reader cannot
// find: refused before the first byte.
void checkListSizes(const Zin& zin)
{
    const CountedList lists[] = {
        {u"regions", zin.regions.size(), Zin::kMaxBodyListSize},
        {u"parameters", zin.parameters.size(), Zin::kMaxBodyListSize},
        {u"options", zin.options.size(), Zin::kMaxBodyListSize},
        {u"tables", zin.tables.size(), Zin::kMaxBodyListSize},
        {u"maps", zin.maps.size(), Zin::kMaxBodyListSize},
        {u"user scalars", zin.userScalars.size(), Zin::kMaxBodyListSize},
        {u"ECU strings", zin.ecuStrings.size(), Zin::kMaxBodyListSize},
        {u"enumerations", zin.enumerations.size(), Zin::kMaxBodyListSize},
        {u"parameter tables", zin.parameterTables.size(), Zin::kMaxBodyListSize},
        {u"log maps", zin.logMaps.size(), Zin::kMaxBodyLogMaps},
    };
    for (const CountedList& list : lists)
        if (list.size > list.limit)
            throw zarn::ArchiveException(
                zarn::translate(u"Cannot save %1 %2 in a zin file: it holds at most %3")
                    .arg(zarn::String::number(static_cast<long long>(list.size)))
                    .arg(zarn::translate(list.name))
                    .arg(zarn::String::number(static_cast<long long>(list.limit))));
}

template <typename Kind>
void readList(ZinArchive& archive, Zin& zin, ZinItemList& list, int16_t count, void (*record)(Kind&, ZinArchive&))
{
    for (int16_t i = 0; i < count; ++i)
        record(*list.append(std::make_unique<Kind>(&zin)), archive);
}

template <typename Kind>
void writeList(ZinArchive& archive, ZinItemList& list, void (*record)(Kind&, ZinArchive&))
{
    for (size_t i = 0; i < list.size(); ++i)
        record(*list.atAs<Kind>(int64_t(i)), archive);
}

void regionRecord(Region& r, ZinArchive& a) { r.serializeRecord(a); }
void userScalarRecord(UserScalar& u, ZinArchive& a) { u.serializeRecord(a); }
void parameterRecord(Parameter& p, ZinArchive& a) { p.serializeV312(a); }
void optionRecord(Option& o, ZinArchive& a) { o.serializeRecord(a); }
void tableRecord(Table& t, ZinArchive& a) { t.serializeRecord(a); }
void mapRecord(Map& m, ZinArchive& a) { m.serializeRecord(a); }
void logMapRecord(LogMap& l, ZinArchive& a) { l.serializeRecord(a); }
void parameterTableRecord(ParameterTable& p, ZinArchive& a) { p.serializeRecord(a); }
void enumerationRecord(Enumeration& e, ZinArchive& a)
{
    if (a.version() >= kZinV318)
        e.serialize(a);
    else if (a.isReading())
        e.readLegacy(a);
    else
        e.writeLegacy(a);
}

bool hasUserUnits(const Zin& zin) { return zin.userUnits && !zin.userUnits->quantities().empty(); }

} // namespace

bool Zin::readV315(ZinArchive& archive)
{
    const int32_t version = archive.version();
    if (version < kZinV315 || version > kZinV334)
        archive.refuseVersion(zarn::fromUtf8(zinVersionName(version).value_or("?")));
    archive.setPosition(kZinHeaderSize);
    if (version >= kZinV331)
        archive.read(signatureBlock.data(), signatureBlock.size());
    char identity[13];
    archive.read(identity, sizeof identity);
    setEcuName(std::string(identity, strnlen(identity, 8)));
    setEcuVersion(std::string(identity + 8, strnlen(identity + 8, 5)));
    refreshIdentity();
    if ((archive.mode() & ZinArchive::IdentityOnly) != 0)
        return true;

    if (version >= kZinV331) {
        accessList1.serialize(archive);
        accessList2.serialize(archive);
    }
    for (const size_t i : {0, 1, 2})
        registers[i].serializeDataRef(archive);
    logBuffer.serializeDataRef(archive);
    if (version >= kZinV326)
        registers[kProductIdRegister].serializeDataRef(archive);
    archive.serialize16(&logBuffer.logBufferSize);
    if (version >= kZinV326) {
        for (const size_t i : kStringOrder)
            fixedStrings[i].serialize(archive);
    } else {
        for (const size_t i : kOldStringOrder)
            fixedStrings[i].serializeDataRef(archive);
        archive.serialize16(&fixedStrings[1].length);
    }

    bool wideWrites = false;
    transferFlag(archive, wideWrites);
    setSixteenBitWrites(wideWrites);
    bool bigEndian = false;
    transferFlag(archive, bigEndian);
    setByteOrderFlag(bigEndian);

    int16_t counts[8] = {};
    for (int16_t& count : counts)
        archive.serialize16(&count);
    transferFlag(archive, mapLinkedParameters);
    transferFlag(archive, hasDataStream);
    int16_t parameterTableCount = 0;
    archive.serialize16(&parameterTableCount);

    readList(archive, *this, regions, counts[0], regionRecord);
    readList(archive, *this, userScalars, counts[5], userScalarRecord);
    readList(archive, *this, enumerations, counts[7], enumerationRecord);
    for (int16_t i = 0; i < counts[6]; ++i) {
        EcuString* string = ecuStrings.append(std::make_unique<EcuString>(this));
        if (version >= kZinV326)
            string->serialize(archive);
        else
            serializeLegacyString(archive, *this, *string);
    }
    readList(archive, *this, parameters, counts[1], parameterRecord);
    readList(archive, *this, options, counts[2], optionRecord);
    readList(archive, *this, tables, counts[3], tableRecord);
    readList(archive, *this, maps, counts[4], mapRecord);
    // Tables answered whether they are looked up before the maps were there;
    // typed values choose their converters again.
    for (size_t i = 0; i < tables.size(); ++i)
        tableAt(int64_t(i))->forgetLookupUse();
    ++generation;
    if (hasDataStream) {
        dataStream = std::make_unique<DataStream>(this);
        dataStream->serializeRecord(archive);
    }
    transferFlag(archive, securityPresent);
    if (securityPresent)
        for (SecurityChar& c : securityChars)
            c.serializeDataRef(archive);
    uint8_t logMapCount = 0;
    archive.serialize8(&logMapCount);
    readList(archive, *this, logMaps, int16_t(logMapCount), logMapRecord);
    readList(archive, *this, parameterTables, parameterTableCount, parameterTableRecord);

    archive.serialize64(&extraBlock[0]);
    archive.serialize64(&extraBlock[1]);
    archive.serializeString(extraText1);
    ZinItemList::serializeProfiles(archive, *this);
    if (version >= kZinV318)
        archive.serialize64(&loggingSize);
    if (version >= kZinV322)
        ZinItemList::serializeCategories(archive, *this);
    if (version >= kZinV323) {
        archive.serializeConnectionProtocols(connectionProtocols);
        archive.serializeStringLists(stringLists);
    }
    if (version >= kZinV324) {
        protocol.serialize(archive);
        archive.serializeString(extraText2);
    }
    if (version >= kZinV333) {
        zarn::String text;
        archive.serializeString(text);
        if (text.empty()) {
            userUnits.reset();
        } else {
            auto model = std::make_shared<zarn::units::UnitsModel>();
            zarn::units::readUnitsDocument(*model, text);
            userUnits = std::move(model);
        }
    }
    return true;
}

bool Zin::writeCurrent(ZinArchive& archive)
{
    const int32_t version = archive.version();
    if (version > 0xFFFF || (version != kZinV313 && (version < kZinV315 || version > kZinV334)))
        archive.refuseVersion(zarn::fromUtf8(zinVersionName(version).value_or("?")));
    checkListSizes(*this);
    archive.writeHeader();
    if (version >= kZinV331) {
        signatureBlock.fill(0);
        archive.write(signatureBlock.data(), signatureBlock.size());
    }
    std::string name = fixedText(ecuName_);
    std::string ecuVersionText = fixedText(ecuVersion_);
    archive.serializeFixedText(name, 8);
    archive.serializeFixedText(ecuVersionText, 5);
    if (version >= kZinV331) {
        accessList1.serialize(archive);
        accessList2.serialize(archive);
    }
    for (const size_t i : {0, 1, 2})
        registers[i].serializeDataRef(archive);
    logBuffer.serializeDataRef(archive);
    if (version >= kZinV326)
        registers[kProductIdRegister].serializeDataRef(archive);
    else if (registers[kProductIdRegister].dataRef().hasAddress())
        archive.warn(zarn::translate(u"ProdID cannot be saved in zin files before version 3.26"));
    archive.serialize16(&logBuffer.logBufferSize);
    if (version >= kZinV326) {
        for (const size_t i : kStringOrder)
            fixedStrings[i].serialize(archive);
    } else {
        for (const size_t i : kOldStringOrder)
            fixedStrings[i].serializeDataRef(archive);
        archive.serialize16(&fixedStrings[1].length);
        for (const size_t i : {4, 5})
            if (fixedStrings[i].dataRef().hasAddress() && fixedStrings[i].length != 0)
                archive.warn(zarn::translate(u"FeatureStat cannot be saved in zin files before version 3.26"));
    }

    bool wideWrites = protocol.maxWriteBlock > 1;
    transferFlag(archive, wideWrites);
    bool bigEndian = byteOrder == 2;
    transferFlag(archive, bigEndian);
    for (ZinItemList* list : {&regions, &parameters, &options, &tables, &maps, &userScalars, &ecuStrings, &enumerations}) {
        uint16_t count = static_cast<uint16_t>(list->size());
        archive.serialize16(&count);
    }
    transferFlag(archive, mapLinkedParameters);
    transferFlag(archive, hasDataStream);
    uint16_t parameterTableCount = static_cast<uint16_t>(parameterTables.size());
    archive.serialize16(&parameterTableCount);

    writeList(archive, regions, regionRecord);
    writeList(archive, userScalars, userScalarRecord);
    writeList(archive, enumerations, enumerationRecord);
    for (size_t i = 0; i < ecuStrings.size(); ++i) {
        EcuString& string = *ecuStringAt(int64_t(i));
        if (version >= kZinV326)
            string.serialize(archive);
        else if (version >= kZinV315)
            serializeLegacyString(archive, *this, string);
        else
            serializeLegacyStringRecord(archive, string);
    }
    writeList(archive, parameters, parameterRecord);
    writeList(archive, options, optionRecord);
    writeList(archive, tables, tableRecord);
    writeList(archive, maps, mapRecord);
    if (hasDataStream && dataStream)
        dataStream->serializeRecord(archive);
    transferFlag(archive, securityPresent);
    if (securityPresent)
        for (SecurityChar& c : securityChars)
            c.serializeDataRef(archive);
    uint8_t logMapCount = static_cast<uint8_t>(logMaps.size());
    archive.serialize8(&logMapCount);
    writeList(archive, logMaps, logMapRecord);
    writeList(archive, parameterTables, parameterTableRecord);
    if (version < kZinV315)
        return true;

    archive.serialize64(&extraBlock[0]);
    archive.serialize64(&extraBlock[1]);
    archive.serializeString(extraText1);
    ZinItemList::serializeProfiles(archive, *this);
    if (version >= kZinV318)
        archive.serialize64(&loggingSize);
    else if (loggingSize != 0)
        archive.warn(zarn::translate(u"Logging size cannot be saved in zin files before version 3.18"));
    if (version >= kZinV322)
        ZinItemList::serializeCategories(archive, *this);
    else if (categories.size() != 0)
        archive.warn(zarn::translate(u"Categories cannot be saved in zin files before version 3.22"));
    if (version >= kZinV323) {
        archive.serializeConnectionProtocols(connectionProtocols);
        archive.serializeStringLists(stringLists);
    }
    if (version >= kZinV324) {
        protocol.serialize(archive);
        archive.serializeString(extraText2);
    }
    if (version >= kZinV333) {
        zarn::String text;
        if (hasUserUnits(*this))
            zarn::units::writeUnitsDocument(*userUnits, text);
        archive.serializeString(text);
    } else if (hasUserUnits(*this)) {
        archive.warn(zarn::translate(u"User defined units can't be stored in ZIN file versions prior to 3.33"));
    }
    return true;
}

bool Zin::writeV306(ZinArchive& archive) { return writeFixedRecordBody(archive, kZinV306); }
bool Zin::writeV309(ZinArchive& archive) { return writeFixedRecordBody(archive, kZinV309); }
bool Zin::writeV310(ZinArchive& archive) { return writeFixedRecordBody(archive, kZinV310); }
bool Zin::writeV311(ZinArchive& archive) { return writeFixedRecordBody(archive, kZinV311); }
bool Zin::writeV312(ZinArchive& archive) { return writeFixedRecordBody(archive, kZinV312); }

bool Zin::writeFixedRecordBody(ZinArchive& archive, int32_t version)
{
    checkListSizes(*this);
    archive.setVersion(version);
    archive.writeHeader();
    const bool v306 = version == kZinV306;
    std::string name = fixedText(ecuName_);
    std::string ecuVersionText = fixedText(ecuVersion_);
    archive.serializeFixedText(name, 8);
    archive.serializeFixedText(ecuVersionText, 5);
    for (const size_t i : {0, 1, 2})
        registers[i].serializeDataRef(archive);
    logBuffer.serializeDataRef(archive);
    archive.serialize16(&logBuffer.logBufferSize);
    for (const size_t i : kOldStringOrder)
        fixedStrings[i].serializeDataRef(archive);
    archive.serialize16(&fixedStrings[1].length);
    if (version >= kZinV310) {
        bool wideWrites = protocol.maxWriteBlock > 1;
        transferFlag(archive, wideWrites);
    }
    for (ZinItemList* list : {&regions, &parameters, &options, &tables, &maps, &userScalars, &ecuStrings}) {
        uint16_t count = static_cast<uint16_t>(list->size());
        archive.serialize16(&count);
    }
    if (!v306) {
        uint16_t count = static_cast<uint16_t>(enumerations.size());
        archive.serialize16(&count);
    }
    transferFlag(archive, mapLinkedParameters);
    transferFlag(archive, hasDataStream);

    for (size_t i = 0; i < regions.size(); ++i)
        regionAt(int64_t(i))->writeV306(archive);
    for (size_t i = 0; i < userScalars.size(); ++i) {
        UserScalar& scalar = *userScalarAt(int64_t(i));
        if (v306)
            scalar.writeRecordV306(archive);
        else
            scalar.serializeRecord(archive);
    }
    if (!v306)
        for (size_t i = 0; i < enumerations.size(); ++i)
            enumerationAt(int64_t(i))->writeLegacy(archive);
    for (size_t i = 0; i < ecuStrings.size(); ++i)
        serializeLegacyStringRecord(archive, *ecuStringAt(int64_t(i)));
    for (size_t i = 0; i < parameters.size(); ++i) {
        Parameter& parameter = *parameterAt(int64_t(i));
        if (v306)
            parameter.writeV306(archive);
        else if (version < kZinV312)
            parameter.writeV309(archive);
        else
            parameter.serializeV312(archive);
    }
    for (size_t i = 0; i < options.size(); ++i) {
        Option& option = *optionAt(int64_t(i));
        if (v306)
            option.writeRecordV306(archive);
        else
            option.serializeRecord(archive);
    }
    for (size_t i = 0; i < tables.size(); ++i) {
        Table& table = *tableAt(int64_t(i));
        if (v306)
            table.writeRecordV306(archive);
        else
            table.serializeRecord(archive);
    }
    for (size_t i = 0; i < maps.size(); ++i) {
        Map& map = *mapAt(int64_t(i));
        if (v306)
            map.writeRecordV306(archive);
        else
            map.serializeRecord(archive);
    }
    if (hasDataStream && dataStream) {
        if (v306)
            dataStream->writeRecordV306(archive);
        else
            dataStream->serializeRecord(archive);
    }
    if (v306)
        return true;
    transferFlag(archive, securityPresent);
    if (securityPresent)
        for (SecurityChar& c : securityChars)
            c.serializeDataRef(archive);
    uint8_t logMapCount = static_cast<uint8_t>(logMaps.size());
    archive.serialize8(&logMapCount);
    writeList(archive, logMaps, logMapRecord);
    return true;
}

} // namespace zarncom
