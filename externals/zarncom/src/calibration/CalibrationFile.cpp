// Calibration files: the item tree of a data-store file that holds one
// calibration, read with its checks against the definition, and written.

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "StoreAccess.h"
#include "opalite5/Identifiers.h"
#include "zarn/base/Format.h"
#include "zarn/value/ArchiveXmlDoc.h"
#include "zarncom/calibration/Calibration.h"
#include "zarncom/calibration/CalibrationAspect.h"
#include "zarncom/calibration/CalibrationException.h"
#include "zarncom/calibration/CalibrationFileReader.h"
#include "zarncom/definition/Zin.h"
#include "zarncom/objects/ObjectKinds.h"

namespace zarncom {

namespace {

// The size equals the nine characters of kStoreMark, so a buffer that passes the size check can be
// compared against the whole mark. A shorter one is refused before its header is looked at.
constexpr size_t kMinimumFileSize = 9;
constexpr char kStoreMark[] = "OPALITE v";

// Regions of these kinds travel in calibration files.
bool isStoredRegion(const Region& region)
{
    // The save and the address-based load both go through this test, so a change to the kinds
    // alters what is written and also what counts as missing on a load. Kind 5 and negative kinds
    // are left out even when the region has data.
    return region.hasData != 0 && ((region.kind >= 0 && region.kind <= 4) || region.kind == 6 || region.kind == 7);
}

DataRef rangeOf(const Region& region)
{
    return DataRef(region.start.address, region.imageSize, region.start.addressExtension);
}

zarn::String hexAddress(uint64_t value)
{
    // The width grows in steps: 0x80 prints as "80", 0x1234 as "1234" and 0x12345 as "00012345".
    // Values above 32 bits take 16 digits, which fit in text together with the terminator.
    const int digits = value < 0x100 ? 2 : value < 0x10000 ? 4 : value <= 0xFFFFFFFFull ? 8 : 16;
    char text[24];
    std::snprintf(text, sizeof text, "%0*llX", digits, static_cast<unsigned long long>(value));
    return zarn::fromUtf8(text);
}

// A refusal whose own text names no file, with the file it read when the
// caller named one.
zarn::String namingSource(const zarn::String& text, const zarn::String& source)
{
    return source.empty() ? text : text + u": \"" + source + u"\"";
}

// The extension starts at bit 48, so equal addresses with different extensions stay apart and two
// plain numbers can describe a range. Extension 1 with address 0x8000 gives 0x0001000000008000.
uint64_t fullKey(const DataRef& ref) { return (uint64_t(ref.addressExtension) << 48) | ref.address; }

// Ranges of one address space as [start, end) in full addresses.
struct Span {
    uint64_t start;
    uint64_t end;
};

// Rebuilds the list, because one cut can drop, shorten or split a span. Cutting [0x140, 0x180) out
// of [0x100, 0x200) keeps [0x100, 0x140) and [0x180, 0x200); a cut over the whole span keeps
// nothing. Spans that merely touch the cut stay unchanged, since ends are exclusive.
void removeSpan(std::vector<Span>& spans, const Span& cut)
{
    std::vector<Span> kept;
    for (const Span& s : spans) {
        if (cut.end <= s.start || cut.start >= s.end) {
            kept.push_back(s);
            continue;
        }
        if (s.start < cut.start)
            kept.push_back({s.start, cut.start});
        if (cut.end < s.end)
            kept.push_back({cut.end, s.end});
    }
    spans.swap(kept);
}

zarn::String rangeText(const char16_t* text, const Span& span)
{
    return zarn::translate(text)
        .arg(hexAddress(span.start))
        .arg(hexAddress(span.end))
        .arg(zarn::String::number(static_cast<long long>(span.end - span.start)));
}

// Ties the session's reference to a scope, so an exception from writeToStore or an early return
// still releases it.
struct SessionHolder {
    OP5_SESSION session = OP5_newSession();
    SessionHolder() { OP5_addRefCount(session); }
    ~SessionHolder() { OP5_remRefCount(session); }
};

} // namespace

// Reader.

CalibrationFileReader::CalibrationFileReader(const uint8_t* bytes, size_t count, zarn::String sourceName)
    : bytes_(bytes), count_(count), sourceName_(std::move(sourceName))
{
    // The reader holds the pointer, not a copy of the bytes. Because the header is checked here, a
    // constructed reader is either a store with an identity or a buffer without the store mark.
    readHeader();
}

const zarn::String& CalibrationFileReader::sourceName() const noexcept
{
    static const zarn::String memory(u"buffer");
    return sourceName_.empty() ? memory : sourceName_;
}

CalibrationFileReader::~CalibrationFileReader()
{
    if (session_ != nullptr)
        OP5_remRefCount(session_);
}

void CalibrationFileReader::readHeader()
{
    if (bytes_ == nullptr || count_ < kMinimumFileSize)
        throw BadCalibration(
            zarn::translate(u"Failed to read file - size is too small to be a valid calibration file: %0")
                .arg(sourceName()));
    header_.assign(reinterpret_cast<const char*>(bytes_), std::min<size_t>(count_, 256));
    isStore_ = header_.compare(0, kMinimumFileSize, kStoreMark) == 0;
    // A buffer without the mark is no error at this point: no session is opened, and open and load
    // refuse it with their own message.
    if (!isStore_)
        return;
    session_ = OP5_newSession();
    OP5_addRefCount(session_);
    OP5_PARAMS source;
    source.kind = OP5_KIND_MEMORY;
    source.size = count_;
    source.pointer = reinterpret_cast<uint64_t>(bytes_);
    zarn::String why;
    if (OP5_open(session_, &source) != OP5_OK) {
        why = zarn::fromUtf8(OP5_lastErrorString(session_));
        if (why.empty())
            why = zarn::translate(u"The store in it cannot be read.");
    } else if (!readStoredIdentity()) {
        why = zarn::translate(u"The store holds no ECU identity.");
    }
    if (!why.empty()) {
        // The destructor does not run for a constructor that throws.
        OP5_remRefCount(session_);
        session_ = nullptr;
        throw BadCalibration(zarn::translate(u"Failed to read ECU identity from \"%1\"").arg(sourceName()).str() +
                             u": " + why);
    }
    OP5_ITEM root = OP5_getRoot(session_);
    kind_ = store::getUtf16(root, VID_SEMANTIC);
    // A store without a semantic value is judged by its children. The template reference is tried
    // first, so a file with both it and regions counts as an aspect; one with neither leaves the
    // kind empty.
    if (kind_.empty()) {
        if (store::childCount(root, TID_REF_TEMPLATE) != 0)
            kind_ = u"aspect";
        else if (store::childCount(root, TID_REGION) != 0)
            kind_ = u"cal";
    }
}

bool CalibrationFileReader::readStoredIdentity()
{
    OP5_ITEM root = OP5_getRoot(session_);
    OP5_ITEM found = nullptr;
    // TID_ROOT items win over TID_ZIN_FILE items, and within a type the first one that is not
    // detached is taken. The second type is searched only when the first gives nothing.
    for (const uint16_t tid : {TID_ROOT, TID_ZIN_FILE}) {
        for (uint32_t i = 0; i < store::childCount(root, tid) && found == nullptr; ++i)
            if (OP5_ITEM item = store::child(root, tid, i); item != nullptr && !OP5_isItemDetached(item))
                found = item;
        if (found != nullptr)
            break;
    }
    if (found == nullptr)
        return false;
    const std::string json = store::getUtf8(found, VID_LONG_VARSTR);
    // The writer cuts the name field to eight bytes and the version to five, so the JSON text is
    // used instead of them whenever it is present.
    if (!json.empty()) {
        identity_.parse(json);
    } else {
        if (const std::string name = store::getUtf8(found, VID_NAME); !name.empty())
            identity_.setName(name);
        char version[6] = {};
        OP5_getValue(found, VID_VERSION, version, 5);
        if (version[0] != '\0')
            identity_.setVersion(zarn::toUtf8(zarn::fromCodePage(version, zarn::kCodePageWindows1252)));
    }
    return !identity_.empty();
}

// Open and load.

zarn::RefCountedGuardedPtr<Calibration> Calibration::open(const uint8_t* bytes, size_t count,
                                                          const zarn::RefCountedGuardedPtr<Zin>& definition,
                                                          std::vector<zarn::String>& warnings,
                                                          const zarn::String& sourceName)
{
    // The reader's constructor already refuses short buffers, unreadable stores and stores without
    // an identity. The calibration is created only after the identities match, and load then fills
    // it.
    CalibrationFileReader reader(bytes, count, sourceName);
    // A file that is no store has no identity to compare: say what it is not.
    if (!reader.isStore())
        throw BadCalibration(namingSource(
            zarn::translate(u"This file does not appear to be a %0 calibration file").arg(calibrationEditorName()),
            reader.givenName()));
    const EcuIdentity& mine = definition->identity();
    if (!EcuIdentity::matches(mine, reader.identity()))
        throw IncorrectCalibration(namingSource(zarn::translate(u"Incorrect Calibration: loading %0 for %1")
                                                    .arg(zarn::fromUtf8(reader.identity().displayName()))
                                                    .arg(zarn::fromUtf8(mine.displayName())),
                                                reader.givenName()));
    zarn::RefCountedGuardedPtr<Calibration> calibration(new Calibration(definition));
    calibration->load(reader, warnings);
    return calibration;
}

void Calibration::load(CalibrationFileReader& reader, std::vector<zarn::String>& warnings)
{
    if (!reader.isStore())
        throw BadCalibration(namingSource(
            zarn::translate(u"This file does not appear to be a %0 calibration file").arg(calibrationEditorName()),
            reader.givenName()));
    bool read = false;
    try {
        read = readFromStore(reader.session(), warnings);
    } catch (const CalibrationException& e) {
        // The store alone does not know the file it came from.
        throw CalibrationException(namingSource(e.message(), reader.givenName()));
    }
    // A false result means that the store has no root or the calibration no definition; a wrong
    // vendor arrives as an exception instead. The file name is set after this check, so a failed
    // load does not change it.
    if (!read)
        throw BadCalibration(zarn::translate(u"Failed to load calibration: \"%1\"").arg(reader.sourceName()));
    fileName_ = reader.sourceName();
}

namespace {

// Flags are preferred because writeToStore masks the state bytes with 0x1F and stores the flags in
// full: a byte 0x95 becomes 0x15 in the state item and stays 0x95 in the flags. A block whose size
// differs from the region's states is ignored without a warning, and the states stay as they were.
void readStates(OP5_ITEM regionItem, std::vector<uint8_t>& states)
{
    OP5_ITEM source = store::child(regionItem, TID_FLAGS);
    if (source == nullptr)
        source = store::child(regionItem, TID_STATE);
    if (source != nullptr && store::dataSize(source) == states.size())
        states = store::getData(source);
}

} // namespace

// Takes over the store's content part by part. Mismatches in regions and log maps add a warning,
// and the load goes on with the rest, while another vendor's file ends it with an exception. Sizes
// and item types here have to agree with writeToStore.
bool Calibration::readFromStore(void* sessionHandle, std::vector<zarn::String>& warnings)
{
    OP5_SESSION session = static_cast<OP5_SESSION>(sessionHandle);
    OP5_ITEM root = OP5_getRoot(session);
    Zin* zin = definition_.get();
    if (root == nullptr || zin == nullptr)
        return false;
    editorName_ = store::getUtf16(root, VID_EDITOR_NAME);
    editorVersion_ = store::getUtf16(root, VID_EDITOR_VERSION);
    vendor_ = store::getUtf16(root, VID_VENDOR);
    if (!vendor_.empty() && vendor_ != calibrationVendor())
        throw CalibrationException(zarn::translate(u"This file can't be opened by %0").arg(calibrationEditorName()));
    // Aspect items are read only when an aspect was attached before the load; otherwise they are
    // passed over.
    if (OP5_ITEM aspectItem = store::child(root, TID_REF_TEMPLATE); aspectItem != nullptr && aspect_ != nullptr)
        aspect_->read(aspectItem);
    if (OP5_ITEM templateItem = store::child(root, TID_TEMPLATE);
        templateItem != nullptr && store::dataSize(templateItem) != 0) {
        const std::vector<uint8_t> data = store::getData(templateItem);
        templateText_.assign(data.begin(), data.end());
    }

    const uint32_t regionItems = store::childCount(root, TID_REGION);
    // Matching by address needs an address on every region item: a single item without one sends
    // the whole file to matching by name or position. With no region items the flag stays true,
    // and each stored region of the definition is then reported as missing.
    bool byAddress = true;
    for (uint32_t i = 0; i < regionItems; ++i)
        byAddress = byAddress && OP5_hasValue(store::child(root, TID_REGION, i), VID_ADDRESS_32);

    if (byAddress) {
        // missing starts with the stored regions of the definition, and dropped receives the data
        // blocks of the file. Each overlap is cut out of both, so what remains at the end is the
        // part of the definition without data and the part of the file without a region.
        std::vector<Span> missing;
        std::vector<Span> dropped;
        for (size_t r = 0; r < zin->regions.size(); ++r)
            if (const Region& region = *zin->regionAt(int64_t(r)); isStoredRegion(region))
                missing.push_back({fullKey(rangeOf(region)), fullKey(rangeOf(region)) + region.imageSize});
        for (uint32_t f = 0; f < regionItems; ++f) {
            OP5_ITEM item = store::child(root, TID_REGION, f);
            OP5_ITEM dataItem = store::child(item, TID_DATA);
            if (dataItem == nullptr)
                continue;
            const std::vector<uint8_t> data = store::getData(dataItem);
            const DataRef range(static_cast<uint32_t>(store::getNumber(item, VID_ADDRESS_32)), data.size(),
                                static_cast<uint16_t>(store::getNumber(item, VID_ADDRESS_EXTENSION)));
            const Span fileSpan{fullKey(range), fullKey(range) + data.size()};
            dropped.push_back(fileSpan);
            OP5_ITEM stateItem = store::child(item, TID_FLAGS);
            if (stateItem == nullptr)
                stateItem = store::child(item, TID_STATE);
            const std::vector<uint8_t> states = stateItem != nullptr ? store::getData(stateItem) : std::vector<uint8_t>();
            for (size_t r = 0; r < zin->regions.size(); ++r) {
                const Region& region = *zin->regionAt(int64_t(r));
                if (!isStoredRegion(region))
                    continue;
                const Span regionSpan{fullKey(rangeOf(region)), fullKey(rangeOf(region)) + region.imageSize};
                // With a region [0x1000, 0x2000) and a file block [0x1800, 0x2800) the overlap is
                // [0x1800, 0x2000), so from is 0 and both to and count are 0x800. [0x1000, 0x1800)
                // then stays missing and [0x2000, 0x2800) stays dropped. One block may feed
                // several regions, and several blocks may fill one region.
                const Span overlap{std::max(regionSpan.start, fileSpan.start), std::min(regionSpan.end, fileSpan.end)};
                if (overlap.start >= overlap.end)
                    continue;
                removeSpan(dropped, overlap);
                removeSpan(missing, overlap);
                const size_t from = overlap.start - fileSpan.start;
                const size_t to = overlap.start - regionSpan.start;
                const size_t count = overlap.end - overlap.start;
                if (images_[r].size() < to + count) {
                    warnings.push_back(zarn::translate(u"Region #%0 unexpected data overrun (program error).")
                                           .arg(region.storedName()));
                } else {
                    std::copy_n(data.begin() + std::ptrdiff_t(from), count, images_[r].begin() + std::ptrdiff_t(to));
                }
                // State bytes are indexed like the data bytes. A state block that is absent or too
                // short for the overlap leaves the region's states untouched without a warning; a
                // warning comes only when states_ itself is too short.
                if (states.size() >= from + count) {
                    if (states_[r].size() < to + count)
                        warnings.push_back(zarn::translate(u"Region #%0 unexpected state overrun (program error).")
                                               .arg(region.storedName()));
                    else
                        std::copy_n(states.begin() + std::ptrdiff_t(from), count,
                                    states_[r].begin() + std::ptrdiff_t(to));
                }
            }
        }
        // Copied after the last block, so the baseline equals the loaded images, including the
        // bytes in gaps that no block filled.
        baseline_ = images_;
        for (const Span& span : missing)
            warnings.push_back(rangeText(u"Region data missing (uninitialized) for address range [x%0..x%1). %2 bytes.", span));
        for (const Span& span : dropped)
            warnings.push_back(
                rangeText(u"Un-assigned (dropped) calibration data for address range [x%0..x%1). %2 bytes.", span));
    } else {
        // On a size mismatch the shorter length is copied after the warning: 0x80 bytes for an
        // image of 0x100 fill the first half and leave the rest as it was. The baseline is set
        // even when the item has no data.
        auto readImage = [&](OP5_ITEM item, size_t r, const zarn::String& label) {
            if (OP5_ITEM dataItem = store::child(item, TID_DATA)) {
                std::vector<uint8_t> data = store::getData(dataItem);
                if (data.size() != images_[r].size())
                    warnings.push_back(
                        zarn::translate(u"Region #%0 (%1) size in calibration file does not match size defined in ZIN.")
                            .arg(zarn::String::number(static_cast<long long>(r)))
                            .arg(label));
                std::copy_n(data.begin(), std::min(data.size(), images_[r].size()), images_[r].begin());
            }
            baseline_[r] = images_[r];
            readStates(item, states_[r]);
        };
        for (uint32_t f = 0; f < regionItems; ++f) {
            OP5_ITEM item = store::child(root, TID_REGION, f);
            const zarn::String name = zarn::fromUtf8(store::getUtf8(item, VID_NAME));
            int32_t index = -1;
            for (size_t r = 0; r < zin->regions.size() && index < 0 && !name.empty(); ++r)
                if (zin->regionAt(int64_t(r))->storedName() == name)
                    index = int32_t(r);
            if (index < 0) {
                // Without a match by name, the position that OP5_getTid reports picks the region.
                // The cast turns a negative position into a huge number, so one comparison covers
                // both ends of the range.
                int32_t position = 0;
                OP5_getTid(item, &position);
                if (size_t(position) < zin->regions.size())
                    index = position;
            }
            if (index < 0) {
                warnings.push_back(zarn::translate(u"Region not found in ECU definition: (%0)").arg(name));
                continue;
            }
            if (size_t(index) < images_.size())
                readImage(item, size_t(index), zin->regionAt(index)->storedName());
        }
        for (size_t r = 0; r < zin->regions.size() && r < regionItems; ++r) {
            if (images_[r].empty())
                continue;
            OP5_ITEM item = store::child(root, TID_REGION, uint32_t(r));
            const Region& region = *zin->regionAt(int64_t(r));
            const zarn::String name = zarn::fromUtf8(store::getUtf8(item, VID_NAME));
            if (!name.empty() && name != region.storedName())
                warnings.push_back(zarn::translate(u"Region name mismatch (%0 vs %1)").arg(name).arg(region.storedName()));
            if (isStoredRegion(region))
                readImage(item, r, zarn::String());
        }
    }

    OP5_ITEM scalars = store::child(root, TID_USER_SCALAR);
    userScalarsText_ = scalars != nullptr ? store::getUtf16(scalars, VID_LONG_VARSTR) : zarn::String();

    for (uint32_t v = 0; v < store::childCount(root, TID_LOG); ++v) {
        OP5_ITEM item = store::child(root, TID_LOG, v);
        zarn::String name = store::getUtf16(item, VID_NAME);
        LogMap* map = nullptr;
        // A named map is looked up in the definition and, failing that, rebuilt from its stored
        // XML. An unnamed one is taken by its position among the log items. An item that yields no
        // map is skipped.
        if (!name.empty()) {
            map = zin->logMapByName(name, {true, false});
            if (map == nullptr) {
                zarn::String xml = store::getUtf16(item, VID_LONG_VARSTR);
                if (xml.empty())
                    xml = store::getUtf16(item, VID_VARSTR);
                if (!xml.empty()) {
                    auto foreign = std::make_unique<LogMap>(zin);
                    try {
                        zarn::ArchiveXmlDoc reader(zarn::archiveflags::kRead);
                        reader.parse(zarn::toUtf8(xml));
                        zarn::ArchiveElementScope scope(reader, L"logmap");
                        if (scope)
                            foreign->serializeXml(reader);
                    } catch (const zarn::Exception& e) {
                        warnings.push_back(e.message());
                    }
                    // Even after a parse error this test decides, from what was read so far,
                    // whether the map is kept: it needs a target or a base map. The raw pointer
                    // taken before the move stays valid, since moving the unique_ptr does not move
                    // the LogMap. foreignLogMaps_ then owns it, and a later save can write it
                    // again.
                    if (foreign->target() != nullptr || foreign->baseMapObject() != nullptr) {
                        foreign->ensureTarget();
                        map = foreign.get();
                        foreignLogMaps_.push_back(std::move(foreign));
                    }
                }
            }
        } else {
            map = zin->logMapAt(v);
            name = zarn::String::number(static_cast<long long>(v));
        }
        if (map == nullptr)
            continue;
        // From here on each block's size is compared with its buffer before copying, and a
        // mismatch ends the work on this map only. Parts copied earlier stay: a wrong state size
        // still leaves the new cells in place.
        LogMapData& data = ensureLogMapData(*map);
        OP5_ITEM cells = store::child(item, TID_DATA);
        // A log map without cells is written without cell data.
        const bool noCells = cells == nullptr && data.cells.empty();
        if (!noCells && (cells == nullptr || store::dataSize(cells) != data.cells.size() * sizeof(float))) {
            warnings.push_back(
                zarn::translate(u"Log Map %0: Data size in calibration file does not match ECU definition file.").arg(name));
            continue;
        }
        if (cells != nullptr) {
            const std::vector<uint8_t> cellBytes = store::getData(cells);
            std::memcpy(data.cells.data(), cellBytes.data(), cellBytes.size());
        }
        if (OP5_ITEM stateItem = store::child(item, TID_STATE)) {
            if (store::dataSize(stateItem) != data.cellStates.size()) {
                warnings.push_back(
                    zarn::translate(u"Log Map %0: State size in calibration file does not match ECU definition file.")
                        .arg(name));
                continue;
            }
            data.cellStates = store::getData(stateItem);
        }
        if (!map->useModMap)
            continue;
        OP5_ITEM modItem = store::child(item, TID_MOD_MAP);
        if (modItem == nullptr)
            continue;
        if (OP5_ITEM targetItem = store::child(modItem, TID_DATA)) {
            if (store::dataSize(targetItem) != data.targetValues.size()) {
                warnings.push_back(
                    zarn::translate(u"Log Map %0: Target size in calibration file does not match ECU definition file.")
                        .arg(name));
                continue;
            }
            // An item without a stored type is given 9 for signed integer types and 7 for all
            // others, and then has to pass the same comparison as a stored type. The equal size
            // checked above is not enough, since values of the same width can have different
            // types.
            const uint64_t storedType = OP5_hasValue(targetItem, VID_DATA_TYPE)
                                            ? store::getNumber(targetItem, VID_DATA_TYPE)
                                            : (ScalarValue::isSignedInteger(data.typeCode) ? 9 : 7);
            if (storedType != ScalarValue::storageTypeOf(data.typeCode)) {
                warnings.push_back(
                    zarn::translate(u"Log Map %0: Data type in calibration file does not match ECU definition file.")
                        .arg(name));
                continue;
            }
            data.targetValues = store::getData(targetItem);
        }
        if (OP5_ITEM modStates = store::child(modItem, TID_STATE)) {
            // An entry takes 4 bytes in the store, so 100 entries need a block of 400 bytes.
            // writeToStore uses the same factor, and the two must change together.
            if (store::dataSize(modStates) != data.modMap.size() * 4) {
                warnings.push_back(
                    zarn::translate(u"Log Map %0: Mod map size in calibration file does not match ECU definition file.")
                        .arg(name));
                continue;
            }
            const std::vector<uint8_t> bytes = store::getData(modStates);
            std::memcpy(data.modMap.data(), bytes.data(), bytes.size());
        }
    }

    if (OP5_ITEM notesItem = store::child(root, TID_NOTES)) {
        OP5_ITEM source = store::child(notesItem, TID_DATA);
        if (source == nullptr)
            source = notesItem;
        std::vector<uint8_t> bytes = store::getData(source);
        // The text ends at the first zero byte, or at the end of the block when there is none.
        // writeToStore adds one zero byte, so "abc" is stored as 4 bytes and comes back as 3
        // characters.
        const size_t end = std::find(bytes.begin(), bytes.end(), uint8_t(0)) - bytes.begin();
        const std::string text(bytes.begin(), bytes.begin() + std::ptrdiff_t(end));
        notes_ = store::getNumber(notesItem, VID_UTF8_ENCODED) == 1 ? zarn::fromUtf8(text) : zarn::String(zarn::ansiToWideN(text.data(), text.size()));
    }
    for (uint32_t i = 0; i < store::childCount(root, TID_OUTPUT_NAME); ++i) {
        OP5_ITEM item = store::child(root, TID_OUTPUT_NAME, i);
        outputNames_.setValue(store::getUtf16(item, VID_NAME), store::getUtf16(item, VID_VARSTR));
    }
    for (uint32_t i = 0; i < store::childCount(root, TID_MISC_ITEMS); ++i) {
        OP5_ITEM item = store::child(root, TID_MISC_ITEMS, i);
        // Settings are merged by key into those already present, and of two items with the same
        // name the later wins. The extension files below are replaced as a whole instead.
        settings_[store::getUtf16(item, VID_NAME)] = zarn::Variant(store::getUtf16(item, VID_VARSTR));
    }
    extensionSources_.clear();
    for (uint32_t i = 0; i < store::childCount(root, TID_ZARN_ECU_PACKAGE); ++i) {
        OP5_ITEM item = store::child(root, TID_ZARN_ECU_PACKAGE, i);
        auto source = std::make_shared<ExtensionFileSource>();
        source->contents = store::getData(item);
        source->fileName = store::getUtf16(item, VID_FILE_NAME);
        source->digest = store::getUtf8(item, VID_SHA_DIGEST);
        extensionSources_.push_back(std::move(source));
    }
    rebuildFunctions();
    return true;
}

// Builds the tree that readFromStore takes apart, appending to whatever the session's root already
// holds; both save functions pass a new session for that reason. Trouble with one map's XML
// becomes a warning, while too many log maps throw.
bool Calibration::writeToStore(void* sessionHandle, std::vector<zarn::String>& warnings)
{
    OP5_SESSION session = static_cast<OP5_SESSION>(sessionHandle);
    Zin* zin = definition_.get();
    // Has to run before the images are copied into the store; whatever it changes in them would
    // otherwise be absent from the saved file.
    updateChecksums();
    OP5_ITEM root = OP5_getRoot(session);
    store::setUtf16(root, VID_EDITOR_VERSION, calibrationEditorVersion());
    store::setUtf16(root, VID_EDITOR_NAME, calibrationEditorName());
    store::setUtf16(root, VID_VENDOR, calibrationVendor());
    store::setUtf16(root, VID_SEMANTIC, aspect_ != nullptr ? u"aspect" : u"cal");

    OP5_ITEM identityItem = store::appendChild(root, TID_ROOT);
    if (zin != nullptr) {
        store::setUtf8(identityItem, VID_LONG_VARSTR, zin->identity().toJson());
        std::string name = zarn::toUtf8(zin->ecuName());
        store::setUtf8(identityItem, VID_NAME, name.substr(0, 8));
        char version[5] = {};
        // Windows-1252, as the definition's own version field.
        const std::string ansi = zarn::wideToMultiByte(zarn::kCodePageWindows1252, zin->ecuVersion().data(),
                                                       zin->ecuVersion().size());
        // The field is five bytes wide: "1.2" is padded with zeros, while a version of five
        // characters fills it and leaves no terminator. That is why readStoredIdentity reads it
        // into a zeroed buffer of six.
        std::memcpy(version, ansi.data(), std::min<size_t>(ansi.size(), 5));
        OP5_setValue(identityItem, VID_VERSION, version, 5);
    }
    if (aspect_ != nullptr)
        aspect_->write(store::appendChild(root, TID_REF_TEMPLATE));
    if (!templateText_.empty())
        store::insertData(store::appendChild(root, TID_TEMPLATE), templateText_.data(), templateText_.size());

    for (size_t r = 0; zin != nullptr && r < zin->regions.size(); ++r) {
        const Region& region = *zin->regionAt(int64_t(r));
        if (!isStoredRegion(region))
            continue;
        OP5_ITEM item = store::appendChild(root, TID_REGION);
        store::setUtf16(item, VID_NAME, region.storedName());
        store::setNumber(item, VID_ADDRESS_32, region.start.address);
        store::setNumber(item, VID_ADDRESS_EXTENSION, region.start.addressExtension);
        store::setNumber(item, VID_SIZE_32, region.imageSize);
        // A region without an image keeps its name, address and size in the file but gets no data
        // child. The address-based load passes over such an item and reports the range as missing.
        if (r >= images_.size())
            continue;
        store::insertData(store::appendChild(item, TID_DATA), images_[r].data(), images_[r].size());
        std::vector<uint8_t> masked = states_[r];
        for (uint8_t& s : masked)
            s &= 0x1F;
        store::insertData(store::appendChild(item, TID_STATE), masked.data(), masked.size());
        store::insertData(store::appendChild(item, TID_FLAGS), states_[r].data(), states_[r].size());
    }
    if (!userScalarsText_.empty())
        store::setUtf16(store::appendChild(root, TID_USER_SCALAR), VID_LONG_VARSTR, userScalarsText_);

    std::vector<LogMap*> maps;
    for (size_t i = 0; zin != nullptr && i < zin->logMaps.size(); ++i)
        maps.push_back(zin->logMapAt(int64_t(i)));
    // Foreign maps come after those of the definition, so the positions that readFromStore uses
    // for unnamed items still line up. A foreign map without data is left out.
    for (const std::unique_ptr<LogMap>& foreign : foreignLogMaps_)
        if (logMapData(*foreign) != nullptr)
            maps.push_back(foreign.get());
    // Tested before the first log item is added. 65535 maps pass and 65536 throw, which both save
    // functions report as NotWritten.
    if (maps.size() > 65535)
        throw zarn::Exception(zarn::translate(u"Cannot save more than 65535 log maps in a calibration file"));
    for (LogMap* map : maps) {
        OP5_ITEM item = store::appendChild(root, TID_LOG);
        store::setUtf16(item, VID_NAME, map->storedName());
        // A failure here costs only the XML: a warning is added, and the cells still go into the
        // item. A map found by name in the definition does not need the XML on a load, but a
        // foreign one cannot be rebuilt without it.
        try {
            zarn::ArchiveXmlDoc writer(zarn::archiveflags::kWrite);
            {
                zarn::ArchiveElementScope scope(writer, L"logmap");
                if (scope)
                    map->serializeXml(writer);
            }
            std::string xml;
            writer.toString(xml);
            if (!xml.empty())
                store::setUtf16(item, VID_LONG_VARSTR, zarn::fromUtf8(xml));
        } catch (const zarn::Exception& e) {
            warnings.push_back(e.message());
        }
        const LogMapData& data = ensureLogMapData(*map);
        if (!data.cells.empty())
            store::insertData(store::appendChild(item, TID_DATA), data.cells.data(), data.cells.size() * sizeof(float));
        if (!data.cellStates.empty())
            store::insertData(store::appendChild(item, TID_STATE), data.cellStates.data(), data.cellStates.size());
        if (map->useModMap) {
            OP5_ITEM mod = store::appendChild(item, TID_MOD_MAP);
            OP5_ITEM target = store::appendChild(mod, TID_DATA);
            // The type is stored beside the values so that readFromStore can refuse targets whose
            // definition has since changed to another type, even when the byte count still agrees.
            store::setNumber(target, VID_DATA_TYPE, ScalarValue::storageTypeOf(data.typeCode));
            store::insertData(target, data.targetValues.data(), data.targetValues.size());
            store::insertData(store::appendChild(mod, TID_STATE), data.modMap.data(), data.modMap.size() * 4);
        }
    }
    if (!notes_.empty()) {
        OP5_ITEM item = store::appendChild(root, TID_NOTES);
        store::setNumber(item, VID_UTF8_ENCODED, 1);
        const std::string text = zarn::toUtf8(notes_);
        store::insertData(item, text.c_str(), text.size() + 1);
    }
    for (int i = 0; i < outputNameCount(); ++i) {
        OP5_ITEM item = store::appendChild(root, TID_OUTPUT_NAME);
        store::setUtf16(item, VID_NAME, outputNames_.keyAt(i));
        store::setUtf16(item, VID_VARSTR, outputNames_.valueAt(i));
    }
    for (const auto& [key, value] : settings_) {
        OP5_ITEM item = store::appendChild(root, TID_MISC_ITEMS);
        store::setUtf16(item, VID_NAME, key);
        store::setUtf16(item, VID_VARSTR, value.toString());
    }
    for (const std::shared_ptr<ExtensionFileSource>& source : extensionSources_) {
        OP5_ITEM item = store::appendChild(root, TID_ZARN_ECU_PACKAGE);
        store::setUtf16(item, VID_FILE_NAME, source->fileName);
        store::setUtf8(item, VID_SHA_DIGEST, source->digest);
        store::insertData(item, source->contents.data(), source->contents.size());
    }
    return true;
}

// Reports its result as a status: a zarn::Exception becomes NotWritten, and the warnings of
// writeToStore are not passed on. The buffer is touched only after the tree has been built and
// measured, so a failure in those steps leaves it unchanged, while a failing OP5_save leaves it
// already resized.
int32_t Calibration::saveToBuffer(std::vector<uint8_t>& buffer)
{
    try {
        SessionHolder holder;
        std::vector<zarn::String> warnings;
        writeToStore(holder.session, warnings);
        OP5_PARAMS target;
        target.kind = OP5_KIND_MEMORY;
        const uint64_t size = OP5_saveSize(holder.session, &target);
        if (size == 0)
            return NotWritten;
        // Growing to at least twice the old capacity saves reallocations when one buffer is used
        // for repeated saves. With a capacity of 100, a size of 150 reserves 200 and a size of 500
        // reserves 500.
        if (buffer.capacity() < size)
            buffer.reserve(std::max<size_t>(size, 2 * buffer.capacity()));
        buffer.resize(size);
        // Size and address are filled in after the resize, because the resize can move the buffer.
        target.size = size;
        target.pointer = reinterpret_cast<uint64_t>(buffer.data());
        return OP5_save(holder.session, &target) == OP5_OK ? Saved : NotWritten;
    } catch (const zarn::Exception&) {
        return NotWritten;
    }
}

int32_t Calibration::saveToFile(const zarn::String& path)
{
    std::vector<zarn::String> warnings;
    return saveToFile(path, warnings);
}

// The store writes a file beside the target, reopens and checks it, syncs
// and renames it over the target: a failed save leaves the old file.
int32_t Calibration::saveToFile(const zarn::String& path, std::vector<zarn::String>& warnings)
{
    // The path must be absolute and longer than the slash alone, so "a/b" and "/" both give
    // BadPath.
    if (path.size() < 2 || path[0] != u'/')
        return BadPath;
    // This form serves only the stat below; the store receives the path as it was given. The
    // permission bits are tested because a rename depends on the rights to the directory and would
    // replace a write-protected file. Mode 0444 gives ReadOnly and 0644 goes on; a path that does
    // not exist yet fails stat and goes on as a new file.
    const std::string native = zarn::toUtf8(path);
    struct stat info {};
    // A file without write permission is read-only, whoever saves.
    if (::stat(native.c_str(), &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return ReadOnly;
    try {
        SessionHolder holder;
        writeToStore(holder.session, warnings);
        OP5_PARAMS target;
        target.kind = OP5_KIND_PATH;
        target.pointer = reinterpret_cast<uint64_t>(path.c_str());
        return OP5_save(holder.session, &target) == OP5_OK ? Saved : NotWritten;
    } catch (const zarn::Exception&) {
        return NotWritten;
    }
}

} // namespace zarncom
