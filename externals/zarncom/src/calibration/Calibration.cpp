/*
 * Holds the editable contents of a calibration: byte images with per-byte states for regions that
 * carry data, and sparse 4 KiB pages for addresses outside them. Reads and writes look up the
 * region by start address first and fall back to the pages. A write that changes something is
 * queued, and flush() emits the queue at once or when the outermost update ends. Log map cells,
 * texts and settings are kept beside the bytes and send their own signals. The runtime parts are
 * built last in both constructors, once ranges, images and log maps exist, and may add region
 * changes during a flush.
 */
#include "zarncom/calibration/Calibration.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "zarn/crypto/Digest.h"
#include "zarncom/calibration/CalibrationAspect.h"
#include "zarncom/definition/Zin.h"
#include "zarncom/objects/ObjectKinds.h"

namespace zarncom {

namespace {

// A fill value meaning "leave the states as they are", so it is not itself written as a fill. In
// page memory kUnset is still cleared from the bytes that were written.
constexpr uint8_t kKeepStates = 31;
// A region byte or log map cell with this bit refuses writes; page memory does not test it.
constexpr uint8_t kLocked = 0x80;
constexpr uint8_t kUnset = 0x40;
// Mask for states stored in a region: it drops bit 0x20, so a fill of 0x25 is stored as 0x05. Page
// memory stores states unmasked.
constexpr uint8_t kStateWritten = 0xDF;

// Shared by all calibrations. When it is null, a calibration runs without parts and fills its
// constants itself.
Calibration::FunctionsBuilder gFunctionsBuilder = &makeCalibrationParts;

// Packs the address extension above bit 47, so equal addresses in different extensions land on
// different pages. Extension 1, address 0x2000 and offset 3 give 0x0001000000002003. The sum is
// made in 64 bits and does not wrap at 32.
uint64_t fullAddress(const DataRef& ref, uint32_t offset = 0)
{
    return (uint64_t(ref.addressExtension) << 48) | (uint64_t(ref.address) + offset);
}

} // namespace

// The string is built on the first call, so static objects constructed elsewhere can already use
// it.
const zarn::String& calibrationEditorName()
{
    static const zarn::String name = u"Vantic Studio";
    return name;
}

const zarn::String& calibrationEditorVersion()
{
    static const zarn::String version = u"1.0.0";
    return version;
}

const zarn::String& calibrationVendor()
{
    static const zarn::String vendor = u"ZARN";
    return vendor;
}

// Affects calibrations that have no parts yet; existing parts are kept, because rebuildFunctions()
// asks the builder only when parts_ is empty.
void Calibration::setFunctionsBuilder(FunctionsBuilder builder) noexcept { gFunctionsBuilder = builder; }

// The order matters: ranges and images must stand before the log maps are sized, since their axis
// and element counts are asked with this calibration as argument. Without a definition there are
// no regions, and all addresses go to page memory.
Calibration::Calibration(const zarn::RefCountedGuardedPtr<Zin>& definition)
    : definition_(definition), editorName_(calibrationEditorName()), editorVersion_(calibrationEditorVersion()),
      vendor_(calibrationVendor())
{
    rebuildRegionRanges();
    if (Zin* zin = definition_.get()) {
        sizeImages();
        for (size_t i = 0; i < zin->logMaps.size(); ++i)
            ensureLogMapData(*zin->logMapAt(int64_t(i)));
        buildUserScalarStates();
    }
    rebuildFunctions();
}

// The copy holds a copy of the definition and every piece of content; a
// clone that lost its log maps, names or settings would save less than the
// calibration it came from.
Calibration::Calibration(const Calibration& other)
    : ICalibration(other), zarn::ISettings(other), images_(other.images_), baseline_(other.baseline_),
      states_(other.states_), notes_(other.notes_), outputNames_(other.outputNames_),
      fileName_(other.fileName_), userScalarsText_(other.userScalarsText_), editorName_(other.editorName_),
      editorVersion_(other.editorVersion_), vendor_(other.vendor_), templateText_(other.templateText_),
      settings_(other.settings_), extensionSources_(other.extensionSources_)
{
    // The copy gets its own definition object, so pointers into the source's definition, such as
    // the keys of logMapData_, cannot be carried over and are mapped again below.
    if (Zin* source = other.definition_.get())
        definition_ = zarn::RefCountedGuardedPtr<Zin>(new Zin(*source));
    // Pages are held by unique_ptr, so they are duplicated one by one; the two calibrations share
    // no memory bytes.
    for (const auto& [page, content] : other.memoryImage_)
        memoryImage_[page] = std::make_unique<Page>(*content);
    for (const std::unique_ptr<LogMap>& map : other.foreignLogMaps_) {
        foreignLogMaps_.push_back(std::make_unique<LogMap>(*map));
        foreignLogMaps_.back()->setDefinition(definition_.get());
        if (const LogMapData* data = other.logMapData(*map))
            logMapData_[foreignLogMaps_.back().get()] = *data;
    }
    rebuildRegionRanges();
    if (Zin* zin = definition_.get()) {
        // The images were already copied, and resizing to the same region sizes leaves their bytes
        // alone.
        sizeImages();
        // Log maps by name: the copy's definition holds its own objects.
        for (const auto& [map, data] : other.logMapData_) {
            if (other.definition_.get() == nullptr || map->definition() != other.definition_.get())
                continue;
            if (LogMap* mine = zin->logMapByName(const_cast<LogMap*>(map)->storedName(), {true, false}))
                logMapData_[mine] = data;
        }
        // Gives empty data to maps that found no partner by name, and brings copied data to the
        // current cell count.
        for (size_t i = 0; i < zin->logMaps.size(); ++i)
            ensureLogMapData(*zin->logMapAt(int64_t(i)));
        zin->setCalibration(this);
        buildUserScalarStates();
        // States are matched by position, so they are taken over only when both definitions have
        // the same number of user scalars.
        if (other.userScalarStates_.size() == userScalarStates_.size())
            userScalarStates_ = other.userScalarStates_;
    }
    rebuildFunctions();
}

Calibration::~Calibration()
{
    // The runtime functions enable again what they disabled, while the
    // definition is still here.
    parts_.reset();
    // The aspect can outlive the calibration, so its back pointer is cleared here.
    if (aspect_ != nullptr)
        aspect_->calibration_ = nullptr;
    // The definition may by now point to a different calibration, whose link must stay.
    if (Zin* zin = definition_.get(); zin != nullptr && zin->calibration() == this)
        zin->setCalibration(nullptr);
}

Calibration* Calibration::clone() const { return new Calibration(*this); }

// False for index -1 and for a region declared without data, whose image is empty. Callers then
// use page memory, and can index images_ and states_ without further checks when it is true.
bool Calibration::regionHoldsData(int32_t index) const
{
    return index >= 0 && size_t(index) < images_.size() && !images_[size_t(index)].empty();
}

// Makes image, baseline and states run parallel to the definition's regions, with equal lengths
// per region. Existing bytes survive and added ones are zero. Regions without data get length 0,
// but keep their slot so that indexes still match. The definition must not be null.
void Calibration::sizeImages()
{
    Zin* zin = definition_.get();
    const size_t count = zin->regions.size();
    images_.resize(count);
    baseline_.resize(count);
    states_.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const Region& region = *zin->regionAt(int64_t(i));
        const size_t size = region.hasData != 0 ? region.imageSize : 0;
        images_[i].resize(size);
        baseline_[i].resize(size);
        states_[i].resize(size);
    }
}

// One range per region, including those without data, so an index found here is valid for images_
// and states_ as well. Must run again when the regions of the definition change.
void Calibration::rebuildRegionRanges()
{
    regionRanges_.clear();
    Zin* zin = definition_.get();
    if (zin == nullptr)
        return;
    for (size_t i = 0; i < zin->regions.size(); ++i) {
        const Region& region = *zin->regionAt(int64_t(i));
        regionRanges_.push_back(DataRef(region.start.address, region.imageSize, region.start.addressExtension));
    }
}

// Resets all user scalar states to their default and needs a definition.
void Calibration::buildUserScalarStates()
{
    userScalarStates_.assign(definition_->userScalars.size(), UserScalarState{});
}

// Extensions never overlap: a reference is in a region only in its own address space.
int32_t Calibration::regionIndexOf(const DataRef& ref) const
{
    // Only the start of the reference is tested, and the end of a range is exclusive: a range of
    // 0x100 bytes at 0x1000 takes 0x10FF but not 0x1100. A reference that starts inside and runs
    // past the end still matches, so callers clip it themselves.
    for (size_t i = 0; i < regionRanges_.size(); ++i) {
        const DataRef& range = regionRanges_[i];
        if (range.addressExtension == ref.addressExtension && ref.address >= range.address &&
            uint64_t(ref.address) < range.end())
            return int32_t(i);
    }
    return -1;
}

// Decides whether an address without region data may use page memory: anything goes without a
// definition, otherwise only what the definition calls a special region.
bool Calibration::memoryAllowed(const DataRef& ref) const
{
    const Zin* zin = definition_.get();
    return zin == nullptr || zin->isSpecialRegion(ref);
}

// Creates the page on first access, even for a read, which is why the functions that read memory
// are not const. The reference stays valid as the map grows, because the page is a separate
// allocation.
Calibration::Page& Calibration::page(uint64_t number)
{
    std::unique_ptr<Page>& slot = memoryImage_[number];
    if (!slot)
        slot = std::make_unique<Page>();
    return *slot;
}

void Calibration::readMemory(const DataRef& ref, uint8_t* bytes, uint8_t* states)
{
    for (uint32_t i = 0; i < ref.size; ++i) {
        const uint64_t at = fullAddress(ref, i);
        // The page number is the address without its low 12 bits, so 0x12345 is byte 0x345 of page
        // 0x12. It is looked up per byte because a reference may cross a page boundary.
        Page& p = page(at >> 12);
        bytes[i] = p.bytes[at & 0xFFF];
        if (states != nullptr)
            states[i] = p.states[at & 0xFFF];
    }
}

// Assembles the value with the lowest address in the low byte: bytes 34 12 give 0x1234. Bytes past
// the image end stay zero. inRegion is also false for a region that exists but holds no data.
EcuRaw Calibration::readRegionRaw(const DataRef& ref, bool* inRegion) const
{
    const int32_t index = regionIndexOf(ref);
    EcuRaw raw(0, ref.size);
    if (!regionHoldsData(index)) {
        if (inRegion != nullptr)
            *inRegion = false;
        return raw;
    }
    if (inRegion != nullptr)
        *inRegion = true;
    const std::vector<uint8_t>& image = images_[size_t(index)];
    const size_t offset = ref.address - regionRanges_[size_t(index)].address;
    for (uint32_t i = 0; i < ref.size && offset + i < image.size(); ++i)
        raw.bits |= uint64_t(image[offset + i]) << (8 * i);
    return raw;
}

// With notify the read goes through readItem() and reaches the listeners. Without it the read is
// silent, and an address that is neither in region data nor allowed memory gives zero; the result
// is true in either case. References may cover at most 8 bytes.
bool Calibration::readRaw(const DataRef& ref, EcuRaw& out, bool notify)
{
    if (notify) {
        uint8_t state = 0;
        return readItem(ref, out, state);
    }
    bool inRegion = false;
    out = readRegionRaw(ref, &inRegion);
    if (!inRegion && memoryAllowed(ref)) {
        uint8_t bytes[8] = {};
        readMemory(ref, bytes, nullptr);
        uint64_t bits = 0;
        for (uint32_t i = 0; i < ref.size; ++i)
            bits |= uint64_t(bytes[i]) << (8 * i);
        out = EcuRaw(bits, ref.size);
    }
    return true;
}

bool Calibration::readItem(const DataRef& ref, EcuRaw& out, uint8_t& state)
{
    const int32_t index = regionIndexOf(ref);
    // Listeners hear of the read before it happens, and the flag is true even for a region without
    // data. onRead must not add or remove listeners, because the loop runs over the live list.
    for (ICalibrationReadListener* listener : readListeners_)
        listener->onRead(ref, index != -1);
    if (regionHoldsData(index)) {
        out = readRegionRaw(ref);
        const size_t offset = ref.address - regionRanges_[size_t(index)].address;
        // A region item reports the state of its first byte only; the memory path below reports
        // kUnset if one of its bytes has it, otherwise 0.
        state = offset < states_[size_t(index)].size() ? states_[size_t(index)][offset] : 0;
        return true;
    }
    EcuRaw raw(0, ref.size);
    uint8_t bytes[8] = {};
    uint8_t states[8] = {};
    readMemory(ref, bytes, states);
    state = 0;
    for (uint32_t i = 0; i < ref.size; ++i) {
        raw.bits |= uint64_t(bytes[i]) << (8 * i);
        if ((states[i] & kUnset) != 0)
            state = kUnset;
    }
    out = raw;
    return true;
}

bool Calibration::readBytes(const DataRef& ref, uint8_t* bytes, uint8_t* states)
{
    const int32_t index = regionIndexOf(ref);
    if (regionHoldsData(index)) {
        const std::vector<uint8_t>& image = images_[size_t(index)];
        const size_t offset = ref.address - regionRanges_[size_t(index)].address;
        // The range and the image have the same length, so the offset lies inside the image and
        // the subtraction cannot wrap. When the reference runs past the end, the rest of the
        // caller's buffers is left untouched and the result is still true.
        const size_t count = std::min<size_t>(ref.size, image.size() - offset);
        std::memcpy(bytes, image.data() + offset, count);
        if (states != nullptr)
            std::memcpy(states, states_[size_t(index)].data() + offset, count);
        return true;
    }
    if (!memoryAllowed(ref))
        return false;
    readMemory(ref, bytes, states);
    return true;
}

bool Calibration::writeMasked(const DataRef& ref, const EcuRaw& value, const EcuRaw& mask, uint8_t fill)
{
    EcuRaw merged = value;
    // An empty mask means a plain write. Otherwise bits outside the mask keep their current value:
    // mask 0x0F, value 0x05 and current 0xA3 give 0xA5. Fetching the current value also informs
    // the read listeners.
    if (mask.byteCount != 0) {
        EcuRaw current;
        uint8_t state = 0;
        readItem(ref, current, state);
        merged = EcuRaw((mask.bits & value.bits) | (~mask.bits & current.bits), value.byteCount);
    }
    uint8_t bytes[8];
    for (unsigned i = 0; i < 8; ++i)
        bytes[i] = static_cast<uint8_t>(merged.bits >> (8 * i));
    // The number of bytes written comes from the value, not from the reference.
    return writeBytes(DataRef(ref.address, merged.byteCount, ref.addressExtension), bytes, fill);
}

bool Calibration::writeBytes(const DataRef& ref, const uint8_t* bytes, uint8_t fill)
{
    const int32_t index = regionIndexOf(ref);
    if (!regionHoldsData(index))
        return memoryAllowed(ref) && writeMemory(ref, bytes, nullptr, fill);
    return writeRegion(index, ref, bytes, nullptr, fill);
}

// Writes one state per byte. In a region, a state equal to kKeepStates leaves that byte's state
// alone; page memory stores the states as given.
bool Calibration::writeBytesWithStates(const DataRef& ref, const uint8_t* bytes, const uint8_t* states)
{
    const int32_t index = regionIndexOf(ref);
    if (!regionHoldsData(index))
        return memoryAllowed(ref) && writeMemory(ref, bytes, states, kKeepStates);
    return writeRegion(index, ref, bytes, states, kKeepStates);
}

// Compares before storing, so that writing identical content neither drops the digest nor sends a
// signal. The index must belong to a region that holds data.
bool Calibration::writeRegion(int32_t index, const DataRef& ref, const uint8_t* bytes, const uint8_t* states,
                              uint8_t fill)
{
    if (ref.size == 0)
        return true;
    std::vector<uint8_t>& image = images_[size_t(index)];
    std::vector<uint8_t>& state = states_[size_t(index)];
    const size_t offset = ref.address - regionRanges_[size_t(index)].address;
    bool changed = false;
    size_t i = 0;
    for (; i < ref.size && offset + i < image.size(); ++i) {
        const uint8_t byteFill = states != nullptr ? states[i] : fill;
        uint8_t& s = state[offset + i];
        // A locked byte is passed over without error: it counts as handled in the result, and its
        // neighbours are still written.
        if ((s & kLocked) != 0)
            continue;
        if (image[offset + i] != bytes[i]) {
            image[offset + i] = bytes[i];
            changed = true;
        }
        if (byteFill != kKeepStates && byteFill != s) {
            s = byteFill & kStateWritten;
            changed = true;
        }
    }
    if (changed) {
        digestCache_.clear();
        // The whole reference is reported, even if only some of its bytes changed.
        markChanged(ref);
    }
    // A write the image end cut short did not do what was asked.
    return i == ref.size;
}

bool Calibration::writeMemory(const DataRef& ref, const uint8_t* bytes, const uint8_t* states, uint8_t fill)
{
    bool changed = false;
    for (uint32_t i = 0; i < ref.size; ++i) {
        const uint64_t at = fullAddress(ref, i);
        Page& p = page(at >> 12);
        uint8_t& byte = p.bytes[at & 0xFFF];
        uint8_t& state = p.states[at & 0xFFF];
        // Only byte values count as a change here; a write that alters nothing but states sends no
        // signal.
        changed = changed || byte != bytes[i];
        byte = bytes[i];
        if (states != nullptr)
            state = states[i];
        else if (fill != kKeepStates)
            state = fill;
        else
            state &= static_cast<uint8_t>(~kUnset);
    }
    if (changed)
        markChanged(ref);
    return true;
}

// Sorts the change by the definition's region lookup, not by where the bytes are stored, so a
// write to a region without data, kept in page memory, is still a region change.
void Calibration::markChanged(const DataRef& ref)
{
    const Zin* zin = definition_.get();
    if (zin != nullptr && zin->regionIndexFor(ref) != -1)
        pendingRegionChanges_.push_back(ref);
    else
        pendingMemoryChanges_.push_back(ref);
    if (updateDepth_ == 0)
        flush();
}

void Calibration::endUpdate()
{
    // Updates nest: with depth 2 the first call only lowers it to 1, and the second reaches 0 and
    // flushes. A surplus call does nothing.
    if (updateDepth_ > 0 && --updateDepth_ == 0)
        flush();
}

void Calibration::flush()
{
    if (!pendingRegionChanges_.empty()) {
        std::vector<ChangeDetail> changes;
        // The queue is emptied before the signals go out, so a write made by a listener starts a
        // new queue instead of altering the list being emitted.
        changes.swap(pendingRegionChanges_);
        // Only region changes raise the revision; memory changes are announced without it.
        ++revision_;
        regionDataChanged.emit(changes);
        anyDataChanged.emit(changes);
    }
    if (!pendingMemoryChanges_.empty()) {
        std::vector<ChangeDetail> changes;
        changes.swap(pendingMemoryChanges_);
        memoryDataChanged.emit(changes);
        anyDataChanged.emit(changes);
    }
    // Objects the runtime functions switched are changes of their own.
    if (parts_ && parts_->update(pendingRegionChanges_) && !pendingRegionChanges_.empty())
        flush();
}

// Flushes at once, even while an update is open, and so also sends whatever was already pending.
void Calibration::notifyAllRegionsChanged()
{
    for (const DataRef& range : regionRanges_)
        if (range.size != 0)
            pendingRegionChanges_.push_back(range);
    flush();
}

// Overwrites the states of locked bytes and cells too, so it can both set and lift kLocked. It
// bypasses the pending queues and signals immediately.
void Calibration::fillStates(uint8_t fill)
{
    for (std::vector<uint8_t>& state : states_)
        std::fill(state.begin(), state.end(), fill);
    ++revision_;
    digestCache_.clear();
    regionDataChanged.emit(regionRanges_);
    anyDataChanged.emit(regionRanges_);
    for (auto& [map, data] : logMapData_) {
        std::fill(data.cellStates.begin(), data.cellStates.end(), fill);
        // Row and column -1 stand for the whole map.
        logMapChanged.emit(map, -1, -1);
    }
}

// Log maps.

const Calibration::LogMapData* Calibration::logMapData(const LogMap& map) const
{
    const auto found = logMapData_.find(&map);
    return found != logMapData_.end() ? &found->second : nullptr;
}

namespace {

// A map with neither a target nor a base map object has no cells, and its element count is not
// asked.
uint32_t cellsOf(LogMap& map, ICalibration* cal)
{
    return map.target() != nullptr || map.baseMapObject() != nullptr ? map.elementCount(cal) : 0;
}

// A map with one axis counts as a single row, and one without axes has size 0 by 0, so that
// cellOf() rejects all its cells.
void axisSizes(LogMap& map, ICalibration* cal, uint32_t& columns, uint32_t& rows)
{
    columns = 0;
    rows = 0;
    const uint32_t axes = map.axisCount(cal);
    if (axes == 0)
        return;
    MetaObject* x = map.axisAt(0, cal);
    MetaObject* y = axes > 1 ? map.axisAt(1, cal) : nullptr;
    columns = x != nullptr ? x->elementCount(cal) : 0;
    rows = y != nullptr ? y->elementCount(cal) : 1;
}

// Keeps the four arrays in step: two floats, valueSize bytes, one mod entry and one state per
// cell. Entries keep their flat index, so they move to another row and column if the column count
// changes.
void resize(Calibration::LogMapData& data, size_t cells)
{
    data.cells.resize(cells * 2);
    data.targetValues.resize(cells * data.valueSize);
    data.modMap.resize(cells);
    data.cellStates.resize(cells);
}

} // namespace

// Returns the map's data, resized to its current cell count, or creates it. New data starts from a
// matching foreign log map if the shapes agree, and otherwise from empty cells.
Calibration::LogMapData& Calibration::ensureLogMapData(const LogMap& constMap)
{
    LogMap& map = const_cast<LogMap&>(constMap);
    auto found = logMapData_.find(&map);
    const uint32_t cells = cellsOf(map, this);
    if (found != logMapData_.end()) {
        resize(found->second, cells);
        return found->second;
    }
    // A foreign log map of the same name carried this map's data in the file.
    LogMap* candidate = nullptr;
    for (const std::unique_ptr<LogMap>& foreign : foreignLogMaps_)
        if (foreign->kindName() == map.kindName() && foreign->storedName() == map.storedName()) {
            candidate = foreign.get();
            break;
        }
    // With no match in kind and name, the map's name and aliases are tried. The first foreign map
    // with equal settings wins; without one, the last name match is used.
    if (candidate == nullptr) {
        LogMap* byName = nullptr;
        for (const std::unique_ptr<LogMap>& foreign : foreignLogMaps_) {
            const std::vector<zarn::String>& aliases = map.aliases();
            if (foreign->storedName() != map.storedName() &&
                std::find(aliases.begin(), aliases.end(), foreign->storedName()) == aliases.end())
                continue;
            if (foreign->settingsEqual(map)) {
                byName = foreign.get();
                break;
            }
            byName = foreign.get();
        }
        candidate = byName;
    }
    LogMapData data;
    if (LogMapTarget* target = map.target()) {
        data.typeCode = target->rawType(this);
        // The low four bits of the type code are the value size in bytes. Sizes below 2 are
        // widened to type 0x82, so a target of type 0x81 gets two bytes per cell.
        data.valueSize = data.typeCode & 0x0F;
        if (data.valueSize < 2) {
            data.typeCode = 0x82;
            data.valueSize = 2;
        }
    }
    resize(data, cells);
    if (candidate != nullptr) {
        const auto other = logMapData_.find(candidate);
        uint32_t c1 = 0, r1 = 0, c2 = 0, r2 = 0;
        axisSizes(map, this, c1, r1);
        axisSizes(*candidate, this, c2, r2);
        // Cells are taken over only when axis count, columns, rows and cell count all agree, since
        // a flat index would otherwise mean a different cell.
        if (other != logMapData_.end() && map.axisCount(this) == candidate->axisCount(this) && c1 == c2 && r1 == r2 &&
            other->second.cellCount() == data.cellCount()) {
            // This also replaces the type code and value size chosen above, because the copied
            // target bytes are laid out for the foreign map's type.
            data = other->second;
            // With equal settings the data now belongs to this map and the foreign entry is
            // dropped; with different settings both keep a copy.
            if (candidate->settingsEqual(map))
                logMapData_.erase(other);
        }
    }
    return logMapData_[&map] = std::move(data);
}

// The common bounds check of the cell accessors. It yields null without a target or outside the
// axes, and leaves index unset unless the bounds fit. Cells run row by row: with 8 columns, row 2
// and column 3 give index 19.
Calibration::LogMapData* Calibration::cellOf(LogMap& map, uint32_t row, uint32_t column, size_t& index)
{
    LogMapData& data = ensureLogMapData(map);
    uint32_t columns = 0;
    uint32_t rows = 0;
    axisSizes(map, this, columns, rows);
    if (map.target() == nullptr || row >= rows || column >= columns)
        return nullptr;
    index = size_t(column) + size_t(row) * columns;
    return index < data.cellCount() ? &data : nullptr;
}

bool Calibration::logMapCell(LogMap& map, uint32_t row, uint32_t column, float& x, float& y, uint8_t* state)
{
    size_t i = 0;
    LogMapData* data = cellOf(map, row, column, i);
    if (data == nullptr)
        return false;
    // The x and y of a cell lie side by side, so cell 19 uses floats 38 and 39.
    x = data->cells[2 * i];
    y = data->cells[2 * i + 1];
    if (state != nullptr)
        *state = data->cellStates[i];
    return true;
}

bool Calibration::logMapTargetValue(LogMap& map, uint32_t row, uint32_t column, ScalarValue& value)
{
    size_t i = 0;
    LogMapData* data = cellOf(map, row, column, i);
    if (data == nullptr)
        return false;
    uint64_t bits = 0;
    const uint32_t size = data->valueSize;
    // Target bytes are stored low byte first. For other value sizes the payload stays zero, but
    // the call still succeeds.
    if (size == 1 || size == 2 || size == 3 || size == 4 || size == 8)
        for (uint32_t b = 0; b < size; ++b)
            bits |= uint64_t(data->targetValues[i * size + b]) << (8 * b);
    value = ScalarValue(bits, data->typeCode);
    return true;
}

bool Calibration::logMapModEntry(LogMap& map, uint32_t row, uint32_t column, int32_t& value)
{
    size_t i = 0;
    LogMapData* data = cellOf(map, row, column, i);
    if (data == nullptr)
        return false;
    value = data->modMap[i];
    return true;
}

bool Calibration::setLogMapCell(LogMap& map, uint32_t row, uint32_t column, float x, float y, uint8_t state)
{
    size_t i = 0;
    LogMapData* data = cellOf(map, row, column, i);
    if (data == nullptr || (data->cellStates[i] & kLocked) != 0)
        return false;
    const bool changed = data->cells[2 * i] != x || (state != kKeepStates && data->cellStates[i] != state);
    data->cells[2 * i] = x;
    data->cells[2 * i + 1] = y;
    if (state != kKeepStates)
        data->cellStates[i] = state;
    if (changed)
        logMapChanged.emit(&map, int(row), int(column));
    return true;
}

bool Calibration::setLogMapTargetValue(LogMap& map, uint32_t row, uint32_t column, const ScalarValue& value)
{
    size_t i = 0;
    LogMapData* data = cellOf(map, row, column, i);
    if (data == nullptr)
        return false;
    ScalarValue typed = value;
    // Stored bytes must match the map's type code, so the value is converted before its payload is
    // split up.
    typed.convertTo(data->typeCode);
    const uint64_t bits = typed.payload();
    for (uint32_t b = 0; b < data->valueSize; ++b)
        data->targetValues[i * data->valueSize + b] = static_cast<uint8_t>(bits >> (8 * b));
    logMapChanged.emit(&map, int(row), int(column));
    return true;
}

bool Calibration::setLogMapModEntry(LogMap& map, uint32_t row, uint32_t column, int32_t value)
{
    size_t i = 0;
    LogMapData* data = cellOf(map, row, column, i);
    if (data == nullptr)
        return false;
    data->modMap[i] = value;
    logMapChanged.emit(&map, int(row), int(column));
    return true;
}

// Texts.

void Calibration::notifyTextChanged()
{
    ++revision_;
    const std::vector<ChangeDetail> none;
    regionDataChanged.emit(none);
    anyDataChanged.emit(none);
}

// Notes count as a property: the revision stays as it is and no data signal is sent.
bool Calibration::setNotes(const zarn::String& notes)
{
    if (notes != notes_) {
        notes_ = notes;
        propertiesChanged.emit(this);
    }
    return true;
}

void Calibration::setUserScalarsText(const zarn::String& text)
{
    if (text == userScalarsText_)
        return;
    userScalarsText_ = text;
    notifyTextChanged();
}

zarncom::StringPair Calibration::outputNamePair(int index) const
{
    return zarncom::StringPair{outputNames_.keyAt(index), outputNames_.valueAt(index)};
}

void Calibration::setOutputName(const zarn::String& key, const zarn::String& value)
{
    // Storing a pair that is already present is not a change and sends no signal.
    for (size_t i = 0; i < outputNames_.count(); ++i)
        if (outputNames_.keyAt(std::ptrdiff_t(i)) == key && outputNames_.valueAt(std::ptrdiff_t(i)) == value)
            return;
    outputNames_.setValue(key, value);
    notifyTextChanged();
}

void Calibration::removeOutputName(const zarn::String& key)
{
    const size_t before = outputNames_.count();
    outputNames_.remove(key);
    if (outputNames_.count() != before)
        notifyTextChanged();
}

void Calibration::clearOutputNames()
{
    if (outputNames_.count() == 0)
        return;
    outputNames_.clear();
    notifyTextChanged();
}

// A listener is entered once however often it is added. The list holds plain pointers, so a
// listener must be removed before it is destroyed.
void Calibration::addReadListener(ICalibrationReadListener* listener)
{
    if (std::find(readListeners_.begin(), readListeners_.end(), listener) == readListeners_.end())
        readListeners_.push_back(listener);
}

void Calibration::removeReadListener(ICalibrationReadListener* listener)
{
    readListeners_.erase(std::remove(readListeners_.begin(), readListeners_.end(), listener), readListeners_.end());
}

// Settings.

bool Calibration::setValueForKey(const zarn::String& key, const zarn::Variant& value)
{
    const auto found = settings_.find(key);
    if (found != settings_.end() && found->second == value)
        return false;
    // An empty value removes the key instead of being stored. The result is false only when the
    // stored value already equals the new one.
    if (value.isEmpty())
        settings_.erase(key);
    else
        settings_[key] = value;
    if (key == u"SYSTEM_CONSTANTS")
        rebuildConstants();
    propertiesChanged.emit(this);
    return true;
}

zarn::Variant Calibration::valueForKey(const zarn::String& key, const zarn::Variant& fallback) const
{
    const auto found = settings_.find(key);
    return found != settings_.end() ? found->second : fallback;
}

// Unlike setValueForKey() this emits no propertiesChanged.
void Calibration::clearValueForKey(const zarn::String& key)
{
    settings_.erase(key);
    if (key == u"SYSTEM_CONSTANTS")
        rebuildConstants();
}

void Calibration::rebuildConstants()
{
    constants_.clear();
    if (const Zin* zin = definition_.get())
        if (const std::vector<zarn::String>* list = zin->systemConstantsList())
            for (size_t i = 1; i + 1 < list->size(); i += 2)
                constants_[zarn::toUtf8((*list)[i])] = zarn::toUtf8((*list)[i + 1]);
    // The parts add theirs after the list has been read, because the map was cleared above.
    if (parts_)
        parts_->addConstants(constants_);
}

const std::string* Calibration::findConstant(const std::string& name) const
{
    const auto found = constants_.find(name);
    return found != constants_.end() ? &found->second : nullptr;
}

void Calibration::rebuildFunctions()
{
    // Parts are created once and then rebuilt in place on later calls.
    if (!parts_ && gFunctionsBuilder != nullptr)
        parts_ = gFunctionsBuilder(*this);
    if (parts_) {
        parts_->rebuild(*this);
        // What the new functions switch joins the pending changes.
        if (parts_->update(pendingRegionChanges_) && updateDepth_ == 0)
            flush();
    } else {
        rebuildConstants();
    }
    functionsRebuilt.emit();
}

EcuDefExtension* Calibration::definitionExtension() { return parts_ ? parts_->extension() : nullptr; }

PinTexts* Calibration::pinTexts(PinRole role) { return parts_ ? parts_->pinTexts(role) : nullptr; }

bool Calibration::inPinGroup(PinRole role, MetaObject& object)
{
    return parts_ && parts_->inPinGroup(role, object);
}

std::string Calibration::sha256Hex() const
{
    // The digest covers the image bytes in region order, without addresses or states, and is kept
    // until a region write or fillStates() clears it. An empty cache means not yet computed, as a
    // finished digest has 64 characters.
    if (digestCache_.empty()) {
        zarn::Sha256 digest;
        digest.init();
        for (const std::vector<uint8_t>& image : images_)
            digest.update(image.data(), image.size());
        uint8_t out[zarn::Sha256::kDigestSize];
        digest.final(out);
        // Two hex digits and the terminating zero.
        char hex[3];
        for (uint8_t byte : out) {
            std::snprintf(hex, sizeof hex, "%02x", byte);
            digestCache_ += hex;
        }
    }
    return digestCache_;
}

} // namespace zarncom
