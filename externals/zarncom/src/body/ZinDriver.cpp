// The ZIN load and save driver: the header picks the body reader or writer of
// the version, the identity is kept in step with the "IDENTITY" text list,
// and a freshly read body is made usable by the post-load fix-ups.

#include <cstdio>
#include <cstring>
#include <string_view>

#include "zarn/base/Format.h"
#include "zarn/io/ArchiveException.h"
#include "zarn/markup/JsonTokenizer.h"
#include "zarn/units/UnitSystem.h"
#include "zarncom/archive/ZinArchive.h"
#include "zarncom/archive/ZinArchiveException.h"
#include "zarncom/definition/Zin.h"
#include "zarncom/objects/ObjectKinds.h"

namespace zarncom {

namespace {

using BodyReader = bool (Zin::*)(ZinArchive&);

constexpr BodyReader kFixedRecordReaders[] = {
    &Zin::readV200, &Zin::readV300, &Zin::readV301, &Zin::readV302, &Zin::readV303,
    &Zin::readV304, &Zin::readV305, &Zin::readV306, &Zin::readV307, &Zin::readV308,
    &Zin::readV309, &Zin::readV310, &Zin::readV311, &Zin::readV312, &Zin::readV313,
};

struct AnalogInput {
    const char16_t* name;
    const char16_t* pullup;
};

// Inputs 1 to 19 of the "DORVEL94" definitions.
constexpr AnalogInput kDorvelInputs[] = {
    {u"Knock 2", u"0"},
    {u"Knock", u"0"},
    {u"Oxygen 2", u"47000"},
    {u"Oxygen 1", u"47000"},
    {u"MAP", u"47000"},
    {u"Pedal 2", u"47000"},
    {u"Pedal 1", u"47000"},
    {u"Air Intake Temperature", u"4700"},
    {u"Active Throttle 2", u"47000"},
    {u"Active Throttle 1", u"47000"},
    {u"Coolant Temperature", u"2200"},
    {u"MAF", u"47000"},
    {u"IGSWT", u"0"},
    {u"PWR", u"0"},
    {nullptr, u"4700"},
    {nullptr, u"4700"},
    {nullptr, u"4700"},
    {u"Active Throttle 3", u"47000"},
    {u"Active Throttle 4", u"47000"},
};

struct InputSelection {
    const char16_t* option;
    uint16_t value;
};

constexpr InputSelection kDorvelSelections[] = {
    {u"AIT source", 8}, {u"Coolant source", 11}, {u"MAP source", 5}, {u"MAP2 source", 5}};

std::string trimmedUtf8(const zarn::String& text) { return trimIdentityText(zarn::toUtf8(text)); }

void noEvents(zarn::JsonEventKind, const zarn::JsonTokenizer&, void*) {}

// The length of the JSON object that starts at first, or 0 when the bytes
// hold no whole object.
size_t objectExtent(const uint8_t* first, const uint8_t* last)
{
    zarn::JsonTokenizer tokenizer(&noEvents);
    bool opened = false;
    for (const uint8_t* p = first; p != last; ++p) {
        if (tokenizer.step(*p) != 0)
            return 0;
        opened = opened || tokenizer.depth() > 0;
        if (opened && tokenizer.depth() == 0)
            return size_t(p - first) + 1;
    }
    return 0;
}

} // namespace

void Zin::serialize(ZinArchive& archive)
{
    if (!serializeByVersion(archive)) {
        if (archive.isReading())
            throw zarn::ArchiveReadFailException();
        throw zarn::ArchiveWriteFailException();
    }
    if (!archive.isReading())
        return;
    if ((archive.mode() & ZinArchive::IdentityOnly) != 0)
        scanIdentity(archive);
    else
        postLoadFixups();
}

bool Zin::serializeByVersion(ZinArchive& archive)
{
    if (archive.isReading()) {
        fileName = archive.fileName();
        archive.readHeader();
        const int32_t version = archive.version();
        if (version >= 0 && version <= kZinV313)
            return (this->*kFixedRecordReaders[version])(archive);
        if (version >= kZinV315 && version <= kZinV334)
            return readV315(archive);
        archive.checkReadableVersion();
        archive.refuseVersion(zarn::String());
    }
    switch (archive.version()) {
    case kZinV306:
        return writeV306(archive);
    case kZinV309:
        return writeV309(archive);
    case kZinV310:
        return writeV310(archive);
    case kZinV311:
        return writeV311(archive);
    case kZinV312:
        return writeV312(archive);
    case 15:
        archive.refuseVersion(zarn::String());
    default:
        break;
    }
    if (archive.version() == kZinV313 || (archive.version() >= kZinV315 && archive.version() <= kZinV334))
        return writeCurrent(archive);
    const auto name = zinVersionName(archive.version());
    if (name)
        archive.writeHeader();
    archive.refuseVersion(name ? zarn::fromUtf8(trimIdentityText(std::string(*name))) : zarn::String());
}

void Zin::refreshIdentity()
{
    const std::vector<zarn::String>* list = stringList(u"IDENTITY");
    const std::string before = list != nullptr && list->size() > 1 ? zarn::toUtf8((*list)[1]) : std::string();
    if (!before.empty())
        identity_.parse(before);
    identity_.setName(zarn::toUtf8(ecuName_));
    identity_.setVersion(zarn::toUtf8(ecuVersion_));
    if (isCustomerZin())
        identity_.setTrue("RestrictedAccess");
    if (!identity_.has("DefinitionType"))
        identity_.setString("DefinitionType", fromA2l ? "A2L" : "zin");
    const std::string after = identity_.toJson();
    if (after != before)
        setStringListText(u"IDENTITY", zarn::fromUtf8(after));
}

void Zin::adoptIdentity(const EcuIdentity& identity)
{
    identity_ = identity;
    setStringListText(u"IDENTITY", zarn::fromUtf8(identity_.toJson()));
}

// The body reader stopped after the name and version; the "IDENTITY" list
// lies near the end of the file, so it is looked for in the raw bytes.
bool Zin::scanIdentity(ZinArchive& archive)
{
    const std::span<const uint8_t> data = archive.data();
    const std::string_view all(reinterpret_cast<const char*>(data.data()), data.size());
    // Both sides trimmed: the stored version is the padded one.
    const std::string name = trimmedUtf8(ecuName_);
    const std::string version = trimmedUtf8(ecuVersion_);
    size_t at = 0;
    while ((at = all.find("IDENTITY", at)) != std::string_view::npos) {
        const size_t markerEnd = at + 8;
        at = markerEnd;
        size_t key = markerEnd;
        while ((key = all.find("\"Name\":", key)) != std::string_view::npos) {
            const size_t brace = all.rfind('{', key);
            const size_t here = key;
            key += 7;
            if (brace == std::string_view::npos || brace < markerEnd)
                continue;
            const size_t extent = objectExtent(data.data() + brace, data.data() + data.size());
            if (extent == 0)
                continue;
            EcuIdentity found;
            if (found.parse(std::string(all.substr(brace, extent))) && found.name() == name &&
                trimIdentityText(found.version()) == version) {
                adoptIdentity(found);
                return true;
            }
            (void)here;
            break;
        }
    }
    return false;
}

void Zin::setSixteenBitWrites(bool flag)
{
    if (protocol.index() == 0)
        protocol.maxWriteBlock = flag ? 2 : 1;
}

void Zin::linkFuelMaps()
{
    if (!mapLinkedParameters)
        return;
    for (size_t i = 0; i < parameters.size(); ++i) {
        Parameter& p = *parameterAt(int64_t(i));
        const uint16_t link = p.mapLinkIndex();
        if (link == 0 || link > maps.size())
            continue;
        const zarn::String& mapName = mapAt(link - 1)->name();
        p.setMapLinkKind(mapName == u"Fuel" || mapName == u"Fuel throttle" ? 1 : 2);
    }
}

Parameter* Zin::analogInputParameter(int n) const
{
    char digits[16];
    std::snprintf(digits, sizeof digits, "%02d", n);
    return parameterByName(zarn::String(u"Analog ") + zarn::fromUtf8(digits));
}

void Zin::rebuildUnits()
{
    // The user-defined units stay as read, so a save writes them and nothing
    // else; only the merged table is made anew.
    zarn::units::UnitSystem system;
    if (userUnits && !userUnits->quantities().empty()) {
        try {
            system.setUserUnits(zarn::units::UnitsModel(*userUnits));
        } catch (const zarn::Exception&) {
            // Units that do not convert leave the standard ones in force.
        }
    }
    units = std::make_shared<const zarn::units::UnitsModel>(system.active());
}

void Zin::postLoadFixups()
{
    rebuildUnits();
    for (size_t i = 0; i < userScalars.size(); ++i)
        userScalarAt(int64_t(i))->invalidate();
    refreshIdentity();
    for (ZinItemList* list : {&options, &parameters, &tables, &maps, &regions, &userScalars, &ecuStrings, &logMaps,
                              &enumerations, &parameterTables, &profiles, &categories})
        for (size_t i = 0; i < list->size(); ++i)
            list->atAs<ZinItem>(int64_t(i))->setListIndex(int32_t(i));
    updateDerivedMembers();
    for (size_t i = 0; i < userScalars.size(); ++i)
        userScalarAt(int64_t(i))->setEnabled(true);
    for (size_t i = 0; i < tables.size(); ++i)
        tableAt(int64_t(i))->resolveAfterLoad();
    for (size_t i = 0; i < maps.size(); ++i)
        mapAt(int64_t(i))->resolveAfterLoad();
    for (ZinItemList* list : {&options, &parameters, &tables, &maps, &ecuStrings})
        for (size_t i = 0; i < list->size(); ++i)
            if (auto* object = dynamic_cast<EcuObject*>(list->atAs<ZinItem>(int64_t(i)))) {
                const Region* region = regionFor(object->dataRef());
                object->regionFlag = region != nullptr && region->hasData != 0 && region->kind != 5 && region->kind != 8;
            }
    for (ZinItemList* list : {&options, &parameters, &tables, &maps, &ecuStrings, &logMaps, &parameterTables})
        for (size_t i = 0; i < list->size(); ++i)
            if (Option* option = optionAt(list->atAs<ZinItem>(int64_t(i))->nameOption()))
                option->drivesDynamicNames = true;
    setCalibration(nullptr);

    if (fromA2l || trimmedUtf8(ecuName_) != "DORVEL94")
        return;
    for (int n = 1; n <= int(std::size(kDorvelInputs)); ++n) {
        Parameter* input = analogInputParameter(n);
        if (input == nullptr)
            continue;
        const AnalogInput& row = kDorvelInputs[n - 1];
        if (row.name != nullptr && !input->hasAttribute(u"input_name"))
            input->setAttribute(u"input_name", row.name);
        if (!input->hasAttribute(u"pullup"))
            input->setAttribute(u"pullup", row.pullup);
    }
    for (const InputSelection& selection : kDorvelSelections) {
        Option* option = optionByName(selection.option);
        if (option == nullptr || option->isComCode(nullptr))
            continue;
        if (option->defaultValues.empty()) {
            const uint64_t size = option->dataRef().size;
            if (size == 1) {
                option->defaultValues = {uint8_t(selection.value)};
            } else if (size == 2) {
                const uint8_t high = uint8_t(selection.value >> 8);
                const uint8_t low = uint8_t(selection.value);
                const uint32_t order = option->endianMode != 0 ? option->endianMode : byteOrder;
                option->defaultValues = order == 2 ? std::vector<uint8_t>{high, low} : std::vector<uint8_t>{low, high};
            }
        }
        if (!option->hasAttribute(u"a2d_in"))
            option->setAttribute(u"a2d_in", u"1");
    }
}

} // namespace zarncom
