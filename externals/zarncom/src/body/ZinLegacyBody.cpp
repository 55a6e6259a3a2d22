// The ZIN bodies of V2.00 to V3.13: most objects in fixed-size records, each
// read in one piece of its full size. V3.09 and later share their record
// forms with the newer bodies; the oldest ones are taken apart here.

#include <cstring>
#include <memory>
#include <vector>

#include "zarn/base/Format.h"
#include "zarncom/archive/ZinArchive.h"
#include "zarncom/archive/ZinArchiveException.h"
#include "zarncom/definition/Zin.h"
#include "zarncom/objects/ObjectKinds.h"
#include "zarncom/protocol/Protocol.h"

namespace zarncom {

namespace {

constexpr int32_t kZinV200 = 0;
constexpr int32_t kZinV300 = 1;
constexpr int32_t kZinV301 = 2;
constexpr int32_t kZinV302 = 3;
constexpr int32_t kZinV303 = 4;
constexpr int32_t kZinV304 = 5;
constexpr int32_t kZinV305 = 6;
constexpr int32_t kZinV307 = 8;
constexpr int32_t kZinV308 = 9;


// One fixed-size record, read whole; fields by offset, little end first.
class Record {
public:
    Record(ZinArchive& archive, size_t size) : bytes_(size) { archive.read(bytes_.data(), size); }
    uint8_t u8(size_t at) const { return bytes_.at(at); }
    bool flag(size_t at) const { return u8(at) != 0; }
    uint16_t u16(size_t at) const { return uint16_t(u8(at) | (u8(at + 1) << 8)); }
    int16_t i16(size_t at) const { return int16_t(u16(at)); }
    uint32_t u32(size_t at) const { return uint32_t(u16(at)) | (uint32_t(u16(at + 2)) << 16); }
    int32_t i32(size_t at) const { return int32_t(u32(at)); }
    float f32(size_t at) const
    {
        const uint32_t bits = u32(at);
        float value;
        std::memcpy(&value, &bits, 4);
        return value;
    }
    double f64(size_t at) const
    {
        const uint64_t bits = uint64_t(u32(at)) | (uint64_t(u32(at + 4)) << 32);
        double value;
        std::memcpy(&value, &bits, 8);
        return value;
    }
    // Single-byte characters up to the first NUL, at most width: the names
    // and units of the fixed records, in the OEM code page as the writers put them.
    zarn::String text(size_t at, size_t width) const
    {
        size_t n = 0;
        while (n < width && bytes_.at(at + n) != 0)
            ++n;
        const char* first = reinterpret_cast<const char*>(bytes_.data() + at);
        return zarn::String(zarn::multiByteToWideN(zarn::kCodePageOem, first, n));
    }
    // The 10-byte data reference of V3.00 to V3.13.
    DataRef dataRef(size_t at) const
    {
        return DataRef(uint32_t(u16(at) & 0xFF) << 8 | (u16(at + 2) & 0xFF), u16(at + 4) != 0 ? 2 : 1, 0);
    }

private:
    std::vector<uint8_t> bytes_;
};

int32_t axisScalar(int32_t index) { return index < 0 ? -1 : index; }

// Byte 92 of the value head means "communication code" for options from
// V3.12 and for every kind from V3.13; before, it is not taken. The record
// made its limits as a code: they are made again for what it is.
void keepComCodeFrom(ComType& value, int32_t version, int32_t from)
{
    if (version < from && value.isComCode(nullptr)) {
        value.setComCode(false);
        value.afterLoad();
    }
}

void setAxis(Axis& axis, uint32_t count, uint32_t kindLow, double start, double offset, int32_t input)
{
    axis.setKindFlags(0);
    axis.setStart(start);
    axis.setOffset(offset);
    axis.setKindFlags(kindLow);
    axis.setElementCount(count);
    axis.inputIndex = input;
}

// The value head of V3.00 to V3.08 (78 bytes before the type's own part).
ComType::LegacyFields valueHead(const Record& r, int32_t version)
{
    ComType::LegacyFields f;
    f.name = r.text(0, 20);
    f.units = r.text(20, 5);
    f.dataRef = r.dataRef(26);
    f.gain = r.f32(36);
    f.offset = r.f32(40);
    f.readOnly = r.flag(44);
    f.bitField = r.flag(45);
    f.isSigned = r.flag(46);
    f.fractional = r.flag(47);
    f.displayMode = r.i16(48);
    f.bitMask = f.bitField ? r.u32(50) : 0;
    f.minimum = -2147483648.0;
    f.maximum = 2147483647.0;
    if (version >= kZinV304) {
        f.minimum = r.f64(59);
        f.maximum = r.f64(67);
    }
    if (version >= kZinV307) {
        f.userScalarIndex = r.i16(75);
        f.reciprocal = r.flag(77);
    }
    return f;
}

bool hasTableFlag(const Record& r, int32_t version) { return version >= kZinV302 && r.flag(58); }

// A V2.00 code: the two header bytes of a 13-bit frame as the file holds
// them (read here as a little-endian number), decoded by that protocol; what
// does not decode stays as it comes (no address, no bytes).
DataRef codeRef(uint16_t code)
{
    const uint8_t frame[2] = {static_cast<uint8_t>(code), static_cast<uint8_t>(code >> 8)};
    ProtocolCommand command;
    IProtocolZarn13bit::instance().decodeReply(frame, command);
    return DataRef(command.address, command.size, 0);
}

// The string record of V3.06 and later bodies before V3.15: name, data
// reference, read-only flag and the 16-bit length at 78, in 80 bytes (124
// from V3.09).
size_t stringRecordSize(int32_t version) { return version >= kZinV309 ? 124 : 80; }

} // namespace

void Zin::serializeLegacyStringRecord(ZinArchive& archive, EcuString& string)
{
    const size_t size = stringRecordSize(archive.version());
    if (archive.isReading()) {
        const Record r(archive, size);
        string.setName(r.text(0, 20));
        string.setDataRef(r.dataRef(26));
        string.readOnly = r.flag(44);
        string.setSigned(r.flag(46));
        string.length = r.i16(78);
        return;
    }
    const uint32_t start = archive.position();
    zarn::String name = string.name().substr(0, std::min<size_t>(string.name().size(), 19));
    archive.serializeFixedText(name, 20);
    archive.serializeFiller(6);
    DataRef ref = string.dataRef();
    serializeDataRefRecord(archive, ref);
    archive.serializeFiller(8);
    uint8_t flags[3] = {uint8_t(string.readOnly ? 1 : 0), 0, uint8_t(string.isSigned(nullptr) ? 1 : 0)};
    archive.write(flags, sizeof flags);
    archive.serializeFiller(int(78 - (archive.position() - start)));
    archive.serialize16(&string.length);
    archive.serializeFiller(int(size - (archive.position() - start)));
}

bool Zin::readV200(ZinArchive& archive)
{
    archive.setPosition(kZinHeaderSize);
    char head[20];
    archive.read(head, sizeof head);
    setEcuName(std::string(head, strnlen(head, 8)));
    setEcuVersion(std::string(head + 8, strnlen(head + 8, 5)));
    if ((archive.mode() & ZinArchive::IdentityOnly) != 0)
        return true;
    const Record h(archive, 58);
    // Offsets below are those of the body less the 20 bytes already read.
    registers[0].setDataRef(codeRef(h.u16(0)));
    registers[1].setDataRef(codeRef(h.u16(2)));
    registers[2].setDataRef(codeRef(h.u16(4)));
    logBuffer.setDataRef(codeRef(h.u16(6)));
    logBuffer.logBufferSize = 8;
    const DataRef auxiliary = codeRef(h.u16(8));
    fixedStrings[1].setDataRef(codeRef(h.u16(16)));
    fixedStrings[1].length = 8;
    const DataRef regionStart = codeRef(h.u16(18));
    fixedStrings[0].setDataRef(codeRef(h.u16(40)));
    const uint8_t mapCount = h.u8(42);
    const uint8_t tableCount = h.u8(43);
    const int16_t parameterCount = h.i16(44);
    const int16_t optionCount = h.i16(46);
    const uint16_t regionSize = h.u16(48);
    mapLinkedParameters = (h.u8(51) & 0x02) != 0;

    auto region = std::make_unique<Region>(this);
    region->initLegacy(regionSize, regionStart, auxiliary, u"Region 1", 0);
    regions.append(std::move(region));

    auto valueOf = [](const Record& r) {
        ComType::LegacyFields f;
        f.name = r.text(0, 20);
        f.dataRef = codeRef(r.u16(20));
        f.units = r.text(22, 5);
        f.gain = float(r.i16(27)) / 256.0f;
        f.offset = float(r.i16(29));
        f.readOnly = (r.u8(31) & 1) != 0;
        const uint8_t bits = r.u8(32);
        f.bitField = (bits & 1) != 0;
        f.isSigned = (bits & 2) != 0;
        f.fractional = (bits & 4) != 0;
        f.displayMode = int16_t((bits >> 3) & 3);
        f.bitMask = f.bitField ? r.u8(33) : 0;
        f.minimum = -2147483648.0;
        f.maximum = 2147483647.0;
        return f;
    };
    for (int16_t i = 0; i < parameterCount; ++i) {
        const Record r(archive, 38);
        Parameter* p = parameters.append(std::make_unique<Parameter>(this));
        p->fromLegacyRecord(valueOf(r));
        p->setMapLinkIndex(r.u8(34));
    }
    for (int16_t i = 0; i < optionCount; ++i) {
        const Record r(archive, 38);
        options.append(std::make_unique<Option>(this))->fromLegacyRecord(valueOf(r));
    }
    for (uint8_t i = 0; i < mapCount; ++i) {
        const Record r(archive, 111);
        Map* map = maps.append(std::make_unique<Map>(this));
        map->fromLegacyRecord(valueOf(r));
        const uint8_t kinds = r.u8(105);
        setAxis(map->xAxis, r.u8(38), (kinds & 1) ? 2 : 0, r.i16(39), r.i16(41), r.u16(68));
        setAxis(map->yAxis, r.u8(70), (kinds & 2) ? 2 : 0, r.i16(71), r.i16(73), r.u16(100));
        if (r.u8(102) < 128)
            map->setMapCode(r.u8(102));
        map->mapWord1 = r.u8(103);
        map->mapWord2 = r.u8(104);
        map->mapWord3 = 0;
    }
    for (uint8_t i = 0; i < tableCount; ++i) {
        const Record r(archive, 76);
        Table* table = tables.append(std::make_unique<Table>(this));
        table->fromLegacyRecord(valueOf(r));
        setAxis(table->xAxis, r.u8(38), 0, r.i16(39), r.i16(41), r.u16(68));
    }
    return true;
}

bool Zin::readV300(ZinArchive& a) { return readFixedRecordBody(a, kZinV300); }
bool Zin::readV301(ZinArchive& a) { return readFixedRecordBody(a, kZinV301); }
bool Zin::readV302(ZinArchive& a) { return readFixedRecordBody(a, kZinV302); }
bool Zin::readV303(ZinArchive& a) { return readFixedRecordBody(a, kZinV303); }
bool Zin::readV304(ZinArchive& a) { return readFixedRecordBody(a, kZinV304); }
bool Zin::readV305(ZinArchive& a) { return readFixedRecordBody(a, kZinV305); }
bool Zin::readV306(ZinArchive& a) { return readFixedRecordBody(a, kZinV306); }
bool Zin::readV307(ZinArchive& a) { return readFixedRecordBody(a, kZinV307); }
bool Zin::readV308(ZinArchive& a) { return readFixedRecordBody(a, kZinV308); }
bool Zin::readV309(ZinArchive& a) { return readFixedRecordBody(a, kZinV309); }
bool Zin::readV310(ZinArchive& a) { return readFixedRecordBody(a, kZinV310); }
bool Zin::readV311(ZinArchive& a) { return readFixedRecordBody(a, kZinV311); }
bool Zin::readV312(ZinArchive& a) { return readFixedRecordBody(a, kZinV312); }
bool Zin::readV313(ZinArchive& a) { return readFixedRecordBody(a, kZinV313); }

bool Zin::readFixedRecordBody(ZinArchive& archive, int32_t version)
{
    if (archive.version() != version)
        archive.refuseVersion(zarn::fromUtf8(zinVersionName(version).value_or("?")));
    archive.setPosition(kZinHeaderSize);
    char identity[13];
    archive.read(identity, sizeof identity);
    setEcuName(std::string(identity, strnlen(identity, 8)));
    setEcuVersion(std::string(identity + 8, strnlen(identity + 8, 5)));
    if ((archive.mode() & ZinArchive::IdentityOnly) != 0)
        return true;

    for (const size_t i : {0, 1, 2})
        registers[i].serializeDataRef(archive);
    logBuffer.serializeDataRef(archive);
    archive.serialize16(&logBuffer.logBufferSize);
    fixedStrings[0].serializeDataRef(archive);
    if (version >= kZinV301) {
        for (const size_t i : {2, 3, 1})
            fixedStrings[i].serializeDataRef(archive);
        archive.serialize16(&fixedStrings[1].length);
    }
    uint8_t byte = 0;
    if (version >= kZinV310) {
        archive.serialize8(&byte);
        setSixteenBitWrites(byte != 0);
    }
    if (version >= kZinV313) {
        archive.serialize8(&byte);
        setByteOrderFlag(byte != 0);
    }
    int16_t regionCount = 0, parameterCount = 0, optionCount = 0, tableCount = 0, mapCount = 0;
    for (int16_t* count : {&regionCount, &parameterCount, &optionCount, &tableCount, &mapCount})
        archive.serialize16(count);
    int16_t userScalarCount = 0, stringCount = 0, enumerationCount = 0, parameterTableCount = 0;
    if (version >= kZinV305)
        archive.serialize16(&userScalarCount);
    if (version >= kZinV306)
        archive.serialize16(&stringCount);
    if (version >= kZinV309)
        archive.serialize16(&enumerationCount);
    if (version >= kZinV302) {
        archive.serialize8(&byte);
        mapLinkedParameters = byte != 0;
    }
    if (version >= kZinV303) {
        archive.serialize8(&byte);
        hasDataStream = byte != 0;
    }
    if (version >= kZinV313)
        archive.serialize16(&parameterTableCount);

    for (int16_t i = 0; i < regionCount; ++i)
        regions.append(std::make_unique<Region>(this))->serializeRecord(archive);
    for (int16_t i = 0; i < userScalarCount; ++i) {
        UserScalar* scalar = userScalars.append(std::make_unique<UserScalar>(this));
        if (version >= kZinV308)
            scalar->serializeRecord(archive);
        else
            scalar->readRecordV305(archive);
    }
    for (int16_t i = 0; i < enumerationCount; ++i)
        enumerations.append(std::make_unique<Enumeration>(this))->readLegacy(archive);
    for (int16_t i = 0; i < stringCount; ++i)
        serializeLegacyStringRecord(archive, *ecuStrings.append(std::make_unique<EcuString>(this)));

    const size_t t = version >= kZinV309 ? 124 : 78;
    const bool v0506 = version == kZinV305 || version == kZinV306;
    const bool v0708 = version == kZinV307 || version == kZinV308;
    for (int16_t i = 0; i < parameterCount; ++i) {
        Parameter* p = parameters.append(std::make_unique<Parameter>(this));
        if (version >= kZinV309) {
            p->serializeV309(archive, version >= kZinV312);
            keepComCodeFrom(*p, version, kZinV313);
            continue;
        }
        const Record r(archive, v0506 ? 84 : 80);
        ComType::LegacyFields f = valueHead(r, version);
        if (v0506)
            f.userScalarIndex = r.i16(80);
        p->fromLegacyRecord(f);
        p->setMapLinkIndex(r.u16(t));
        if (hasTableFlag(r, version))
            p->serializeFunctionTable(archive, true);
    }
    for (int16_t i = 0; i < optionCount; ++i) {
        Option* o = options.append(std::make_unique<Option>(this));
        if (version >= kZinV309) {
            o->serializeRecord(archive);
            keepComCodeFrom(*o, version, kZinV312);
            continue;
        }
        const Record r(archive, v0506 ? 82 : 78);
        ComType::LegacyFields f = valueHead(r, version);
        if (v0506)
            f.userScalarIndex = r.i16(78);
        o->fromLegacyRecord(f);
        if (hasTableFlag(r, version))
            o->serializeFunctionTable(archive, true);
    }
    for (int16_t i = 0; i < tableCount; ++i) {
        Table* table = tables.append(std::make_unique<Table>(this));
        if (version >= kZinV309) {
            table->serializeRecord(archive);
            keepComCodeFrom(*table, version, kZinV313);
            continue;
        }
        const Record r(archive, v0506 ? 100 : v0708 ? 94 : 92);
        ComType::LegacyFields f = valueHead(r, version);
        if (v0506)
            f.userScalarIndex = r.i16(92);
        table->fromLegacyRecord(f);
        setAxis(table->xAxis, r.u16(t), r.u8(t + 2), r.f32(t + 4), r.f32(t + 8), r.i16(t + 12));
        if (v0506)
            table->xAxis.userScalarIndex = axisScalar(r.i16(96));
        else if (v0708)
            table->xAxis.userScalarIndex = axisScalar(r.i16(92));
        if (hasTableFlag(r, version))
            table->serializeFunctionTable(archive, true);
    }
    for (int16_t i = 0; i < mapCount; ++i) {
        Map* map = maps.append(std::make_unique<Map>(this));
        if (version >= kZinV309) {
            map->serializeRecord(archive);
            keepComCodeFrom(*map, version, kZinV313);
            continue;
        }
        const Record r(archive, v0506 ? 139 : v0708 ? 131 : 127);
        ComType::LegacyFields f = valueHead(r, version);
        if (v0506)
            f.userScalarIndex = r.i16(127);
        map->fromLegacyRecord(f);
        setAxis(map->xAxis, r.u16(t), r.u8(t + 4), r.f32(t + 8), r.f32(t + 12), r.i16(t + 16));
        setAxis(map->yAxis, r.u16(t + 18), r.u8(t + 22), r.f32(t + 26), r.f32(t + 30), r.i16(t + 34));
        map->mapWord1 = r.u32(t + 36);
        map->mapWord2 = r.u32(t + 40);
        map->mapWord3 = r.u32(t + 44);
        uint8_t code = r.u8(t + 48);
        if (version <= kZinV301)
            code = code != 0 ? 1 : 0;
        if (code < 128)
            map->setMapCode(code);
        if (v0506) {
            map->xAxis.userScalarIndex = axisScalar(r.i16(131));
            map->yAxis.userScalarIndex = axisScalar(r.i16(135));
        } else if (v0708) {
            map->xAxis.userScalarIndex = axisScalar(r.i16(127));
            map->yAxis.userScalarIndex = axisScalar(r.i16(129));
        }
        if (hasTableFlag(r, version))
            map->serializeFunctionTable(archive, true);
    }
    // Tables answered whether they are looked up before the maps were there.
    for (size_t i = 0; i < tables.size(); ++i)
        tableAt(int64_t(i))->forgetLookupUse();
    ++generation;
    if (version >= kZinV303 && hasDataStream) {
        auto stream = std::make_unique<DataStream>(this);
        if (version >= kZinV309) {
            stream->serializeRecord(archive);
        } else {
            const Record r(archive, 80);
            ComType::LegacyFields f;
            f.name = r.text(0, 20);
            f.units = r.text(20, 5);
            f.dataRef = r.dataRef(26);
            f.readOnly = r.flag(44);
            f.minimum = 0;
            f.maximum = 0;
            stream->fromLegacyRecord(f);
            DataRef ref = stream->dataRef();
            ref.size += 2;
            stream->setDataRef(ref);
            stream->axis().setElementCount(r.u16(78));
        }
        dataStream = std::move(stream);
    }
    if (version >= kZinV308) {
        archive.serialize8(&byte);
        securityPresent = byte != 0;
        if (securityPresent)
            for (SecurityChar& c : securityChars)
                c.serializeDataRef(archive);
        uint8_t logMapCount = 0;
        archive.serialize8(&logMapCount);
        for (uint8_t i = 0; i < logMapCount; ++i)
            logMaps.append(std::make_unique<LogMap>(this))->serializeRecord(archive);
    }
    for (int16_t i = 0; i < parameterTableCount; ++i)
        parameterTables.append(std::make_unique<ParameterTable>(this))->serializeRecord(archive);
    if (version >= kZinV306 && version <= kZinV311)
        linkFuelMaps();
    return true;
}

} // namespace zarncom
