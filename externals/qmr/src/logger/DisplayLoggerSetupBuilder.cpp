#include "qmr/logger/DisplayLoggerSetupBuilder.h"

#include <algorithm>

#include "DisplayLoggerGeneration.h"
#include "opalite5/Identifiers.h"
#include "qmr/stf/LegacyTexts.h"
#include "zarn/base/ByteBuffer.h"
#include "zarn/base/Format.h"
#include "zarn/io/Zlib.h"
#include "zarn/os/Files.h"
#include "zarn/os/Folders.h"
#include "zarn/os/Path.h"

namespace qmr {

namespace displaylogger {

void writeText(OP5_ITEM item, uint16_t vid, const zarn::String& text)
{
    OP5_setUtf16(item, vid, text.c_str());
}

OP5_ITEM appendChild(OP5_ITEM parent, uint16_t tid)
{
    if (!parent || OP5_appendItems(parent, tid, 1) != OP5_OK)
        return nullptr;
    return OP5_getItem(parent, tid, int32_t(OP5_getItemCount(parent, tid)) - 1);
}

bool sameNoCase(const zarn::String& a, const zarn::String& b)
{
    return a.size() == b.size() && zarn::toLower(a) == zarn::toLower(b);
}

OP5_ITEM childWithId(OP5_ITEM parent, uint16_t tid, uint16_t id)
{
    const uint32_t count = OP5_getItemCount(parent, tid);
    for (uint32_t i = 0; i < count; ++i) {
        OP5_ITEM child = OP5_getItem(parent, tid, int32_t(i));
        uint16_t value = 0;
        if (child && readFixed(child, VID_IDNUM, value) && value == id)
            return child;
    }
    return nullptr;
}

} // namespace displaylogger

using namespace displaylogger;

namespace {

constexpr char16_t kDlbBaseFolder[] = u"setup/qd10frags/qd10";
constexpr char16_t kDlbSerialFolder[] = u"setup/qd10frags/comms/serial";
constexpr char16_t kDlbCanFolder[] = u"setup/qd10frags/comms/can";
constexpr char16_t kDlbAuxiliaryFolder[] = u"setup/qd10frags/comms/can_aux";

// One folder's fragments, in the order of the listing.
void dlbScanFolder(const zarn::String& folder, const zarn::String& pattern, bool base,
                   std::vector<FragmentFile>& catalogue)
{
    catalogue.clear();
    std::vector<zarn::String> files;
    if (!zarn::listFolderFiles(folder, pattern, files))
        return;
    Opalite5::LegacySession session;
    for (const zarn::String& path : files) {
        session.close();
        const std::u16string wide(path);
        const OP5_PARAMS params = Opalite5::makeParams(OP5_KIND_PATH, reinterpret_cast<uint64_t>(wide.c_str()));
        if (session.open(&params) != OP5_OK)
            continue;
        zarn::String name;
        if (base) {
            if (OP5_getItemCount(session.root(), DisplayLoggerSetupBuilder::kEquipment) > 0)
                name = zarn::fileStemAll(path);
        } else if (OP5_ITEM external = OP5_getItem(session.root(), EQUIP_EXTERNAL, 0)) {
            name = readText(external, VID_NAME);
        }
        if (name.empty())
            continue;
        catalogue.push_back({name, path, zarn::fileTimeOrZero(path), 0});
    }
}

// Opens the selection's fragment when it has none yet; false when there is
// nothing to open or it did not open.
bool dlbOpenSelection(FragmentSelection& selection, zarn::String* failure)
{
    if (selection.session)
        return true;
    if (selection.path.empty() || !zarn::pathExists(selection.path))
        return false;
    selection.session = std::make_shared<Opalite5::LegacySession>();
    const std::u16string wide(selection.path);
    const OP5_PARAMS params = Opalite5::makeParams(OP5_KIND_PATH, reinterpret_cast<uint64_t>(wide.c_str()));
    const uint32_t status = selection.session->open(&params);
    if (status == OP5_OK)
        return true;
    if (failure)
        *failure = zarn::fromUtf8(selection.session->lastErrorString());
    return false;
}

OP5_ITEM dlbEquipment(const Opalite5::Session& session)
{
    return session ? OP5_getItem(session.root(), DisplayLoggerSetupBuilder::kEquipment, 0) : nullptr;
}

// The fragment as a data block: its memory image in one zlib stream.
void dlbInsertFragment(OP5_ITEM item, Opalite5::LegacySession& fragment)
{
    zarn::ByteBuffer image;
    if (fragment.saveToBuffer(image) != OP5_OK)
        image.clear();
    zarn::ByteBuffer packed;
    zarn::zlibDeflate(image.data(), uint32_t(image.size()), packed);
    const OP5_PARAMS source =
        Opalite5::makeParams(OP5_KIND_MEMORY, reinterpret_cast<uint64_t>(packed.data()), packed.size());
    OP5_insertData(item, &source, 0);
}

void dlbRecordSelection(OP5_ITEM parent, uint16_t tid, FragmentSelection& selection)
{
    OP5_ITEM item = appendChild(parent, tid);
    if (!item || !selection.session)
        return;
    writeText(item, VID_NAME, selection.name);
    dlbInsertFragment(item, *selection.session);
}

} // namespace

DisplayLoggerOutput DisplayLoggerOutput::parse(const zarn::String& fullName)
{
    DisplayLoggerOutput output;
    output.fullName = fullName;
    const size_t open = fullName.find(u'(');
    if (open == zarn::String::npos) {
        output.displayName = fullName;
    } else {
        output.displayName = zarn::trim(open == 0 ? fullName : zarn::String(fullName.substr(0, open - 1)));
        const size_t close = fullName.find(u')', open + 1);
        if (close != zarn::String::npos)
            output.label = zarn::trim(zarn::String(fullName.substr(open + 1, close - open - 1)));
    }
    output.baseName = output.displayName;
    if (output.displayName.size() >= 5) {
        const zarn::String head = zarn::toLower(zarn::String(output.displayName.substr(0, 4)));
        if (head == u"min " || head == u"max ") {
            output.baseName = zarn::String(output.displayName.substr(4));
            output.minMaxKind = head == u"min " ? 1 : 2;
        }
    }
    output.labelled = !output.label.empty();
    return output;
}

void LogSchedule::add(uint32_t code, const LogScheduleEntry& entry)
{
    if (code >= kCodes)
        return;
    std::vector<LogScheduleEntry>& list = lists_[code];
    if (std::any_of(list.begin(), list.end(), [&](const LogScheduleEntry& e) { return e.name == entry.name; }))
        return;
    list.push_back(entry);
}

void LogSchedule::encode(SampleBuffer<uint16_t>& words) const
{
    const auto& every = lists_[3];
    const auto& second = lists_[4];
    const auto& fifth = lists_[5];
    const auto& tenth = lists_[6];
    words.resizeDiscard(10 * every.size() + 5 * second.size() + 2 * fifth.size() + tenth.size() + 11);
    size_t at = 0;
    const auto put = [&](const LogScheduleEntry& e) { words[at++] = uint16_t(e.type * 256 + e.id); };
    // Group g of n consecutive groups, the first (size mod n) one longer.
    const auto group = [&](const std::vector<LogScheduleEntry>& list, size_t n, size_t g) {
        const size_t small = list.size() / n;
        const size_t longer = list.size() % n;
        const size_t first = g * small + std::min(g, longer);
        const size_t count = small + (g < longer ? 1 : 0);
        for (size_t i = first; i < first + count; ++i)
            put(list[i]);
    };
    const size_t evenCount = std::min(second.size(), second.size() / 2 + 1);
    for (size_t slot = 0; slot < 10; ++slot) {
        for (const LogScheduleEntry& e : every)
            put(e);
        if (slot % 2 == 0)
            for (size_t i = 0; i < evenCount; ++i)
                put(second[i]);
        else
            for (size_t i = evenCount; i < second.size(); ++i)
                put(second[i]);
        group(fifth, 5, slot % 5);
        group(tenth, 10, slot);
        words[at++] = 0x00FF;
    }
    words[at++] = 0xFFFF;
}

std::vector<GearTableRow> gearPositionTable(const std::array<uint32_t, 9>& values, const std::array<bool, 9>& enabled)
{
    std::vector<GearTableRow> slots;
    for (uint32_t i = 0; i < values.size(); ++i)
        if (enabled[i])
            slots.push_back({values[i], i + 1});
    if (slots.empty())
        return {};
    std::stable_sort(slots.begin(), slots.end(),
                     [](const GearTableRow& a, const GearTableRow& b) { return a.input < b.input; });
    std::vector<GearTableRow> rows{{0, slots.front().slot}};
    const size_t n = slots.size();
    for (size_t k = 0; k + 1 < n; ++k) {
        const uint32_t mid = (slots[k].input + slots[k + 1].input) >> 1;
        rows.push_back({mid, slots[k].slot});
        rows.push_back({mid + 1, slots[k + 1].slot});
    }
    const uint32_t first = slots.front().slot;
    const uint32_t last = slots.back().slot;
    if (n >= 2 && (first > last ? first - last : last - first) == 1) {
        const uint32_t top = slots[n - 1].input;
        const int32_t step = int32_t(top - slots[n - 2].input) / 2;
        rows.push_back({top + uint32_t(step), first});
        rows.push_back({0xFFFF, first});
    } else {
        rows.push_back({0xFFFF, last});
    }
    return rows;
}

DisplayLoggerSetupBuilder::DisplayLoggerSetupBuilder(DisplayLoggerSettings settings) : settings_(std::move(settings)) {}

DisplayLoggerSetupBuilder::~DisplayLoggerSetupBuilder() = default;

void DisplayLoggerSetupBuilder::loadFragments()
{
    loadFragmentsFrom(zarn::getAppDataDirectory());
}

void DisplayLoggerSetupBuilder::loadFragmentsFrom(const zarn::String& dataFolder)
{
    if (dataFolder.empty()) {
        for (auto& catalogue : catalogues_)
            catalogue.clear();
    } else {
        dlbScanFolder(zarn::joinPath(dataFolder, kDlbBaseFolder), u"*.qd10df", true, catalogues_[0]);
        dlbScanFolder(zarn::joinPath(dataFolder, kDlbSerialFolder), u"*.qd10cf", false, catalogues_[1]);
        dlbScanFolder(zarn::joinPath(dataFolder, kDlbCanFolder), u"*.qd10cf", false, catalogues_[2]);
        dlbScanFolder(zarn::joinPath(dataFolder, kDlbAuxiliaryFolder), u"*.qd10cf", false, catalogues_[3]);
    }
    selectNewestBase();
}

void DisplayLoggerSetupBuilder::selectNewestBase()
{
    const std::vector<FragmentFile>& bases = catalogues_[0];
    if (bases.empty())
        return;
    size_t newest = 0;
    for (size_t i = 1; i < bases.size(); ++i)
        if (bases[i].lastWriteTime > bases[newest].lastWriteTime)
            newest = i;
    selectBase(bases[newest]);
}

void DisplayLoggerSetupBuilder::selectBase(const FragmentFile& entry)
{
    if (entry.name == base_.name && entry.path == base_.path)
        return;
    static_cast<FragmentFile&>(base_) = entry;
    base_.session.reset();
    loadBase();
}

void DisplayLoggerSetupBuilder::loadBase()
{
    optionalScreens_.clear();
    alarms_.clear();
    baseFailure_.clear();
    if (!base_.session) {
        zarn::String reason;
        if (!dlbOpenSelection(base_, &reason)) {
            // The selection keeps an empty session: a build is refused with the reason.
            if (!base_.session)
                base_.session = std::make_shared<Opalite5::LegacySession>();
            baseFailure_ = zarn::translate(u"The base QD10 fragment %0 could not be opened: %1")
                               .arg(base_.path)
                               .arg(reason.empty() ? zarn::translate(u"No such file or directory").str() : reason)
                               .str();
            rebuildOutputs();
            return;
        }
    }
    OP5_ITEM equipment = dlbEquipment(*base_.session);
    const uint32_t pages = OP5_getItemCount(equipment, TID_SCREEN_PAGES);
    for (uint32_t i = 0; i < pages; ++i) {
        OP5_ITEM page = OP5_getItem(equipment, TID_SCREEN_PAGES, int32_t(i));
        uint16_t id = 0;
        if (!readFixed(page, VID_IDNUM, id) || id < 128 || id > 252)
            continue;
        zarn::String name = readText(page, VID_NAME);
        if (name.empty())
            name = zarn::format(u"Screen %0").arg(id).str();
        optionalScreens_.push_back({name, id});
    }
    const uint32_t alarms = OP5_getItemCount(equipment, TID_ALARM);
    for (uint32_t i = 0; i < alarms; ++i) {
        OP5_ITEM alarm = OP5_getItem(equipment, TID_ALARM, int32_t(i));
        OP5_ITEM group = OP5_getItem(alarm, TID_GROUP, 0);
        if (!group)
            continue;
        FragmentAlarm entry{readText(alarm, VID_NAME), 0};
        readFixed(group, VID_COMPARATOR, entry.comparator);
        double threshold = 0;
        if (readFixed(group, VID_DOUBLE, threshold) && !settings_.thresholds.count(entry.name))
            settings_.thresholds[entry.name] = threshold;
        alarms_.push_back(entry);
    }
    rebuildOutputs();
}

void DisplayLoggerSetupBuilder::readChannels(FragmentSelection& selection, uint32_t kind, bool base)
{
    if (!dlbOpenSelection(selection, nullptr))
        return;
    OP5_ITEM parent = base ? dlbEquipment(*selection.session) : selection.session->root();
    const uint32_t count = OP5_getItemCount(parent, TID_OUTPUT);
    for (uint32_t i = 0; i < count; ++i) {
        OP5_ITEM output = OP5_getItem(parent, TID_OUTPUT, int32_t(i));
        uint16_t type = 0;
        if (!readFixed(output, VID_OUTPUT_TYPE, type) || type != 1)
            continue;
        zarn::String name = readText(output, VID_NAME);
        if (!name.empty())
            channels_.push_back({std::move(name), kind});
    }
}

void DisplayLoggerSetupBuilder::rebuildOutputs()
{
    channels_.clear();
    if (base_.session)
        readChannels(base_, 1, true);
    readChannels(serial_, 2, false);
    readChannels(can_, 3, false);
    for (size_t i = 0; i < auxiliary_.size(); ++i)
        readChannels(auxiliary_[i], uint32_t(4 + i), false);
    std::vector<std::pair<zarn::String, size_t>> keyed;
    keyed.reserve(channels_.size());
    for (size_t i = 0; i < channels_.size(); ++i)
        keyed.emplace_back(zarn::toLower(channels_[i].name), i);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<FragmentChannel> sorted;
    sorted.reserve(channels_.size());
    for (const auto& key : keyed)
        sorted.push_back(channels_[key.second]);
    channels_ = std::move(sorted);

    for (const FragmentChannel& channel : channels_) {
        const bool known = std::any_of(outputs_.begin(), outputs_.end(),
                                       [&](const DisplayLoggerOutput& o) { return o.fullName == channel.name; });
        if (known)
            continue;
        DisplayLoggerOutput entry = DisplayLoggerOutput::parse(channel.name);
        entry.primary = entry.minMaxKind == 0 &&
                        std::none_of(outputs_.begin(), outputs_.end(), [&](const DisplayLoggerOutput& o) {
                            return o.primary && o.displayName == entry.displayName;
                        });
        entry.kind = channel.kind;
        outputs_.push_back(std::move(entry));
    }
    std::erase_if(outputs_, [&](const DisplayLoggerOutput& o) {
        return std::none_of(channels_.begin(), channels_.end(),
                            [&](const FragmentChannel& c) { return c.name == o.fullName; });
    });
}

namespace {

// A base of an older format would otherwise be upgraded, and the setup marked
// changed, on its first open.
void dlbWriteCurrentFormat(OP5_ITEM equipment, OP5_ITEM root)
{
    uint32_t version = 0;
    readFixed(equipment, VID_COMPATIBILITY_VERSION, version);
    if (version >= stf::kSetupCompatibilityVersion)
        return;
    stf::convertLegacyTexts(root);
    writeFixed(equipment, VID_COMPATIBILITY_VERSION, stf::kSetupCompatibilityVersion);
}

} // namespace

bool DisplayLoggerSetupBuilder::build(Opalite5::LegacySession& target)
{
    logIndex_ = 0;
    logIndicesGiven_ = 0;
    rebuildOutputs();
    if (!base_.session) {
        message.emit(zarn::translate(u"No base QD10 fragment").str());
        return false;
    }
    // A base that did not open would give a document without equipment.
    OP5_ITEM baseRoot = base_.session->root();
    if (!baseFailure_.empty() || !baseRoot || !dlbEquipment(*base_.session)) {
        message.emit(baseFailure_.empty()
                         ? zarn::translate(u"The base QD10 fragment %0 holds no display").arg(base_.path).str()
                         : baseFailure_);
        return false;
    }
    target.create();
    OP5_ITEM root = target.root();
    OP5_copyValues(baseRoot, root);
    const uint32_t tidCount = OP5_getTypeList(baseRoot, nullptr, 0);
    std::vector<uint16_t> tids(tidCount);
    if (tidCount)
        OP5_getTypeList(baseRoot, tids.data(), tidCount);
    for (uint16_t tid : tids) {
        const uint32_t count = OP5_getItemCount(baseRoot, tid);
        for (uint32_t i = 0; i < count; ++i)
            OP5_copyItem(OP5_getItem(baseRoot, tid, int32_t(i)), root);
    }
    OP5_ITEM equipment = OP5_getItem(root, kEquipment, 0);
    std::vector<FragmentSelection*> comms{&can_, &serial_};
    for (FragmentSelection& aux : auxiliary_)
        comms.push_back(&aux);
    for (FragmentSelection* selection : comms) {
        if (!selection->session)
            continue;
        OP5_ITEM fragmentRoot = selection->session->root();
        const uint32_t externals = OP5_getItemCount(fragmentRoot, EQUIP_EXTERNAL);
        for (uint32_t i = 0; i < externals; ++i)
            OP5_copyItem(OP5_getItem(fragmentRoot, EQUIP_EXTERNAL, int32_t(i)), root);
        const uint32_t n = OP5_getTypeList(fragmentRoot, nullptr, 0);
        std::vector<uint16_t> types(n);
        if (n)
            OP5_getTypeList(fragmentRoot, types.data(), n);
        for (uint16_t tid : types) {
            if (tid == EQUIP_EXTERNAL)
                continue;
            const uint32_t count = OP5_getItemCount(fragmentRoot, tid);
            for (uint32_t i = 0; i < count; ++i)
                OP5_copyItem(OP5_getItem(fragmentRoot, tid, int32_t(i)), equipment);
        }
    }

    Generation steps(*this, target, equipment);
    steps.applyGearPosition();
    steps.applyScreenSelection();
    steps.linkGauges();
    steps.applyOutputRates();
    steps.applyLogMode();
    steps.applyAlarms();
    steps.applyScalars();
    steps.writeLoggerSchedule();
    steps.addDiagnosticsPages();
    steps.addMinMaxPages();
    steps.applyVisibility();
    steps.linkKeypadNavigation();
    writeRecord(target);
    dlbWriteCurrentFormat(equipment, root);
    return true;
}

void DisplayLoggerSetupBuilder::writeRecord(Opalite5::LegacySession& target)
{
    OP5_ITEM root = target.root();
    OP5_ITEM record = appendChild(root, TID_QD10_SETUP);
    if (base_.session)
        dlbRecordSelection(record, TID_QD10_SETUP, base_);
    if (serial_.session)
        dlbRecordSelection(record, TID_SERIAL, serial_);
    if (can_.session)
        dlbRecordSelection(record, TID_CAN, can_);
    for (FragmentSelection& aux : auxiliary_)
        dlbRecordSelection(record, TID_CAN_AUX, aux);
    OP5_ITEM configuration = appendChild(record, TID_CONFIGURATION);
    if (!configuration)
        return;
    writeConfiguration(configuration);
    writeText(appendChild(root, TID_NOTES), VID_LONG_VARSTR, notes_);
}

void DisplayLoggerSetupBuilder::writeConfiguration(OP5_ITEM configuration) const
{
    const DisplayLoggerSettings& s = settings_;
    OP5_ITEM rpm = appendChild(configuration, TID_GAUGE);
    writeText(rpm, VID_NAME, u"rpm");
    writeFixed(rpm, VID_MIN, s.rpmMinimum);
    writeFixed(rpm, VID_MAX, s.rpmMaximum);
    writeFixed<uint8_t>(rpm, VID_BOOL, s.rpmFlag ? 1 : 0);
    writeFixed(rpm, VID_LIMITER_START, s.shiftStart);
    writeFixed(rpm, VID_LIMITER_OFFSET, s.shiftEnd);
    for (int32_t id : s.screenOrder) {
        OP5_ITEM page = appendChild(configuration, TID_SCREEN_PAGES);
        if (id >= 0)
            writeFixed(page, VID_IDNUM, uint16_t(id));
    }
    for (const FragmentAlarm& alarm : alarms_) {
        OP5_ITEM item = appendChild(configuration, TID_ALARM);
        writeText(item, VID_NAME, alarm.name);
        const auto threshold = s.thresholds.find(alarm.name);
        writeFixed(item, VID_DOUBLE, threshold == s.thresholds.end() ? 0.0 : threshold->second);
    }
    OP5_ITEM mode = appendChild(configuration, TID_RECORD);
    writeFixed(mode, VID_WORD, s.logMode);
    writeText(mode, VID_NAME, s.mode1StartChannel);
    writeText(appendChild(configuration, TID_RECORD), VID_NAME, s.mode2StartChannel);
    writeText(appendChild(configuration, TID_RECORD), VID_NAME, s.mode2StopChannel);
    const auto scalar = [&](const char16_t* name) {
        OP5_ITEM item = appendChild(configuration, TID_SCALAR);
        writeText(item, VID_NAME, name);
        return item;
    };
    OP5_ITEM throttle = scalar(u"throttle");
    writeFixed(throttle, VID_POSX, uint16_t(s.throttleLow));
    writeFixed(throttle, VID_POSY, uint16_t(s.throttleHigh));
    OP5_ITEM steer = scalar(u"steer");
    writeFixed(steer, VID_POSX, uint16_t(s.steerLow));
    writeFixed(steer, VID_POSY, uint16_t(s.steerHigh));
    writeFixed(scalar(u"rpm"), VID_COUNT, uint16_t(s.rpmPulses));
    OP5_ITEM front = scalar(u"wheelf");
    writeFixed(front, VID_COUNT, uint16_t(s.frontWheelPulses));
    writeFixed(front, VID_DURATION, s.frontCircumference);
    OP5_ITEM rear = scalar(u"wheelr");
    writeFixed(rear, VID_COUNT, uint16_t(s.rearWheelPulses));
    writeFixed(rear, VID_DURATION, s.rearCircumference);
    OP5_ITEM gear = appendChild(configuration, TID_QL37_GEAR);
    writeFixed<uint8_t>(gear, VID_ENABLED, s.gearFromChannel ? 1 : 0);
    writeText(gear, VID_NAME, s.gearChannel);
    for (size_t i = 0; i < s.gearValues.size(); ++i) {
        OP5_ITEM slot = appendChild(gear, TID_QL37_GEAR);
        writeFixed(slot, VID_WORD, uint16_t(s.gearValues[i]));
        writeFixed<uint8_t>(slot, VID_BOOL, s.gearEnabled[i] ? 1 : 0);
    }
    for (const DisplayLoggerOutput& output : outputs_) {
        OP5_ITEM item = appendChild(configuration, TID_OUTPUT);
        writeText(item, VID_NAME, output.fullName);
        writeFixed<uint8_t>(item, VID_VISIBLE, output.primary ? 1 : 0);
        writeFixed<uint8_t>(item, VID_ENABLED, output.labelled ? 1 : 0);
    }
}

bool DisplayLoggerSetupBuilder::save(const zarn::String& path)
{
    Opalite5::LegacySession document;
    if (!build(document))
        return false;
    const uint32_t status = document.saveToFile(path);
    if (status == OP5_OK)
        return true;
    message.emit(zarn::translate(u"The display setup could not be saved to %0: %1")
                     .arg(path)
                     .arg(zarn::fromUtf8(document.lastErrorString()))
                     .str());
    return false;
}

bool DisplayLoggerSetupBuilder::saveAs(const zarn::String& path)
{
    if (!save(path))
        return false;
    path_ = path;
    return true;
}

bool DisplayLoggerSetupBuilder::saveCopy(const zarn::String& path)
{
    return save(path);
}

} // namespace qmr
