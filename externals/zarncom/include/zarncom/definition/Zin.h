#pragma once
// zarncom::Zin: one ECU definition in memory: its name, version and identity,
// the fixed registers, log buffer, strings and security characters, the
// owned lists of definition objects, communication settings, the named text
// lists and the calibration attached to it. Objects point back to it and
// find what they refer to through its name indexes.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/Signal.h"
#include "zarn/base/String.h"
#include "zarncom/body/AccessControlList.h"
#include "zarncom/definition/EcuIdentity.h"
#include "zarncom/definition/ExtensionFileSource.h"
#include "zarncom/objects/Enumeration.h"
#include "zarncom/objects/ObjectKinds.h"
#include "zarncom/objects/ZinItemList.h"
#include "zarncom/protocol/Protocol.h"

namespace zarn::units {
class UnitsModel;
}

namespace zarncom {

class Calibration;
class ICalibration;
class ZinAddressIndex;

// One connection of a definition: its name, number, parameters and protocol.
struct ConnectionRecord {
    zarn::String name;
    int32_t number = 0;
    std::vector<zarn::String> parameters;
    ProtocolRef protocol = {&IProtocolInvalid::object(), 2, 2, true};

    // From V3.24 the fields and the protocol-reference record; before, one
    // text list of name, number and parameters, without the protocol.
    void serialize(ZinArchive& archive);
};

struct UnsecurePage {
    int32_t start = -1;
    int32_t size = 0;
    uint16_t flag = 0;
};

struct LookupOptions {
    bool exactMatch = false;
    bool includeAliases = true;
};

class Zin : public zarn::RefCountedGuardedObject {
public:
    Zin();
    // A deep copy, detached from any calibration.
    Zin(const Zin& other);
    Zin& operator=(const Zin&) = delete;
    // Emits destroyedSignal with this definition.
    ~Zin() override;

    void attachFixedMembers();

    // 8 and 5 single-byte characters; the identity takes their UTF-8 form.
    void setEcuName(const std::string& text8);
    void setEcuVersion(const std::string& text5);
    void padNameAndVersion();
    const zarn::String& ecuName() const noexcept { return ecuName_; }
    const zarn::String& ecuVersion() const noexcept { return ecuVersion_; }
    const EcuIdentity& identity() const noexcept { return identity_; }
    EcuIdentity& identity() noexcept { return identity_; }
    bool matchesIdentity(const EcuIdentity& other) const { return identity_.matches(other); }

    // Lookups by name: case-insensitive unless exactMatch, aliases unless told not to.
    Option* optionByName(const zarn::String& name, LookupOptions options = {}) const;
    Parameter* parameterByName(const zarn::String& name, LookupOptions options = {}) const;
    Table* tableByName(const zarn::String& name, LookupOptions options = {}) const;
    Map* mapByName(const zarn::String& name, LookupOptions options = {}) const;
    LogMap* logMapByName(const zarn::String& name, LookupOptions options = {}) const;
    UserScalar* userScalarByName(const zarn::String& name, LookupOptions options = {}) const;
    Option* optionByName(const zarn::String& name, bool exactMatch) const { return optionByName(name, {exactMatch, true}); }
    Parameter* parameterByName(const zarn::String& name, bool exactMatch) const
    {
        return parameterByName(name, {exactMatch, true});
    }
    Table* tableByName(const zarn::String& name, bool exactMatch) const { return tableByName(name, {exactMatch, true}); }
    Map* mapByName(const zarn::String& name, bool exactMatch) const { return mapByName(name, {exactMatch, true}); }
    LogMap* logMapByName(const zarn::String& name, bool exactMatch) const { return logMapByName(name, {exactMatch, true}); }
    UserScalar* userScalarByName(const zarn::String& name, bool exactMatch) const
    {
        return userScalarByName(name, {exactMatch, true});
    }
    // The item's list rebuilds its name index on the next lookup.
    void markIndexStale(ZinItem& item);

    Option* optionAt(int64_t i) const { return options.atAs<Option>(i); }
    Parameter* parameterAt(int64_t i) const { return parameters.atAs<Parameter>(i); }
    Table* tableAt(int64_t i) const { return tables.atAs<Table>(i); }
    Map* mapAt(int64_t i) const { return maps.atAs<Map>(i); }
    Region* regionAt(int64_t i) const { return regions.atAs<Region>(i); }
    UserScalar* userScalarAt(int64_t i) const { return userScalars.atAs<UserScalar>(i); }
    EcuString* ecuStringAt(int64_t i) const { return ecuStrings.atAs<EcuString>(i); }
    LogMap* logMapAt(int64_t i) const { return logMaps.atAs<LogMap>(i); }
    Enumeration* enumerationAt(int64_t i) const { return enumerations.atAs<Enumeration>(i); }
    ParameterTable* parameterTableAt(int64_t i) const { return parameterTables.atAs<ParameterTable>(i); }
    Profile* profileAt(int64_t i) const { return profiles.atAs<Profile>(i); }
    Category* categoryAt(int64_t i) const { return categories.atAs<Category>(i); }
    SecurityChar* securityCharAt(int64_t i) const;
    LogMapTarget* logMapTargetAt(int64_t i) const;

    // Regions and addresses.
    Region* regionFor(const DataRef& ref) const;
    int32_t regionIndexFor(const DataRef& ref) const;
    bool hasRegionFor(const DataRef& ref) const { return regionFor(ref) != nullptr; }
    bool isAddressInAnyRegion(uint32_t address) const { return hasRegionFor(DataRef(address, 1, 0)); }
    bool isSpecialRegion(const DataRef& ref) const;
    bool isInUnsecurePage(uint32_t address) const;
    // Every object whose memory overlaps ref, in no particular order.
    std::vector<EcuObject*> objectsAt(const DataRef& ref) const;

    // Text lists; the first text of each is its name.
    const std::vector<zarn::String>* stringList(const zarn::String& name) const;
    zarn::String stringListText(const zarn::String& name) const;
    void setStringListText(const zarn::String& name, const zarn::String& text);
    const std::vector<zarn::String>* systemConstantsList() const { return stringList(u"SYSTEM_CONSTANTS"); }
    static bool isSystemConstantsName(const zarn::String& name) { return name == u"SYSTEM_CONSTANTS"; }
    // The name and value pairs of "SYSTEM_CONSTANTS" (UTF-8); the first of a repeated name wins.
    void systemConstants(std::unordered_map<std::string, std::string>& out) const;
    bool isCustomerZin() const;
    // After loading: "UNSECURE_PAGES" as address ranges, and whether an option is a log code.
    void updateDerivedMembers();

    Parameter* parameterAtDataRef(const DataRef& ref) const;
    void setByteOrderFlag(bool flag) noexcept { byteOrder = 1 + (flag ? 1 : 0); }

    // Attaches (or with null detaches) the calibration and hands it to the regions.
    void setCalibration(ICalibration* calibration);
    void onCalibrationDestroyed(ICalibration* calibration);
    ICalibration* calibration() const noexcept { return calibration_; }
    Calibration* attachedCalibration() const noexcept { return attachedCalibration_; }
    // Element idx of object read through cal (the attached one when null).
    ScalarValue readObjectValue(ICalibration* cal, EcuObject& object, const IndexVector& idx) const;
    ScalarValue readObjectValue(ICalibration* cal, EcuObject& object, const IndexVector& idx, uint8_t& state) const;
    // The write hook may replace the value or refuse the write.
    bool writeObjectValue(ICalibration* cal, EcuObject& object, const ScalarValue& value, const IndexVector& idx,
                          uint8_t mode) const;

    // The entry: header and body by version, then (full reads) the post-load
    // fix-ups, or (identity-only reads) the identity found in the file. A
    // false answer of the body throws the archive's read or write failure.
    void serialize(ZinArchive& archive);
    bool serializeByVersion(ZinArchive& archive);
    // Each step gives the same definition when run again.
    void postLoadFixups();
    // units made anew from the standard units and userUnits.
    void rebuildUnits();
    // The identity and the "IDENTITY" text list brought into step.
    void refreshIdentity();
    void adoptIdentity(const EcuIdentity& identity);
    // The stored identity of an identity-only read, looked up in the raw bytes.
    bool scanIdentity(ZinArchive& archive);
    // The 13-bit protocol writes two bytes at a time when set.
    void setSixteenBitWrites(bool flag);
    // The map-link kinds of the parameters from the names of their maps.
    void linkFuelMaps();
    // The parameter "Analog %0" of input n (two digits at least), or none.
    Parameter* analogInputParameter(int n) const;

    // The fixed-record bodies of V2.00 and V3.00 to V3.13, from position 64;
    // identity-only archives stop after the name and version.
    bool readV200(ZinArchive& archive);
    bool readV300(ZinArchive& archive);
    bool readV301(ZinArchive& archive);
    bool readV302(ZinArchive& archive);
    bool readV303(ZinArchive& archive);
    bool readV304(ZinArchive& archive);
    bool readV305(ZinArchive& archive);
    bool readV306(ZinArchive& archive);
    bool readV307(ZinArchive& archive);
    bool readV308(ZinArchive& archive);
    bool readV309(ZinArchive& archive);
    bool readV310(ZinArchive& archive);
    bool readV311(ZinArchive& archive);
    bool readV312(ZinArchive& archive);
    bool readV313(ZinArchive& archive);
    // The string record of V3.06 to V3.13: 80 bytes, 124 from V3.09, the length at 78.
    static void serializeLegacyStringRecord(ZinArchive& archive, EcuString& string);

    // The ZIN body of V3.15 to V3.34 read into this fresh definition, from
    // position 64; identity-only archives stop after the name and version.
    bool readV315(ZinArchive& archive);
    // The header and the body of V3.13 or V3.15 to V3.34, by the archive's
    // version; what the version cannot hold is warned about and left out. A
    // list the file's counts cannot hold is refused before a byte is written.
    bool writeCurrent(ZinArchive& archive);
    // The header and body of exactly one older version each, in the fixed
    // record forms that version's readers take.
    bool writeV306(ZinArchive& archive);
    bool writeV309(ZinArchive& archive);
    bool writeV310(ZinArchive& archive);
    bool writeV311(ZinArchive& archive);
    bool writeV312(ZinArchive& archive);
    // The longest lists a body can count: 16-bit signed counts, log maps one byte.
    static constexpr size_t kMaxBodyListSize = 32767;
    static constexpr size_t kMaxBodyLogMaps = 255;

    const zarn::Signal<Zin*>& destroyedSignal() const noexcept { return *destroyedSignal_; }
    const zarn::units::UnitsModel* unitsModel() const noexcept { return units.get(); }

    // Members.
    bool fromA2l = false;
    std::array<uint64_t, 2> extraBlock{};
    zarn::String extraText1;
    uint32_t byteOrder = 2;
    bool mapLinkedParameters = false;
    AccessControlList accessList1, accessList2;
    bool hasDataStream = false;
    std::array<EcuRegister, 6> registers;
    EcuLogBuffer logBuffer;
    std::array<EcuString, 6> fixedStrings;
    ZinItemList options, parameters, tables, maps, regions, userScalars, ecuStrings, logMaps, enumerations,
        parameterTables, profiles, categories;
    bool securityPresent = false;
    std::array<SecurityChar, 6> securityChars;
    std::unique_ptr<DataStream> dataStream;
    uint64_t loggingSize = 0;
    int32_t userScalarRevision = 1;
    // Raised by every edit that changes how values convert; typed values
    // choose their converters again when it moved.
    int32_t generation = 1;
    zarn::String fileName;
    ProtocolRef protocol = IProtocolZarn13bit::instance();
    std::vector<ConnectionRecord> connectionProtocols;
    std::vector<std::vector<zarn::String>> stringLists;
    // The extension documents the definition carries, read before a
    // calibration's own.
    std::vector<std::shared_ptr<ExtensionFileSource>> packages;
    zarn::String extraText2;
    bool optionNamesEnabled = true;
    std::vector<UnsecurePage> unsecurePages;
    bool hasLogCodes = false;
    std::array<uint8_t, 32> signatureBlock{};
    // The merged table the objects convert with (the standard units with the
    // user-defined ones over them), made by the post-load fix-ups; and the
    // user-defined units alone, as the file stores them.
    std::shared_ptr<const zarn::units::UnitsModel> units;
    std::shared_ptr<const zarn::units::UnitsModel> userUnits;

    // Whether a table-driven axis of the definition (of a table, a map, a
    // parameter table or the data stream) takes its breakpoints from table.
    // Answered from an index of the axes, which takes in each object once
    // the next one of its list was added (a body appends an object before it
    // reads it), the last ones and the data stream asked as they are; made
    // again after forgetBreakpointTables or when a list was emptied.
    bool isBreakpointTable(const Table& table) const;
    void forgetBreakpointTables() const noexcept { breakpoints_.made = false; }

private:
    struct BreakpointIndex {
        std::unordered_set<const Table*> tables;
        std::array<size_t, 3> indexed{};
        std::array<uint64_t, 3> clears{};
        bool made = false;
    };
    // Not copied: a copy's tables are its own.
    mutable BreakpointIndex breakpoints_;

    bool writeFixedRecordBody(ZinArchive& archive, int32_t version);
    bool readFixedRecordBody(ZinArchive& archive, int32_t version);
    template <typename T>
    T* lookup(const ZinItemList& list, const zarn::String& name, LookupOptions options) const;

    zarn::String ecuName_;
    zarn::String ecuVersion_;
    EcuIdentity identity_;
    std::shared_ptr<zarn::Signal<Zin*>> destroyedSignal_ = std::make_shared<zarn::Signal<Zin*>>();
    ICalibration* calibration_ = nullptr;
    Calibration* attachedCalibration_ = nullptr;
    zarn::SignalConnectionTemporary calibrationConnection_;
    mutable std::unique_ptr<ZinAddressIndex> addressIndex_;
};

// The definition that belongs to an identity, from the registered provider;
// empty when none is registered.
using ZinProvider = zarn::RefCountedGuardedPtr<Zin> (*)(const EcuIdentity& identity, void* context);
void setZinProvider(ZinProvider provider, void* context);
zarn::RefCountedGuardedPtr<Zin> requestZinForIdentity(const EcuIdentity& identity);

} // namespace zarncom
