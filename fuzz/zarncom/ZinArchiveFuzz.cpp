// Feeds arbitrary bytes to the ZIN archive as a file: its header, then a
// fixed run of typed values, texts and value records (a function table in
// the form of its version), then the records of a definition's objects (an
// ECU object with its item record, units, an enumeration, the profile and
// category lists; the fixed enumeration record up to V3.13), a typed value's
// record, a data reference, the protocol reference and the connections, a
// region, an axis in its table and map forms, a user scalar, a log map, a
// parameter table and the data stream, in the forms
// its version demands. What
// reads whole is written back at the same version; that file must read whole
// without skipping its integrity block, and once written from what it read,
// write back to the very same bytes. The body after the header (and the
// integrity block) is also read as an access control list: one that reads
// whole is written and must read back to the same entries (its bytes differ,
// every write takes fresh vectors).

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "zarn/base/Exception.h"
#include "zarn/io/ArchiveException.h"
#include "zarn/os/Files.h"
#include "zarncom/archive/ZinArchive.h"
#include "zarncom/archive/ZinArchiveException.h"
#include "zarncom/body/AccessControlList.h"
#include "zarncom/definition/Zin.h"
#include "zarncom/values/FunctionTable.h"
#include "zarncom/values/ScalarValue.h"

namespace {

struct Values {
    uint8_t byte = 0;
    uint16_t word = 0;
    uint32_t number = 0;
    uint64_t wide = 0;
    uint64_t pair[2] = {0, 0};
    zarn::String name;
    std::string format;
    zarn::String unit;
    std::vector<zarn::String> texts;
    std::vector<std::vector<zarn::String>> groups;
    std::vector<int32_t> numbers;
    std::map<zarn::String, zarn::String> attributes;
    std::vector<uint8_t> bytes;
    std::string note;
    zarncom::ScalarValue typed;
    zarncom::ScalarValue asDouble;
    zarncom::ScalarValue asInt32;
    zarncom::ScalarValue raw;
    zarncom::ScalarValue mask;
    // The fixed-record bodies keep the legacy form, later ones the record.
    zarn::RCPtr<zarncom::FunctionTable> table{new zarncom::FunctionTable};
    // The definition the object records belong to.
    std::unique_ptr<zarncom::Zin> zin = std::make_unique<zarncom::Zin>();
    std::unique_ptr<zarncom::Parameter> parameter = std::make_unique<zarncom::Parameter>(zin.get());
    zarn::units::UnitID units;
    std::unique_ptr<zarncom::Enumeration> enumeration = std::make_unique<zarncom::Enumeration>(zin.get());
    // A typed value's record (from V3.09), another object's data reference,
    // the definition's protocol reference (from V3.24) and its connections.
    std::unique_ptr<zarncom::Parameter> typedValue = std::make_unique<zarncom::Parameter>(zin.get());
    std::unique_ptr<zarncom::Parameter> referenced = std::make_unique<zarncom::Parameter>(zin.get());
    zarncom::ProtocolRef protocol = zarncom::IProtocolZarn13bit::instance();
    std::vector<zarncom::ConnectionRecord> connections;
    // The kinds' records (from V3.09).
    std::unique_ptr<zarncom::Region> region = std::make_unique<zarncom::Region>(zin.get());
    std::unique_ptr<zarncom::Axis> tableAxis = std::make_unique<zarncom::Axis>(zin.get());
    std::unique_ptr<zarncom::Axis> mapAxis = std::make_unique<zarncom::Axis>(zin.get());
    std::unique_ptr<zarncom::UserScalar> scalar = std::make_unique<zarncom::UserScalar>(zin.get());
    std::unique_ptr<zarncom::LogMap> logMap = std::make_unique<zarncom::LogMap>(zin.get());
    std::unique_ptr<zarncom::ParameterTable> parameterTable = std::make_unique<zarncom::ParameterTable>(zin.get());
    std::unique_ptr<zarncom::DataStream> stream = std::make_unique<zarncom::DataStream>(zin.get());
};

void transfer(zarncom::ZinArchive& archive, Values& v)
{
    if (zarncom::hasSignatureBlock(archive.version()))
        archive.serializeFiller(32);
    archive.serialize8(&v.byte);
    archive.serializeString(v.name);
    archive.serialize16(&v.word);
    archive.serializeFixedText(v.format, 12);
    archive.serializeFixedText(v.unit, 8);
    archive.serialize32(&v.number);
    archive.serializeStringList(v.texts);
    archive.serialize64(&v.wide);
    archive.serializeStringLists(v.groups);
    archive.serializeIntList(v.numbers);
    archive.serialize128(v.pair);
    archive.serializeStringMap(v.attributes);
    archive.serializeByteList(v.bytes);
    archive.serializeUtf8String(v.note);
    v.typed.serializeTyped(archive);
    v.asDouble.serializeAsDouble(archive);
    v.asInt32.serializeAsInt32(archive);
    v.raw.serializeRaw64(archive);
    v.mask.serializeBitmask32(archive);
    if (archive.version() > zarncom::kZinV313)
        v.table->serialize(archive);
    else if (archive.isReading())
        v.table = zarncom::FunctionTable::readLegacy(archive);
    else
        v.table->writeLegacy(archive);
    v.parameter->serialize(archive);
    zarncom::ZinItem::serializeUnits(v.units, archive);
    if (archive.version() > zarncom::kZinV313)
        v.enumeration->serialize(archive);
    else if (archive.isReading())
        v.enumeration->readLegacy(archive);
    else
        v.enumeration->writeLegacy(archive);
    zarncom::ZinItemList::serializeProfiles(archive, *v.zin);
    zarncom::ZinItemList::serializeCategories(archive, *v.zin);
    if (archive.version() >= zarncom::kZinV309)
        v.typedValue->serializeV312(archive);
    v.referenced->serializeDataRef(archive);
    if (archive.version() >= zarncom::kZinV324)
        v.protocol.serialize(archive);
    archive.serializeConnectionProtocols(v.connections);
    if (archive.version() >= zarncom::kZinV309) {
        v.region->serializeRecord(archive);
        v.tableAxis->serializeTableRecord(archive, u"table");
        v.mapAxis->serializeMapRecord(archive, u"map");
        v.scalar->serializeRecord(archive);
        v.logMap->serializeRecord(archive);
        v.parameterTable->serializeRecord(archive);
        v.stream->serializeRecord(archive);
    }
}

// The body read as an access control list; one that reads whole must read
// back from what it writes to the same entries.
void accessList(const zarn::String& input, const zarn::String& output)
{
    zarncom::AccessControlList list;
    int32_t version = zarncom::kZinUnknownVersion;
    try {
        zarncom::ZinArchive archive(input, zarncom::ZinArchive::Read | zarncom::ZinArchive::IdentityOnly);
        archive.readHeader();
        archive.checkReadableVersion();
        version = archive.version();
        if (zarncom::hasSignatureBlock(version))
            archive.serializeFiller(32);
        list.serialize(archive);
    } catch (const zarn::Exception& e) {
        if (e.message().empty())
            fuzz::fail("a refused access list without a text");
        return;
    }
    {
        zarncom::ZinArchive archive(output, zarncom::ZinArchive::Write);
        archive.setVersion(version);
        archive.writeHeader();
        if (zarncom::hasSignatureBlock(version))
            archive.serializeFiller(32);
        list.serialize(archive);
        archive.finish();
    }
    zarncom::AccessControlList again;
    try {
        zarncom::ZinArchive archive(output, zarncom::ZinArchive::Read);
        archive.readHeader();
        if (zarncom::hasSignatureBlock(version))
            archive.serializeFiller(32);
        again.serialize(archive);
    } catch (const zarn::Exception& e) {
        fuzz::fail("a written access list does not read back: " + zarn::toUtf8(e.message()));
    }
    if (!(again == list))
        fuzz::fail("a written access list reads back to other entries");
}

// The values of a file that reads whole, else false.
bool readAll(const zarn::String& path, uint32_t mode, Values& v, int32_t& version)
{
    zarncom::ZinArchive archive(path, mode);
    archive.readHeader();
    archive.checkReadableVersion();
    version = archive.version();
    transfer(archive, v);
    return true;
}

std::string written(const zarn::String& path, int32_t version, Values& v)
{
    {
        zarncom::ZinArchive archive(path, zarncom::ZinArchive::Write);
        archive.setVersion(version);
        archive.writeHeader();
        transfer(archive, v);
        archive.finish();
    }
    std::vector<uint8_t> bytes;
    zarn::readFileBytes(path, bytes);
    return std::string(bytes.begin(), bytes.end());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::filesystem::path folder = fuzz::scratchFolder("zin-archive");
    const zarn::String input = zarn::fromUtf8((folder / "input.zin").string());
    const zarn::String output = zarn::fromUtf8((folder / "output.zin").string());
    if (!zarn::writeFileBytes(input, data, size))
        fuzz::fail("cannot write the input file");

    accessList(input, output);

    Values values;
    int32_t version = zarncom::kZinUnknownVersion;
    bool whole = false;
    try {
        whole = readAll(input, zarncom::ZinArchive::Read, values, version);
    } catch (const zarncom::ZinArchiveSignatureException&) {
        // Read past a block that does not match, as an identity read does.
        values = Values{};
        // The fixed enumeration record refuses a bad length as a plain exception.
        fuzz::attempt<zarn::Exception>([&] {
            whole = readAll(input, zarncom::ZinArchive::Read | zarncom::ZinArchive::IdentityOnly, values, version);
        });
    } catch (const zarn::Exception& e) {
        if (e.message().empty())
            fuzz::fail("a refusal without a text");
    }
    if (!whole)
        return 0;

    // The first write may lose what the version's texts cannot hold (and so
    // reorder a map's keys); from there on nothing may change.
    written(output, version, values);
    std::string previous;
    for (int round = 0; round < 2; ++round) {
        Values again;
        int32_t versionAgain = zarncom::kZinUnknownVersion;
        try {
            readAll(output, zarncom::ZinArchive::Read, again, versionAgain);
        } catch (const zarn::Exception& e) {
            fuzz::fail("a written file does not read back: " + zarn::toUtf8(e.message()));
        }
        if (versionAgain != version)
            fuzz::fail("a written file reads as another version");
        const std::string bytes = written(output, version, again);
        if (round == 1 && bytes != previous)
            fuzz::fail("a file written from what it read does not write back to its own bytes");
        previous = bytes;
    }
    return 0;
}
