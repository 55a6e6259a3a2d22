// The document's members over well-known places of its store tree: setup name
// and version, the font page, file extensions, CAN ports, items by name, the
// monitor list, unique names and the unit cache.

#include <setup/document/SetupModel.h>
#include <setup/document/SetupItemVisitor.h>
#include <setup/document/TagDefinitionsModel.h>

#include <opalite/ValueAccessors.h>
#include <setup/document/EmbeddedFontFace.h>
#include <setup/document/SetupGroupImpl.h>
#include <setup/document/SetupItemImpl.h>
#include <setup/document/SetupUndoScope.h>

#include <opalite5/Identifiers.h>

#include "document/CurrentFailure.h"
#include "document/SetupIds.h"
#include "document/WholeStep.h"

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/os/Path.h"
#include "zarn/units/UnitSystem.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace {

// Answers questions about the document by walking its store tree: setup name and version, font
// page, CAN ports, equipment, outputs, monitor gauges, free names and units. Lookups mostly return
// null or a fixed default when a page or parent item is absent, so callers can ask before a
// document is complete. Changes open an undo scope first, and those of several writes run through
// wholeOrNothing, so that they succeed or fail as one step. Unique names draw on a name index that
// is built on first use for each TID, with a plain tree walk when there is none.
constexpr uint32_t kCanReceivedFilter = 0x10000;
constexpr uint32_t kFixedInput = 0x100;
constexpr uint16_t kMonitorGauge = 10;

std::string nameOf(const SetupItem& item)
{
    std::string name;
    item.getUtf8(VID_NAME, name);
    return name;
}

// A fixed-size value only when the store holds exactly that many bytes.
template <class T>
bool readExact(const SetupItem& item, uint16_t vid, T& value)
{
    // The size is compared first, so a value stored with another width is refused instead of being
    // partly read. Callers then set their own default.
    return item.valueSize(vid) == sizeof value && item.getValue(vid, &value, sizeof value);
}

zarn::String clearLabel(int port)
{
    // Ports count from 0 in the code and from 1 in the text shown: port 0 reads "Port 1".
    return zarn::translate(u"Clear CAN Receive on Port %0").arg(port + 1).str();
}

// The number after a name's prefix as the C library's strtoul reads it into 32
// bits: white space, one sign, digits; too large a value gives 0xFFFFFFFF. The
// position stays at the start when there are no digits.
uint32_t readNumber(std::string_view text, size_t& position)
{
    size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || (text[at] >= '\t' && text[at] <= '\r')))
        ++at;
    // The sign is applied at the end by unsigned wraparound: "-5" gives 0xFFFFFFFB.
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        negative = text[at++] == '-';
    const size_t digits = at;
    uint64_t value = 0;
    bool overflow = false;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        value = value * 10 + static_cast<uint64_t>(text[at] - '0');
        // Clamping at each digit keeps the 64-bit product from overflowing however long the digit
        // run is, and the loop still consumes all digits so that the position ends after them.
        if (value > 0xFFFFFFFFu) {
            overflow = true;
            value = 0xFFFFFFFFu;
        }
    }
    // White space or a sign without digits counts as nothing read, so the caller sees the whole
    // text as the remainder.
    if (at == digits) {
        position = 0;
        return 0;
    }
    position = at;
    // Tested before the sign, so a negative number that is too large also gives 0xFFFFFFFF.
    if (overflow)
        return 0xFFFFFFFFu;
    const auto number = static_cast<uint32_t>(value);
    return negative ? 0u - number : number;
}

} // namespace

// The number is written in plain decimal without padding: prefix "Out ", number 3 and an empty
// suffix give "Out 3".
zarn::String UniqueNamePattern::nameFor(uint32_t number) const
{
    return zarn::fromUtf8((prefix + std::to_string(number) + suffix).c_str());
}

// --- name, version, pages ---

zarn::RCPtr<SetupItem> SetupModel::pageItem(uint16_t id) const
{
    return parts_ && parts_->screen ? parts_->screen->pageItem(id) : nullptr;
}

// "Undefined" stands for a missing page 0 only; a page without a stored name gives an empty text.
std::string SetupModel::setupName() const
{
    const zarn::RCPtr<SetupItem> page = pageItem(0);
    if (!page)
        return "Undefined";
    std::string name;
    page->getUtf8(VID_SETUP_NAME, name);
    return name;
}

// Writing the name already held is skipped too, so it leaves no empty undo step.
void SetupModel::setSetupName(const std::string& name)
{
    const zarn::RCPtr<SetupItem> page = pageItem(0);
    // Without page 0 there is nowhere to write, and no step to record.
    if (!page || name == setupName())
        return;
    SetupUndoScope scope = UndoScope(*this, "Set setup name");
    if (!page->setUtf8(VID_SETUP_NAME, name.c_str()))
        throw zarn::InternalException(zarn::String(u"The setup name could not be stored"));
}

// Joins the major number, a letter from the top byte of the minor value and its low ten bits as at
// least three digits. Major 3 with minor 0x5200002A gives "3R042"; with neither value stored the
// result is "0R000".
std::string SetupModel::versionText() const
{
    const zarn::RCPtr<SetupItem> page = pageItem(0);
    if (!page)
        return "Unknown version";
    int32_t major = 0;
    if (!readExact(*page, VID_SETUP_VER_MAJOR, major))
        major = 0;
    uint32_t minor = 0x52000000u;
    if (!readExact(*page, VID_SETUP_VER_MINOR, minor))
        minor = 0x52000000u;
    std::string text = std::to_string(major);
    // A zero letter ends the text, as it would end a C string.
    const auto letter = static_cast<unsigned char>(minor >> 24);
    if (letter == 0)
        return text;
    // Going through UTF-16 turns a letter above 0x7F into a proper two-byte UTF-8 sequence instead
    // of a lone byte.
    const char16_t wide[] = {static_cast<char16_t>(letter), 0};
    text += zarn::toUtf8(std::u16string_view(wide, 1));
    // Ten bits reach 1023 at most, so four digits and the terminator fit.
    char build[8];
    std::snprintf(build, sizeof build, "%03u", minor & 0x3FFu);
    return text + build;
}

// Asks the screen part first and then searches the display's pages by id, so the page is also
// found while no screen part can supply it.
zarn::RCPtr<SetupItem> SetupModel::findFontPage() const
{
    if (zarn::RCPtr<SetupItem> page = pageItem(setupids::kFontPage))
        return page;
    const zarn::RCPtr<SetupItem> display = displayItem();
    return display ? display->findLocalUInt16(TID_SCREEN_PAGES, VID_IDNUM, setupids::kFontPage) : nullptr;
}

zarn::RCPtr<SetupItem> SetupModel::ensureFontPage()
{
    if (zarn::RCPtr<SetupItem> page = findFontPage())
        return page;
    // The scope is opened only once the page is known to be missing, so finding an existing one
    // records nothing.
    SetupUndoScope scope(*this, SetupUndoScope::Inert);
    scope.openLabelled(zarn::translate(u"Create Screen %0").arg(setupids::kFontPage).str());
    return screen().createPage(setupids::kFontPage);
}

// The faces are children of the font item that holds the bytes, so the search finds the face and
// the data comes from its parent. The result carries a pointer to the stored value, not a copy
// made here, so it must not be used after that value is changed or removed.
EmbeddedFontData SetupModel::embeddedFontData(const std::string& fontName, int variantIndex) const
{
    const zarn::RCPtr<SetupItem> variant =
        findEmbeddedFontFace(findFontPage(), zarn::fromUtf8(fontName), variantIndex);
    if (!variant || !variant->isValid())
        return {};
    const zarn::RCPtr<SetupItem> font = variant->parentItem();
    if (!font)
        return {};
    EmbeddedFontData result;
    if (!readExact(*variant, VID_FONT_FREETYPE_FACE_INDEX, result.faceIndex))
        result.faceIndex = 0;
    OP5_ITEM handle = font->storeItem();
    // Done before the value pointer is asked for, so that the pointer refers to the item's data in
    // memory.
    OP5_moveItemToRam(handle);
    result.data = OP5_getValuePtr(handle, VID_DATA);
    uint32_t declared = 0;
    if (!result.data || !readExact(*font, VID_DATA_SIZE, declared))
        declared = 0;
    // The declared size comes from the file: never more than the bytes held.
    const uint32_t held = OP5_getValueSize(handle, VID_DATA);
    // The third bound keeps the cast to int32_t from turning negative. A declared 500 with 300
    // held gives 300, and a missing pointer or size gives 0.
    result.size = static_cast<int32_t>(std::min<uint32_t>({declared, held, 0x7FFFFFFFu}));
    return result;
}

zarn::String SetupModel::pageName(uint16_t id) const
{
    return parts_ && parts_->screen ? parts_->screen->pageName(id) : zarn::String();
}

void SetupModel::ensureFileExtension(zarn::String& path) const
{
    if (!needsFileExtension(path))
        return;
    zarn::String extension = fileExtension();
    // The empty test must come first, because front() may not be called on an empty view.
    if (extension.empty() || std::u16string_view(extension).front() != u'.')
        extension = zarn::String(u".") + extension;
    path = zarn::stemPath(path) + extension;
}

// --- CAN ports ---

zarn::RCPtr<SetupItem> SetupModel::portItem(int port) const
{
    // A negative port gives null here, and the functions built on this one rely on it instead of
    // checking the range themselves.
    const zarn::RCPtr<SetupItem> display = displayItem();
    return display && port >= 0 ? display->item(TID_CONNECTION, port) : nullptr;
}

PortMode SetupModel::portMode(int port) const
{
    const zarn::RCPtr<SetupItem> item = portItem(port);
    if (!item)
        return PortNone;
    // The presence of the value alone decides, not its content, which is why setPortMode switches
    // by inserting or deleting it.
    return item->hasValue(VID_OBDII_PID) ? PortObdii : PortCanReceive;
}

void SetupModel::setPortMode(int port, int mode)
{
    const zarn::RCPtr<SetupItem> item = portItem(port);
    if (!item || mode == portMode(port))
        return;
    // Reached only for an existing port whose mode would change, so PortNone is refused here,
    // whereas any mode for a missing port is silently ignored.
    if (mode != PortCanReceive && mode != PortObdii)
        throw zarn::InternalException(zarn::String(u"Invalid port mode"));
    // The mode and the channels it drops are one step.
    SetupUndoScope scope(*this, SetupUndoScope::Inert);
    scope.openLabelled(clearLabel(port));
    wholeOrNothing(scope, [&] {
        if (mode == PortCanReceive) {
            item->deleteValue(VID_OBDII_PID);
            clearCanReceive(port);
        } else {
            clearCanReceive(port);
            item->insertValueT<uint8_t>(VID_OBDII_PID, 1);
        }
    });
}

void SetupModel::clearCanReceive(int port)
{
    if (!parts_ || !parts_->channels)
        return;
    // The channels are collected before the first one is removed, since removal can change the
    // list being walked. Weak pointers are kept so that this list does not hold a channel alive
    // after it is gone.
    std::vector<std::weak_ptr<setupparts::Channel>> doomed;
    for (const std::weak_ptr<setupparts::Channel>& weak : parts_->channels->channelsOfType(kCanReceivedFilter)) {
        const std::shared_ptr<setupparts::Channel> channel = weak.lock();
        // Fixed inputs stay even when they belong to this port.
        if (channel && (channel->kindFlags() & kFixedInput) == 0 && channel->canPort() == port)
            doomed.push_back(channel);
    }
    SetupUndoScope scope(*this, SetupUndoScope::Inert);
    scope.openLabelled(clearLabel(port));
    wholeOrNothing(scope, [&] {
        for (const std::weak_ptr<setupparts::Channel>& weak : doomed) {
            // Removing one channel may take another with it (its CAN input's
            // last user): a channel gone by its turn is already removed.
            if (const std::shared_ptr<setupparts::Channel> channel = weak.lock())
                channel->remove();
        }
    });
}

// Gives the position of the source's parent among all equipment, counted through the TIDs in the
// order of equipmentTids(). With one item of the first TID and two of the second, the last of them
// has index 1 and gives 1 + 1 = 2. externalEquipmentItem reverses this, so both must use the same
// order. A result of -1 means the source does not belong to listed equipment.
int SetupModel::canPortOfSource(const zarn::RCPtr<SetupItem>& source) const
{
    const zarn::RCPtr<SetupItem> parent = source ? source->parentItem() : nullptr;
    const zarn::RCPtr<SetupItem> root = storeRootItem();
    // Equipment counts only as a child of the store root.
    if (!parent || !root || parent->parentItem().get() != root.get())
        return -1;
    int sum = 0;
    for (const uint16_t tid : equipmentTids()) {
        if (tid == parent->tid())
            return parent->index() < 0 ? -1 : parent->index() + sum;
        sum += root->itemCount(tid);
    }
    return -1;
}

zarn::RCPtr<SetupItem> SetupModel::externalEquipmentItem(int index) const
{
    const zarn::RCPtr<SetupItem> root = storeRootItem();
    if (!root || index < 0)
        return nullptr;
    int sum = 0;
    for (const uint16_t tid : equipmentTids()) {
        const int count = root->itemCount(tid);
        // The sum holds the items of all earlier TIDs: with counts 1 and 2, index 2 passes the
        // first TID and becomes item 1 of the second.
        if (index < sum + count)
            return root->item(tid, index - sum);
        sum += count;
    }
    return nullptr;
}

// --- items by name ---

zarn::RCPtr<SetupItem> SetupModel::findEventManagerOutput() const
{
    const zarn::RCPtr<SetupItem> display = displayItem();
    return display ? display->findShallowUtf8(TID_OUTPUT, VID_NAME, "EVENT MGR") : nullptr;
}

// The first EMS item wins over the display when both have an output of this name.
zarn::RCPtr<SetupItem> SetupModel::findOutputNamed(const std::string& name) const
{
    if (const zarn::RCPtr<SetupItem> engine = storeRootItem() ? storeRootItem()->item(EQUIP_EMS, 0) : nullptr) {
        if (zarn::RCPtr<SetupItem> found = engine->findShallowUtf8(TID_OUTPUT, VID_NAME, name.c_str()))
            return found;
    }
    const zarn::RCPtr<SetupItem> display = displayItem();
    return display ? display->findShallowUtf8(TID_OUTPUT, VID_NAME, name.c_str()) : nullptr;
}

zarn::RCPtr<SetupItem> SetupModel::findItemNamed(uint16_t tid, const std::string& name) const
{
    const zarn::RCPtr<SetupItem> root = storeRootItem();
    return root ? root->findUtf8(tid, VID_NAME, name.c_str()) : nullptr;
}

zarn::RCPtr<SetupItem> SetupModel::findItemNamed(uint16_t tid, const zarn::String& name) const
{
    return findItemNamed(tid, zarn::toUtf8(name));
}

// Searches from the store root, a different starting point from findOutputNamed, so the two need
// not agree on a name.
bool SetupModel::hasOutputNamed(const zarn::String& name) const
{
    return findItemNamed(TID_OUTPUT, name) != nullptr;
}

zarn::RCPtr<SetupItem> SetupModel::menuChannelItem() const
{
    const zarn::RCPtr<SetupItem> display = displayItem();
    const zarn::RCPtr<SetupItem> menu = display ? display->item(TID_MENU_SSR, 0) : nullptr;
    if (!menu || !menu->isValid())
        return nullptr;
    // The link is followed backwards: the records that refer to the menu item are gathered, and
    // the first whose parent is an output names the channel.
    std::vector<zarn::RCPtr<SetupItem>> records;
    menu->referrers(records);
    for (const zarn::RCPtr<SetupItem>& record : records) {
        if (zarn::RCPtr<SetupItem> owner = record->parentItem(); owner && owner->tid() == TID_OUTPUT)
            return owner;
    }
    return nullptr;
}

std::weak_ptr<setupparts::Channel> SetupModel::menuChannel() const
{
    const zarn::RCPtr<SetupItem> item = menuChannelItem();
    return item ? channelForItem(item) : std::weak_ptr<setupparts::Channel>();
}

zarn::RCPtr<SetupItem> SetupModel::addAutoChannel(int kind, const zarn::String& name)
{
    SetupUndoScope scope(*this, SetupUndoScope::Inert);
    scope.openLabelled(zarn::translate(u"Add Channel %0").arg(name).str());
    return wholeOrNothing(scope, [&] {
        const std::shared_ptr<setupparts::Channel> channel = addChannel(kind, name).lock();
        zarn::RCPtr<SetupItem> item = channel ? channel->item() : nullptr;
        // Throwing inside the step makes wholeOrNothing take back a channel that was added but
        // could not be marked as automatic.
        if (!item || !item->insertValueT<uint8_t>(VID_AUTO, 1))
            throw zarn::InternalException(zarn::String(u"SetupModel::addAutoChannel: the channel was not made"));
        return item;
    });
}

void SetupModel::addMonitorChannel(const zarn::RCPtr<SetupItem>& source)
{
    const zarn::RCPtr<SetupItem> page = pageItem(0);
    if (!page)
        return;
    // Without a source the name is empty, and the duplicate search below then looks for a
    // reference with an empty name.
    const std::string name = source ? nameOf(*source) : std::string();
    const zarn::RCPtr<SetupGroup> gauges = page->group(TID_GAUGE, 1);
    // Only a monitor gauge makes the display watch a channel: the LED rules
    // gauge on the same page names every channel its rules read.
    for (const zarn::RCPtr<SetupItem>& gauge : gauges ? gauges->items() : std::vector<zarn::RCPtr<SetupItem>>()) {
        uint16_t kind = 0;
        // A match is by reference name, not by item, and the gauge must also be of the monitor
        // kind. One hit ends the call before any undo step is opened.
        if (gauge && gauge->findShallowUtf8(TID_REFERENCE, VID_NAME, name.c_str()) &&
            gauge->getValueTP<uint16_t>(VID_GAUGE, &kind) && kind == kMonitorGauge)
            return;
    }
    SetupUndoScope scope = UndoScope(*this, "Add monitor channel");
    wholeOrNothing(scope, [&] {
        const zarn::RCPtr<SetupItem> gauge = page->insertItem(TID_GAUGE, -1);
        if (!gauge || !gauge->insertValueT<uint16_t>(VID_GAUGE, kMonitorGauge) ||
            !gauge->setUtf8(VID_NAME, name.c_str()))
            throw zarn::InternalException(zarn::String(u"The monitor gauge could not be made"));
        // The reference is set after the gauge exists; a failure here undoes the new gauge as
        // well.
        if (source)
            gauge->setReference(setupids::kGaugeSourceReference, VID_NAME, source);
        else
            gauge->removeReference(setupids::kGaugeSourceReference);
    });
}

// --- unique names ---

zarn::String SetupModel::makeUniqueName(uint16_t tid, const zarn::String& baseName,
                                        const UniqueNamePattern& pattern) const
{
    // Collects the numbers in use under the pattern, then picks the lowest free one from 1 up.
    // baseName comes back unchanged only if no item has that name or fits the pattern; with "Speed
    // 2" present and the prefix "Speed ", the base "Speed" therefore becomes "Speed 1".
    const std::string base = zarn::toUtf8(baseName);
    std::vector<uint32_t> numbers;
    const auto take = [&](std::string_view name, uint32_t count, bool exact) {
        if (exact) {
            // An exact match of the base name adds zeros: they take no number but keep the list
            // from being empty, which forces a numbered name.
            numbers.insert(numbers.end(), count, 0);
            return;
        }
        const std::string_view rest = name.substr(pattern.prefix.size());
        size_t end = 0;
        const uint32_t number = readNumber(rest, end);
        // What follows the digits must be the whole suffix, so with an empty suffix "Out 3b" does
        // not occupy 3.
        if (rest.substr(end) == pattern.suffix)
            numbers.insert(numbers.end(), count, number);
    };
    if (const SetupNameIndex* index = ensureNameIndex(tid)) {
        index->visit(tid, base, pattern.prefix, take);
    } else {
        SetupItemVisitor visitor{rootItem(), tid, VID_NAME, 0, 0xFFFF};
        std::string name;
        visitor.run([&](const zarn::RCPtr<SetupItem>& item) {
            item->getUtf8(VID_NAME, name);
            // Both tests run on each name, since a base such as "Out 1" can also fit the pattern
            // and must then occupy its number as well.
            if (name == base)
                take(name, 1, true);
            if (name.starts_with(pattern.prefix))
                take(name, 1, false);
        });
    }
    if (numbers.empty())
        return baseName;
    // Zero is always taken, so numbering starts at 1.
    numbers.push_back(0);
    const size_t count = numbers.size();
    std::vector<bool> taken(count, false);
    // Larger numbers can be ignored, because that many entries cannot block every value up to the
    // count. In use 1 and 4: the list is 1, 4, 0, the count 3, and 2 is free. In use 1 and 2: all
    // three slots are taken, find returns the end, and the answer is 3.
    for (const uint32_t number : numbers)
        if (number < count)
            taken[number] = true;
    const auto free = std::find(taken.begin(), taken.end(), false);
    return pattern.nameFor(static_cast<uint32_t>(free - taken.begin()));
}

// May return null when there is no store root node, and makeUniqueName then walks the items
// itself. It is const but creates and fills nameIndex_ on demand.
SetupNameIndex* SetupModel::ensureNameIndex(uint16_t tid) const
{
    if (!storeRootNode_ || (nameIndex_ && nameIndex_->tracks(tid)))
        return nameIndex_.get();
    if (!nameIndex_)
        nameIndex_ = std::make_unique<SetupNameIndex>();
    // Filled once per TID from the tree; the nodes keep it in step from then
    // on. Reading every name of a large setup costs more than the walk.
    nameIndex_->track(tid);
    // An explicit stack replaces recursion, so a deep tree cannot exhaust the call stack. The raw
    // pointers hold because the groups keep their children while the tree is only read.
    std::vector<SetupItemImpl*> pending{storeRootNode_.get()};
    while (!pending.empty()) {
        SetupItemImpl* node = pending.back();
        pending.pop_back();
        if (node->isValid() && node->tid() == tid)
            node->refreshNameEntry();
        for (const zarn::RCPtr<SetupGroupImpl>& group : node->groups())
            for (const zarn::RCPtr<SetupItemImpl>& child : group->items())
                if (child)
                    pending.push_back(child.get());
    }
    return nameIndex_.get();
}

zarn::String SetupModel::uniqueItemName(uint16_t tid, const UniqueNamePattern& pattern) const
{
    // Without a preferred name the first candidate is number 1 of the pattern.
    const zarn::String base = pattern.preferredName.empty() ? pattern.nameFor(1) : pattern.preferredName;
    return makeUniqueName(tid, base, pattern);
}

zarn::String SetupModel::uniqueOutputName(const UniqueNamePattern& pattern) const
{
    return uniqueItemName(TID_OUTPUT, pattern);
}

ItemWalker SetupModel::tagItemWalker() const
{
    return ItemWalker{storeRoot(), 0, VID_TAGS, 0xFFFF};
}

// --- units ---

const zarn::units::UnitID& SetupModel::unitOfValue(const SetupItem& item, uint16_t vid)
{
    // The scratch text is a member reused between calls, so it is cleared first to keep an earlier
    // unit from showing through.
    unitScratch_.clear();
    if (!item.hasValue(vid) || !item.getUtf16(vid, unitScratch_))
        return emptyUnit_;
    return cachedUnit(zarn::String(unitScratch_));
}

const zarn::units::UnitID& SetupModel::cachedUnit(const zarn::String& text)
{
    // The key is the exact text, so each distinct spelling is parsed once and has its own entry.
    const std::u16string key(text);
    auto found = unitCache_.find(key);
    if (found == unitCache_.end())
        found = unitCache_.emplace(key, zarn::units::UnitID(text)).first;
    return found->second;
}

zarn::String SetupModel::unitLabel(const zarn::units::UnitID& unit) const
{
    if (unit.mainPart.empty() && unit.prefix.empty())
        return {};
    const zarn::units::Unit* found = unitSystem_ ? unitSystem_->active().findUnit(unit) : nullptr;
    // A unit the active system does not know is shown by its main part alone, without the prefix.
    return found ? found->unit : unit.mainPart;
}
