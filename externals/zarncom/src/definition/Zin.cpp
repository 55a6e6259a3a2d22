/*
 * Implements the definition object that owns the lists of options, tables, maps, regions and other
 * items and answers questions about them. Name lookups go through each list's own index, while
 * address and breakpoint questions use indexes that the Zin builds on first need and keeps. Values
 * pass between an object's element reference and a calibration, and the attached calibration
 * stands in when the caller gives none. The Zin follows that calibration's destroyed signal so
 * that neither it nor its regions keep a dead pointer. Connection records are stored in one of two
 * layouts, chosen by the archive version.
 */
#include "zarncom/definition/Zin.h"

#include "zarn/base/Format.h"
#include "zarncom/archive/ZinArchive.h"

#include <algorithm>

#include <boost/container/flat_set.hpp>
#include <boost/icl/interval_map.hpp>

#include "zarn/base/String.h"
#include "zarn/text/NumberText.h"
#include "zarncom/definition/ICalibration.h"

namespace zarncom {

using ObjectSet = boost::container::flat_set<EcuObject*>;

// Maps address ranges to the set of objects that cover them. Adding an overlapping range splits it
// and joins the sets: A at 0x100 with size 4 and B at 0x102 with size 4 give {A} for 0x100-0x101,
// {A, B} for 0x102-0x103 and {B} for 0x104-0x105.
class ZinAddressIndex {
public:
    using Map = boost::icl::interval_map<uint64_t, ObjectSet>;
    using Interval = boost::icl::interval<uint64_t>;
    Map map;

    // Places the extension from bit 48 upwards, so equal addresses in different extensions get
    // different keys: extension 1 with address 0x100 gives 0x1000000000100.
    static uint64_t key(const DataRef& ref) noexcept
    {
        return (uint64_t(ref.addressExtension) << 48) + ref.address;
    }
};

namespace {

// Read by position in the constructor, so the order must follow registers and there must be an
// entry for each of them.
const char16_t* const kRegisterNames[] = {u"PCTL", u"PACK", u"STAT1", u"SCMD1", u"SCMD2", u""};

// Set together with the context by setZinProvider and shared by the whole process; while it is
// null, requestZinForIdentity returns an empty pointer.
ZinProvider gProvider = nullptr;
void* gProviderContext = nullptr;

// A page number with its base from its prefix: "0x" hexadecimal, "0b" binary.
bool readInteger(const zarn::String& text, long long& value)
{
    zarn::String digits = text;
    digits.trim();
    // The sign comes off before the prefix is looked for, so "-0x10" is read as 16 in base 16 and
    // then negated to -16.
    bool negative = false;
    if (!digits.empty() && (digits[0] == u'-' || digits[0] == u'+')) {
        negative = digits[0] == u'-';
        digits.erase(0, 1);
    }
    int base = 10;
    // A prefix counts only when something follows it; a bare "0x" stays in base 10.
    if (digits.size() > 2 && digits[0] == u'0' && (digits[1] == u'x' || digits[1] == u'X')) {
        base = 16;
        digits.erase(0, 2);
    } else if (digits.size() > 2 && digits[0] == u'0' && (digits[1] == u'b' || digits[1] == u'B')) {
        base = 2;
        digits.erase(0, 2);
    }
    if (digits.empty())
        return false;
    bool ok = false;
    const long long parsed = digits.toInt64(&ok, base);
    if (!ok)
        return false;
    // value is written only on success, so a caller's default survives a text that is not a
    // number.
    value = negative ? -parsed : parsed;
    return true;
}

} // namespace

// Names the fixed registers and security characters, ties them to this Zin and fills a short name
// and version with spaces.
Zin::Zin()
{
    for (size_t i = 0; i < registers.size(); ++i)
        registers[i].setName(kRegisterNames[i]);
    for (size_t i = 0; i < securityChars.size(); ++i)
        securityChars[i].setName(
            zarn::translate(u"Security%1").arg(zarn::String::number(static_cast<long long>(i))).str());
    attachFixedMembers();
    padNameAndVersion();
}

// Makes a deep copy of the definition. The calibration with its connection and the address and
// breakpoint indexes are not taken from other: the indexes hold pointers to other's objects, and a
// connection belongs to the Zin that made it. userScalarRevision starts again at 1.
Zin::Zin(const Zin& other)
    : RefCountedGuardedObject(other), fromA2l(other.fromA2l), extraBlock(other.extraBlock),
      extraText1(other.extraText1), byteOrder(other.byteOrder), mapLinkedParameters(other.mapLinkedParameters),
      accessList1(other.accessList1), accessList2(other.accessList2),
      hasDataStream(other.hasDataStream), registers(other.registers), logBuffer(other.logBuffer),
      fixedStrings(other.fixedStrings), securityPresent(other.securityPresent),
      securityChars(other.securityChars), loggingSize(other.loggingSize), userScalarRevision(1),
      fileName(other.fileName), protocol(other.protocol), connectionProtocols(other.connectionProtocols),
      stringLists(other.stringLists), packages(other.packages), extraText2(other.extraText2), optionNamesEnabled(other.optionNamesEnabled),
      unsecurePages(other.unsecurePages), hasLogCodes(other.hasLogCodes), signatureBlock(other.signatureBlock),
      units(other.units), userUnits(other.userUnits), ecuName_(other.ecuName_), ecuVersion_(other.ecuVersion_), identity_(other.identity_)
{
    // Pointers to members let one loop copy these lists. A new item list has to be added here, or
    // copies will come out without its items.
    const std::pair<ZinItemList Zin::*, const ZinItemList Zin::*> lists[] = {
        {&Zin::options, &Zin::options},         {&Zin::parameters, &Zin::parameters},
        {&Zin::tables, &Zin::tables},           {&Zin::maps, &Zin::maps},
        {&Zin::regions, &Zin::regions},         {&Zin::userScalars, &Zin::userScalars},
        {&Zin::ecuStrings, &Zin::ecuStrings},   {&Zin::logMaps, &Zin::logMaps},
        {&Zin::enumerations, &Zin::enumerations}, {&Zin::parameterTables, &Zin::parameterTables},
        {&Zin::profiles, &Zin::profiles},       {&Zin::categories, &Zin::categories},
    };
    for (const auto& [to, from] : lists)
        (this->*to).copyFrom(other.*from, this);
    // The stream is owned through a unique pointer, so the copy needs an object of its own; none
    // is made when other has none.
    if (other.dataStream)
        dataStream = std::make_unique<DataStream>(*other.dataStream);
    // Must follow the creation of dataStream, so that the new stream also gets this Zin as its
    // definition.
    attachFixedMembers();
}

// Cuts the connection first, so a calibration that outlives this Zin does not call into freed
// memory when it is destroyed. The Zin's own signal is sent while its members still exist.
Zin::~Zin()
{
    if (calibration_ != nullptr)
        calibration_->destroyedSignal().disconnect(calibrationConnection_);
    destroyedSignal_->emit(this);
}

// Points the members that live directly in the Zin back to it. Both constructors call this, since
// these members do not come through the item lists.
void Zin::attachFixedMembers()
{
    for (EcuRegister& r : registers)
        r.setDefinition(this);
    logBuffer.setDefinition(this);
    for (const size_t i : {0, 1, 2, 3, 5, 4})
        fixedStrings[i].setDefinition(this);
    for (SecurityChar& c : securityChars)
        c.setDefinition(this);
    if (dataStream)
        dataStream->setDefinition(this);
}

// Keeps at most eight bytes, pads the result and passes the padded text to identity_. The order
// matters: taking the identity before padding would give it a name without the trailing spaces.
void Zin::setEcuName(const std::string& text8)
{
    // The cut is made on the bytes before conversion; Windows-1252 uses one byte per character, so
    // eight bytes become eight characters.
    ecuName_ = zarn::fromCodePage(text8.substr(0, 8), zarn::kCodePageWindows1252);
    padNameAndVersion();
    identity_.setName(zarn::toUtf8(ecuName_));
}

// Works like setEcuName, with a width of five characters.
void Zin::setEcuVersion(const std::string& text5)
{
    ecuVersion_ = zarn::fromCodePage(text5.substr(0, 5), zarn::kCodePageWindows1252);
    padNameAndVersion();
    identity_.setVersion(zarn::toUtf8(ecuVersion_));
}

namespace {

// Calls each table a table-driven axis of object takes its breakpoints from
// until one call says stop.
template <typename F>
bool eachBreakpointTable(MetaObject* object, F&& found)
{
    // A null object counts as having no axes, so callers can pass an absent data stream or list
    // entry directly.
    const uint32_t axes = object != nullptr ? object->axisCount(nullptr) : 0;
    for (uint32_t a = 0; a < axes; ++a) {
        MetaObject* axisItem = object->axisAt(a, nullptr);
        Axis* axis = axisItem != nullptr ? axisItem->asAxis() : nullptr;
        if (axis != nullptr && axis->isTableDriven())
            if (const Table* source = axis->breakpointTable(); source != nullptr && found(source))
                return true;
    }
    // False means that no call asked to stop, not that no breakpoint table was found.
    return false;
}

} // namespace

// Tells whether some axis takes its breakpoints from this table. Answers come from an index of
// source tables that grows with the lists. The last entry of each list stays out of the index and
// is examined afresh on each call, so changes to its axes are seen.
bool Zin::isBreakpointTable(const Table& table) const
{
    // Only these kinds have axes of their own; log maps show their base map's.
    const std::array<const ZinItemList*, 3> lists{&tables, &maps, &parameterTables};
    BreakpointIndex& index = breakpoints_;
    bool stale = !index.made;
    // The index can only grow, so it is thrown away when a list was cleared or is now shorter than
    // the part already indexed. Comparing clear counts also catches a list that was cleared and
    // refilled to the same length.
    for (size_t k = 0; k < lists.size(); ++k)
        stale = stale || index.clears[k] != lists[k]->clearCount() || index.indexed[k] > lists[k]->size();
    if (stale) {
        index.tables.clear();
        index.indexed.fill(0);
        for (size_t k = 0; k < lists.size(); ++k)
            index.clears[k] = lists[k]->clearCount();
        index.made = true;
    }
    // Continues where the previous call stopped. With four tables indexed[0] ends at 3 and the
    // fourth is left out; once a fifth is added, the next call indexes the fourth.
    for (size_t k = 0; k < lists.size(); ++k)
        for (size_t& i = index.indexed[k]; i + 1 < lists[k]->size(); ++i)
            eachBreakpointTable(lists[k]->at(int64_t(i)), [&index](const Table* source) {
                index.tables.insert(source);
                // Returning false keeps the walk going, so every breakpoint table of the item is
                // recorded rather than just the first.
                return false;
            });
    if (index.tables.count(&table) != 0)
        return true;
    const auto isThis = [&table](const Table* source) { return source == &table; };
    // The data stream is in none of the lists, so its axes are asked directly.
    if (eachBreakpointTable(dataStream.get(), isThis))
        return true;
    // Examines the last entry of each list, which the index leaves out; the size test skips empty
    // lists.
    for (size_t k = 0; k < lists.size(); ++k)
        if (lists[k]->size() > index.indexed[k] &&
            eachBreakpointTable(lists[k]->at(int64_t(lists[k]->size() - 1)), isThis))
            return true;
    return false;
}

// Brings the name to eight and the version to five characters with trailing spaces: "AB12" gets
// four. Longer texts are left alone, and a Zin with fromA2l set keeps both as they are.
void Zin::padNameAndVersion()
{
    if (fromA2l)
        return;
    if (ecuName_.size() < 8)
        ecuName_.append(8 - ecuName_.size(), u' ');
    if (ecuVersion_.size() < 5)
        ecuVersion_.append(5 - ecuVersion_.size(), u' ');
}

// The cast is unchecked, so T must be the type the list holds, as in the callers below that pair
// Table with tables and Map with maps.
template <typename T>
T* Zin::lookup(const ZinItemList& list, const zarn::String& name, LookupOptions options) const
{
    return static_cast<T*>(list.nameIndex().find(name, options.exactMatch, options.includeAliases));
}

Option* Zin::optionByName(const zarn::String& name, LookupOptions o) const { return lookup<Option>(options, name, o); }
Parameter* Zin::parameterByName(const zarn::String& name, LookupOptions o) const
{
    return lookup<Parameter>(parameters, name, o);
}
Table* Zin::tableByName(const zarn::String& name, LookupOptions o) const { return lookup<Table>(tables, name, o); }
Map* Zin::mapByName(const zarn::String& name, LookupOptions o) const { return lookup<Map>(maps, name, o); }
LogMap* Zin::logMapByName(const zarn::String& name, LookupOptions o) const { return lookup<LogMap>(logMaps, name, o); }
UserScalar* Zin::userScalarByName(const zarn::String& name, LookupOptions o) const
{
    return lookup<UserScalar>(userScalars, name, o);
}

// Marks the name index of the list that holds items of this kind, so a later lookup does not rely
// on old names. Kinds without a case leave the indexes as they are.
void Zin::markIndexStale(ZinItem& item)
{
    switch (item.kindCode()) {
    case 7:
        options.markIndexStale();
        break;
    case 8:
        parameters.markIndexStale();
        break;
    case 9:
        tables.markIndexStale();
        break;
    case 10:
        maps.markIndexStale();
        break;
    case 11:
        ecuStrings.markIndexStale();
        break;
    case 13:
        userScalars.markIndexStale();
        break;
    case 14:
        enumerations.markIndexStale();
        break;
    case 15:
        parameterTables.markIndexStale();
        break;
    case 16:
        profiles.markIndexStale();
        break;
    case 17:
        logMaps.markIndexStale();
        break;
    case 18:
        categories.markIndexStale();
        break;
    case 19:
        // This kind sits inside a log map, so the owner's cached state is reset as well as the log
        // map index; an item without an owner only affects the index.
        if (LogMap* map = item.owningLogMap())
            map->resetCachedState();
        logMaps.markIndexStale();
        break;
    default:
        break;
    }
}

// Gives null outside 0 to 5. The bound must agree with the length of securityChars.
SecurityChar* Zin::securityCharAt(int64_t i) const
{
    return i >= 0 && i < 6 ? const_cast<SecurityChar*>(&securityChars[static_cast<size_t>(i)]) : nullptr;
}

LogMapTarget* Zin::logMapTargetAt(int64_t i) const
{
    LogMap* map = logMapAt(i);
    return map != nullptr ? map->target() : nullptr;
}

// Searches in list order, so where regions overlap the first one that contains ref wins; null
// means that no region does.
Region* Zin::regionFor(const DataRef& ref) const
{
    for (size_t i = 0; i < regions.size(); ++i)
        if (Region* r = regionAt(int64_t(i)); r->contains(ref))
            return r;
    return nullptr;
}

int32_t Zin::regionIndexFor(const DataRef& ref) const
{
    Region* r = regionFor(ref);
    return r != nullptr ? r->listIndex() : -1;
}

// A reference outside every region also counts as special.
bool Zin::isSpecialRegion(const DataRef& ref) const
{
    Region* r = regionFor(ref);
    return r == nullptr || r->isSpecial();
}

bool Zin::isInUnsecurePage(uint32_t address) const
{
    // UINT32_MAX is never inside a page, whatever the list holds.
    if (address == UINT32_MAX)
        return false;
    return std::any_of(unsecurePages.begin(), unsecurePages.end(), [address](const UnsecurePage& page) {
        if (page.flag != 0 || page.size == 0 || page.start == -1)
            return false;
        // The 64-bit start keeps start + size - 1 from overflowing near the top of the range. A
        // page at 512 with size 256 covers 512 to 767.
        const int64_t start = page.start;
        return start <= int64_t(address) && int64_t(address) <= start + page.size - 1;
    });
}

// Returns the objects whose bytes overlap ref. The address index is built on the first call and
// reused while addressIndex_ is set, so a change to the objects' addresses shows only after it has
// been reset.
std::vector<EcuObject*> Zin::objectsAt(const DataRef& ref) const
{
    using Interval = ZinAddressIndex::Interval;
    if (!addressIndex_) {
        auto index = std::make_unique<ZinAddressIndex>();
        for (ZinObjectIterator it(this); it != ZinObjectIterator(); it.advance()) {
            EcuObject* object = it.current()->asEcuObject();
            if (object == nullptr)
                continue;
            const DataRef& data = object->dataRef();
            // Objects without an address or with size 0 cover no bytes and stay out of the index.
            if (!data.hasAddress() || data.size == 0)
                continue;
            const uint64_t key = ZinAddressIndex::key(data);
            // The range excludes its end, so an object at 0x100 with size 4 does not touch one
            // that starts at 0x104.
            index->map += std::make_pair(Interval::right_open(key, key + data.size), ObjectSet{object});
        }
        addressIndex_ = std::move(index);
    }
    std::vector<EcuObject*> result;
    if (!ref.hasAddress() || ref.size == 0)
        return result;
    const uint64_t key = ZinAddressIndex::key(ref);
    // An object can appear in several segments of the range, and the set keeps it once. The set is
    // ordered by pointer, so the result does not follow definition order.
    ObjectSet found;
    const auto range = addressIndex_->map.equal_range(Interval::right_open(key, key + ref.size));
    for (auto it = range.first; it != range.second; ++it)
        found.insert(it->second.begin(), it->second.end());
    result.assign(found.begin(), found.end());
    return result;
}

// The first element of a string list is its name and the rest are its values; empty lists are
// passed over. The pointer refers into stringLists, so adding a list can make it invalid.
const std::vector<zarn::String>* Zin::stringList(const zarn::String& name) const
{
    for (const auto& list : stringLists)
        if (!list.empty() && list.front() == name)
            return &list;
    return nullptr;
}

// Gives the first value, or an empty text when the list is absent or holds only its name.
zarn::String Zin::stringListText(const zarn::String& name) const
{
    const std::vector<zarn::String>* list = stringList(name);
    return list != nullptr && list->size() >= 2 ? (*list)[1] : zarn::String();
}

void Zin::setStringListText(const zarn::String& name, const zarn::String& text)
{
    for (auto& list : stringLists) {
        if (!list.empty() && list.front() == name) {
            // Leaves just the name and one value: further values are dropped, and a list that held
            // only its name gains the second place.
            list.resize(2);
            list[1] = text;
            return;
        }
    }
    stringLists.push_back({name, text});
}

void Zin::systemConstants(std::unordered_map<std::string, std::string>& out) const
{
    const std::vector<zarn::String>* list = systemConstantsList();
    if (list == nullptr)
        return;
    // Names and values alternate after the list's own name: {L, A, 1, B, 2} gives A=1 and B=2. A
    // last name without a value is ignored. emplace keeps an entry already in out, so the first
    // value for a name stays.
    for (size_t i = 1; i + 1 < list->size(); i += 2)
        out.emplace(zarn::toUtf8((*list)[i]), zarn::toUtf8((*list)[i + 1]));
}

// The mere presence of the list means yes. Only a value that reads clearly as false turns it off;
// one that cannot be read as a boolean still counts as true.
bool Zin::isCustomerZin() const
{
    const std::vector<zarn::String>* list = stringList(u"CUSTOMER_ZIN");
    if (list == nullptr)
        return false;
    if (list->size() < 2)
        return true;
    bool ok = false;
    const bool value = zarn::stringToBool((*list)[1], &ok);
    return ok ? value : true;
}

// Rebuilds unsecurePages and hasLogCodes from the string lists and options, so it has to run again
// after either changes.
void Zin::updateDerivedMembers()
{
    unsecurePages.clear();
    if (const std::vector<zarn::String>* list = stringList(u"UNSECURE_PAGES")) {
        for (size_t i = 1; i < list->size(); ++i) {
            // Unreadable or out-of-range entries are skipped. Page 2 becomes start 512 with size
            // 256; the highest page, 0x7FFFFF, starts at 0x7FFFFF00, which still fits in int32_t.
            long long page = 0;
            // Pages beyond the 32-bit address space cannot be unsecure.
            if (readInteger((*list)[i], page) && page >= 0 && page <= 0x7FFFFF)
                unsecurePages.push_back(UnsecurePage{static_cast<int32_t>(page * 256), 256, 0});
        }
    }
    hasLogCodes = false;
    // Stops at the first option whose folded display name begins with "log code "; the trailing
    // space keeps out names such as "log codes".
    for (size_t i = 0; i < options.size() && !hasLogCodes; ++i) {
        std::string shown = foldAscii(zarn::toUtf8(optionAt(int64_t(i))->displayName(nullptr)));
        hasLogCodes = shown.rfind("log code ", 0) == 0;
    }
}

Parameter* Zin::parameterAtDataRef(const DataRef& ref) const
{
    for (size_t i = 0; i < parameters.size(); ++i)
        if (Parameter* p = parameterAt(int64_t(i)); p->dataRef() == ref)
            return p;
    return nullptr;
}

// Attaches a calibration, or detaches the present one when given null. Passing the same one again
// keeps the connection but still refreshes attachedCalibration_ and hands the calibration to the
// regions, including those added since.
void Zin::setCalibration(ICalibration* calibration)
{
    attachedCalibration_ = nullptr;
    if (calibration != calibration_) {
        // The old connection must be cut while calibration_ still points to the old object;
        // afterwards there is no way to reach its signal.
        if (calibration_ != nullptr)
            calibration_->destroyedSignal().disconnect(calibrationConnection_);
        calibrationConnection_ = {};
        calibration_ = calibration;
        if (calibration_ != nullptr)
            calibrationConnection_ = calibration_->destroyedSignal().connect(this, &Zin::onCalibrationDestroyed);
    }
    if (calibration_ != nullptr)
        attachedCalibration_ = calibration_->asCalibration();
    for (size_t i = 0; i < regions.size(); ++i)
        regionAt(int64_t(i))->setCalibration(calibration);
}

// Called while the calibration is being destroyed, so its pointer is compared but not followed.
// The connection is dropped without a disconnect, since the signal goes with its owner.
void Zin::onCalibrationDestroyed(ICalibration* calibration)
{
    if (calibration != calibration_)
        return;
    calibration_ = nullptr;
    attachedCalibration_ = nullptr;
    calibrationConnection_ = {};
    for (size_t i = 0; i < regions.size(); ++i)
        regionAt(int64_t(i))->setCalibration(nullptr);
}

// Reads one element and decodes it. An empty value is returned when there is no calibration, the
// element has no address or the read fails.
ScalarValue Zin::readObjectValue(ICalibration* cal, EcuObject& object, const IndexVector& idx) const
{
    ICalibration* used = cal != nullptr ? cal : calibration_;
    if (used == nullptr)
        return {};
    const DataRef ref = object.elementRef(idx, used);
    if (!ref.hasAddress())
        return {};
    // Takes at most 8 bytes, even for a reference with a larger size.
    EcuRaw raw(0, std::min<uint32_t>(ref.size, 8));
    if (!used->readRaw(ref, raw, true))
        return {};
    return object.decodeRaw(raw);
}

// Works like the overload above but reports through state. When the reference has no address,
// state keeps what the caller put there, so set it before the call.
ScalarValue Zin::readObjectValue(ICalibration* cal, EcuObject& object, const IndexVector& idx,
                                 uint8_t& state) const
{
    ICalibration* used = cal != nullptr ? cal : calibration_;
    if (used == nullptr) {
        state = kReadStateNoCalibration;
        return {};
    }
    // An empty index means the object's own reference rather than that of an element.
    const DataRef ref = idx.count == 0 ? object.dataRef() : object.elementRef(idx, used);
    if (!ref.hasAddress())
        return {};
    EcuRaw raw(0, std::min<uint32_t>(ref.size, 8));
    if (!used->readItem(ref, raw, state))
        return {};
    return object.decodeRaw(raw);
}

// Encodes a value and writes it under the object's mask, after the calibration's callback has had
// its say. False means that nothing was passed on to the calibration or that the calibration's
// write reported failure.
bool Zin::writeObjectValue(ICalibration* cal, EcuObject& object, const ScalarValue& value, const IndexVector& idx,
                           uint8_t mode) const
{
    ICalibration* used = cal != nullptr ? cal : calibration_;
    if (used == nullptr)
        return false;
    ScalarValue written = value;
    // The callback sees the caller's value before encoding. The write is given up only when the
    // answer is both refused and handled; otherwise the answer's value is written in place of the
    // caller's.
    if (const auto& hook = used->callback()) {
        const ICalibration::HookResult answer = hook(value, object, idx);
        if (answer.refused && answer.handled)
            return false;
        written = answer.value;
    }
    const EcuRaw bytes = object.encodeRaw(written);
    const DataRef ref = object.elementRef(idx, used);
    // An element that is not there takes no write.
    if (!ref.hasAddress())
        return false;
    return used->writeMasked(ref, bytes, object.writeMask(), mode);
}

// Replaces the provider and its context together. The context is passed back unchanged on each
// request, and a null provider turns requests off.
void setZinProvider(ZinProvider provider, void* context)
{
    gProvider = provider;
    gProviderContext = context;
}

zarn::RefCountedGuardedPtr<Zin> requestZinForIdentity(const EcuIdentity& identity)
{
    if (gProvider == nullptr)
        return {};
    return gProvider(identity, gProviderContext);
}

} // namespace zarncom

namespace zarncom {

namespace {

// The decimal integer of a whole text; 0 when it is not one or does not fit.
int32_t decimalOf(const zarn::String& text)
{
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    // A sign without digits is not a number.
    if (i == text.size())
        return 0;
    int64_t value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return 0;
        value = value * 10 + (text[i] - u'0');
        // Checking after each digit keeps value far below the 64-bit limit. The bound is one above
        // INT32_MAX so that "-2147483648" gets through; the test at the end turns "2147483648"
        // into 0.
        if (value > int64_t(INT32_MAX) + 1)
            return 0;
    }
    value = negative ? -value : value;
    return value < INT32_MIN || value > INT32_MAX ? 0 : static_cast<int32_t>(value);
}

zarn::String decimalText(int32_t value)
{
    const std::string digits = std::to_string(value);
    return zarn::String(digits.begin(), digits.end());
}

} // namespace

// Reads or writes a connection in the layout of the archive's version. Older archives hold one
// string list made of name, number and parameters in that order, so both directions below must
// keep the same positions.
void ConnectionRecord::serialize(ZinArchive& archive)
{
    if (archive.version() >= kZinV324) {
        archive.serializeString(name);
        archive.serialize32(&number);
        archive.serializeStringList(parameters);
        protocol.serialize(archive);
        return;
    }
    std::vector<zarn::String> texts;
    if (!archive.isReading()) {
        texts.push_back(name);
        texts.push_back(decimalText(number));
        texts.insert(texts.end(), parameters.begin(), parameters.end());
        // The older layout has no place for a protocol, so the loss is announced and the rest is
        // still written.
        if (protocol.index() != -1)
            archive.warn(zarn::translate(u"Connection protocols cannot be stored in zin files before version 3.24"));
        archive.serializeStringList(texts);
        return;
    }
    archive.serializeStringList(texts);
    // Missing entries fall back to an empty name and 0: {"X", "2", "a"} gives name X, number 2 and
    // one parameter, while {"X"} gives number 0 and no parameters.
    name = texts.empty() ? zarn::String() : texts[0];
    number = texts.size() > 1 ? decimalOf(texts[1]) : 0;
    parameters.assign(texts.size() > 2 ? texts.begin() + 2 : texts.end(), texts.end());
    // Overwrites whatever protocol the record held before, since the older layout says nothing
    // about it.
    protocol = IProtocolInvalid::instance();
}

} // namespace zarncom
