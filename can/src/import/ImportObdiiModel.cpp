/*
 * Builds the tree of ports, ECUs and PIDs that an OBD-II import picks from, filled from a scan log
 * or a definition database, and keeps its tick states. Rows hold raw pointers to port and ECU
 * records that the model owns separately, so rows have to be cleared before records. Adopting a
 * database also builds two lookups, the defined PIDs and the frame names. The database walk adds
 * the port first, then ECUs, then PIDs under the ECU that transmits them. Tick changes pass
 * through the model, which carries them down and up the tree.
 */
#include <can/import/ImportObdiiModel.h>

#include <can/import/ObdiiChannelName.h>
#include <can/import/TreeCheckStates.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/domain/CanIdText.h"
#include "zarn/os/Folders.h"
#include "zarn/os/Path.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string_view>
#include <variant>

namespace can {

namespace {

constexpr char16_t kDefinitionsFileName[] = u"OBDII_PIDs.obdiidefs";
constexpr char16_t kProductName[] = u"Vantic Studio";
constexpr std::string_view kPlaceholderNode = "Vector__XXX";

zarn::String utf8Text(const std::string& text) { return zarn::fromUtf8(std::string_view(text)); }

// Upper-case hexadecimal, zero-filled to the width.
std::string hexDigits(uint64_t value, int width)
{
    char digits[24];
    std::snprintf(digits, sizeof digits, "%0*llX", width, static_cast<unsigned long long>(value));
    return digits;
}

// The ECU_ADDRESS attribute in the program's form: bit 31 of the 32-bit
// value marks a 29-bit identifier, else the identifier is the low 11 bits.
uint32_t ecuAddress(const sdb::node& node)
{
    // A node without the attribute yields 0, which the import takes as an unknown identifier and
    // asks the user for.
    const sdb::value* value = node.attributes().find("ECU_ADDRESS");
    if (value == nullptr)
        return 0;
    // Narrowing to 32 bits keeps the bit pattern even if the attribute was read as a negative
    // number. 0x98DAF110 has bit 31 set and becomes identifier 0x18DAF110 with the extended flag;
    // 0x7E8 stays 0x7E8.
    const auto bits = static_cast<uint32_t>(static_cast<uint64_t>(value->integer_view()));
    if ((bits & 0x80000000u) != 0)
        return (bits & zarn::kCanIdMask) | zarn::kCanIdExtended;
    return bits & zarn::kCanIdStandardMask;
}

// The speed is an attribute of the database that holds the network, not of the network itself.
// Without it 500 is assumed. Values are clamped to 16 bits before the cast, so 70000 gives 65535
// and -1 gives 0 instead of wrapping.
uint16_t busSpeedKhz(const sdb::network& network)
{
    const sdb::database* database = network.get_database();
    const sdb::value* value = database != nullptr ? database->attributes().find("BUS_SPEED_KHZ") : nullptr;
    if (value == nullptr)
        return 500;
    return static_cast<uint16_t>(std::clamp<int64_t>(value->integer_view(), 0, std::numeric_limits<uint16_t>::max()));
}

} // namespace

// The mask is read from the highest bit of each byte down, with PID 1 at the top of byte 0. PID 12
// is bit 11, so byte 1 is tested against 0x80 >> 3, which is 0x10. PID 0 has no bit, and PID 256
// is the last bit of byte 31.
bool ObdiiEcuRecord::supportsPid(int pid) const noexcept
{
    if (pid < 1 || pid > 256)
        return false;
    const int bit = pid - 1;
    return (pidMask[static_cast<size_t>(bit / 8)] & (0x80u >> (bit % 8))) != 0;
}

// Recasts the general channel-name parse into PID terms. A name parsed as a high byte becomes
// hidden, which keeps it out of the tree and out of the defined PIDs.
ObdiiPidName parseObdiiPidName(std::string_view frameName, uint32_t frameId)
{
    const ObdiiChannelName parsed = parseObdiiChannelName(frameName, frameId);
    ObdiiPidName result;
    result.displayName = parsed.baseName;
    result.info.hidden = parsed.highByte ? 1 : 0;
    result.info.mode = parsed.mode;
    result.info.size = parsed.length;
    result.info.pid = static_cast<int32_t>(parsed.pid);
    return result;
}

// --- the column ---

ImportObdiiModelTraits::ImportObdiiModelTraits(ImportObdiiModel* model)
{
    Column column;
    column.extraFlags = zarn::ModelFlag::Checkable;
    column.textFn = [](const ImportObdiiNode& row) { return row.label; };
    column.toolTipFn = [](const ImportObdiiNode& row) { return row.description; };
    column.roleValueFns[zarn::kDisplayRole] = [](const ImportObdiiNode& row) { return zarn::Variant(row.label); };
    column.roleValueFns[zarn::kToolTipRole] = [](const ImportObdiiNode& row) {
        return zarn::Variant(row.description);
    };
    column.roleValueFns[zarn::kIconRole] = [](const ImportObdiiNode& row) { return zarn::Variant(iconName(row.kind)); };
    column.bindValue(
        zarn::kCheckStateRole, [](const ImportObdiiNode& row) { return zarn::Variant(row.checkState); },
        [model](ImportObdiiNode& row, const zarn::Variant& value) {
            // The edit goes through the model because a tick also changes the rows below and
            // above. Traits made without a model cannot do that, so they refuse the edit.
            if (model == nullptr)
                return false;
            model->setCheckState(row, value.toInt());
            return true;
        });
    columns.push_back(std::move(column));
}

// Kinds outside 1 to 4, the root among them, get an empty name.
zarn::String ImportObdiiModelTraits::iconName(int kind)
{
    switch (kind) {
    case 1:
        return zarn::String(u"can-bus.png");
    case 2:
        return zarn::String(u"can-node.png");
    case 3:
        return zarn::String(u"can-message.png");
    case 4:
        return zarn::String(u"can-signal.png");
    default:
        return zarn::String();
    }
}

// --- the model ---

ImportObdiiModel::ImportObdiiModel()
{
    // The column's setter captures this pointer, so the model has to stay at its address. Handing
    // it around by unique_ptr, as the open functions do, keeps that true.
    traits_ = ImportObdiiModelTraits(this);
    root()->value.kind = ImportObdiiNode::Root;
}

ImportObdiiModel::~ImportObdiiModel() = default;

// The factory can supply a model of a derived type, and its failures are caught here as well.
// Every exception ends as a null result plus a report; without a reporter, null is the only sign
// of failure. A negative preferred port means no preference.
std::unique_ptr<ImportObdiiModel> ImportObdiiModel::openScanLog(const zarn::String& path, int preferredPort,
                                                                const ErrorReporter& report, const Factory& make)
{
    try {
        std::unique_ptr<ImportObdiiModel> model = make ? make() : std::make_unique<ImportObdiiModel>();
        if (!model)
            throw zarn::InternalException(zarn::String(u"ImportObdiiModel::openScanLog: no model made"));
        if (preferredPort >= 0)
            model->setPreferredPort(preferredPort);
        parseObdiiLog(*model, path);
        return model;
    } catch (...) {
        if (report)
            report(zarn::exceptionText(std::current_exception()));
    }
    return nullptr;
}

// Follows the same contract as openScanLog. The walk swallows its own errors, so a database that
// loads but is walked only in part still returns a model.
std::unique_ptr<ImportObdiiModel> ImportObdiiModel::openDatabase(const zarn::String& path, int preferredPort,
                                                                 const ErrorReporter& report, const Factory& make)
{
    try {
        std::unique_ptr<ImportObdiiModel> model = make ? make() : std::make_unique<ImportObdiiModel>();
        if (!model)
            throw zarn::InternalException(zarn::String(u"ImportObdiiModel::openDatabase: no model made"));
        if (preferredPort >= 0)
            model->setPreferredPort(preferredPort);
        model->loadCanDefinitionFile(path);
        return model;
    } catch (...) {
        if (report)
            report(zarn::exceptionText(std::current_exception()));
    }
    return nullptr;
}

zarn::String ImportObdiiModel::obdiiDefinitionsPath()
{
    return zarn::joinPath(zarn::getAppDataDirectory(), zarn::String(kDefinitionsFileName));
}

zarn::String ImportObdiiModel::definitionsFile() const
{
    return definitionsFile_.empty() ? obdiiDefinitionsPath() : definitionsFile_;
}

void ImportObdiiModel::loadObdiiDefinitions()
{
    // The old definitions go first, so a failed load leaves the model with none instead of with
    // stale ones. A file that loads without any network counts as failed too and ends in the same
    // message.
    adoptDefinitions(nullptr);
    auto loaded = std::make_unique<ImportDbcModel>();
    try {
        loaded->load(definitionsFile());
    } catch (const zarn::Exception&) {
        // Whatever went wrong, the cure is the same: the message says it.
    }
    if (loaded->hasNetworks())
        adoptDefinitions(std::move(loaded));
    if (!definitions_)
        throw zarn::Exception(
            zarn::translate(u"OBDII definitions file not found. Please reinstall %0").arg(kProductName).str());
}

// Rows and definitions are dropped before the file is read, so after a failure the model is empty.
// The new exception puts the path in front of the loader's own message.
void ImportObdiiModel::loadCanDefinitionFile(const zarn::String& path)
{
    reset();
    adoptDefinitions(nullptr);
    auto loaded = std::make_unique<ImportDbcModel>();
    try {
        loaded->load(path);
    } catch (const zarn::Exception& error) {
        throw zarn::Exception(zarn::translate(u"Failed to load %0").arg(path).str() + zarn::String(u"\n") +
                              error.message());
    }
    loadCanDefinitions(std::move(loaded));
}

// Resets again by itself, so it does not depend on what the caller did before. Null definitions
// are refused like ones without a network, with an empty path in the message.
void ImportObdiiModel::loadCanDefinitions(std::unique_ptr<ImportDbcModel> definitions)
{
    reset();
    adoptDefinitions(nullptr);
    if (!definitions || !definitions->hasNetworks()) {
        const zarn::String path = definitions ? definitions->path() : zarn::String();
        throw zarn::Exception(zarn::translate(u"Failed to load %0").arg(path).str());
    }
    // Ownership has to pass to the model before the walk, which starts at the root of
    // definitions_.
    adoptDefinitions(std::move(definitions));
    try {
        addDatabaseEntry(*definitions_->root());
    } catch (const zarn::Exception&) {
        // What the walk added so far stays, and the model is used.
    }
}

// Null is allowed and leaves both lookups empty. They are rebuilt here on each change of
// definitions_, so they cannot describe an earlier database.
void ImportObdiiModel::adoptDefinitions(std::unique_ptr<ImportDbcModel> definitions)
{
    definitions_ = std::move(definitions);
    definedPids_.clear();
    frameNames_.clear();
    const sdb::network* network = definitionFrames();
    if (network == nullptr)
        return;
    // One flag for each 16-bit value, indexed by the low 16 bits of the frame identifier: frame
    // 0x1010C sets flag 0x010C.
    definedPids_.assign(0x10000, false);
    for (size_t i = 0; i < network->frame_count(); ++i) {
        const sdb::frame& frame = *network->frame_at(i);
        // With duplicate identifiers the first name stays, because emplace does not overwrite.
        // Hidden frames are named here as well, although they set no flag.
        frameNames_.emplace(frame.id(), frame.name());
        // A hidden definition hides only itself, not the frames after it.
        if (parseObdiiPidName(frame.name(), frame.id()).info.hidden == 0)
            definedPids_[frame.id() & 0xFFFFu] = true;
    }
}

// Definitions come from the first network; further networks in the database are not consulted.
const sdb::network* ImportObdiiModel::definitionFrames() const noexcept
{
    if (!definitions_ || !definitions_->hasNetworks())
        return nullptr;
    return definitions_->database().network_at(0);
}

// Having no definitions counts as protected.
bool ImportObdiiModel::definitionsProtected() const noexcept
{
    return !definitions_ || definitions_->isProtected();
}

// Leaves the definitions alone; the load functions drop those in a separate step.
void ImportObdiiModel::reset()
{
    // The rows point at the records: they go first.
    clear();
    portNodes_.clear();
    ports_.clear();
    pidCounts_.clear();
    currentPidInfo_ = ObdiiPidInfo();
    currentPidName_.clear();
    currentPort_ = -1;
    currentPortNode_ = nullptr;
    currentEcuNode_ = nullptr;
}

// The row keeps the bare pointer, so the record has to outlive it in ports_. Ports stay in the
// order they were added, whereas the database walk sorts its ECU and PID rows.
ImportObdiiModel::Node* ImportObdiiModel::addPortNode(ObdiiPortRecord* port, const zarn::String& label)
{
    ImportObdiiNode value(ImportObdiiNode::Port, label);
    value.port = port;
    return appendChild(nullptr, value);
}

// --- the database walk ---

ImportObdiiModel::Node* ImportObdiiModel::insertByLabel(Node* parent, const ImportObdiiNode& value)
{
    // The binary search relies on the siblings being sorted by label already. Comparison is by
    // UTF-16 code unit, so "Zeta" comes before "abs". Equal labels go behind the ones already
    // there, which keeps them in walk order.
    const auto& siblings = parent->children();
    const std::u16string_view label(value.label);
    const auto at = std::upper_bound(siblings.begin(), siblings.end(), label,
                                     [](std::u16string_view text, const NodePtr& node) {
                                         return text < std::u16string_view(node->value.label);
                                     });
    return insertNode(parent, static_cast<int>(at - siblings.begin()), NodePtr(new Node(value)));
}

void ImportObdiiModel::addDatabaseEntry(const ImportDbcModel::Node& entry)
{
    // Each entry before its children, without recursion.
    std::vector<const ImportDbcModel::Node*> pending{&entry};
    while (!pending.empty()) {
        const ImportDbcModel::Node* at = pending.back();
        pending.pop_back();
        const ImportDbcNode& value = at->value;
        bool descend = true;
        switch (value.kind) {
        case ImportDbcNode::Network: {
            // The first network creates the one port row, and later networks reuse it, so all
            // their ECUs gather under the same port.
            if (portNodes_.empty()) {
                ports_.clear();
                currentPort_ = 0;
                auto port = std::make_unique<ObdiiPortRecord>();
                auto* const* network = std::get_if<sdb::network*>(&value.object);
                port->busSpeedKhz = network != nullptr && *network != nullptr ? busSpeedKhz(**network) : 500;
                port->hasEcus = 1;
                ports_.push_back(std::move(port));
                portNodes_.push_back(addPortNode(ports_.back().get(), zarn::String(u"OBDII")));
            }
            currentPortNode_ = portNodes_.front();
            currentEcuNode_ = nullptr;
            break;
        }
        case ImportDbcNode::Node: {
            // The outer pointer is null if the variant holds another type, the inner one if the
            // stored pointer is null; both have to be checked.
            auto* const* node = std::get_if<sdb::node*>(&value.object);
            // The node's own name, not the tree's label ("Default Node"): the
            // placeholder rule and the frames' transmitters need it.
            if (currentPortNode_ != nullptr && node != nullptr && *node != nullptr)
                addEcu((*node)->name(), ecuAddress(**node));
            break;
        }
        case ImportDbcNode::Message: {
            auto* const* frame = std::get_if<sdb::frame*>(&value.object);
            if (frame == nullptr || *frame == nullptr)
                throw zarn::InternalException(zarn::String(u"Expected SDBFrame object"));
            addDatabasePid(**frame);
            // Signals get no rows, so the walk stops at the frame.
            descend = false;
            break;
        }
        // These kinds make no row of their own, but their children are still visited.
        case 0:
        case ImportDbcNode::Database:
        case ImportDbcNode::Signal:
            break;
        default:
            descend = false;
            break;
        }
        if (!descend)
            continue;
        const auto& children = at->children();
        // The stack hands back the last entry first, so children are pushed in reverse: A, B, C go
        // in as C, B, A and are visited as A, B, C.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            pending.push_back(it->get());
    }
}

// Returns the row for a node, either a new one or the one already shown under that name. Null
// means there is no current port, or a record exists without a row.
ImportObdiiModel::Node* ImportObdiiModel::addEcu(const std::string& name, uint32_t canId)
{
    if (currentPortNode_ == nullptr || currentPort_ < 0 || static_cast<size_t>(currentPort_) >= ports_.size())
        return nullptr;
    ObdiiPortRecord& port = *ports_[static_cast<size_t>(currentPort_)];
    std::string display = name;
    // The placeholder is shown as "ECU" with its identifier in hexadecimal, or with nothing behind
    // it if the identifier is 0.
    if (name == kPlaceholderNode) {
        const zarn::String id = canId != 0 ? zarn::formatCanId(canId, zarn::kCanIdHex) : zarn::String();
        display = zarn::toUtf8(zarn::translate(u"ECU %0").arg(id).str());
    } else if (name.empty()) {
        display = zarn::toUtf8(zarn::translate(u"No Tx Node Assigned").str());
    }
    // Duplicates are judged by the shown name. The first record stays as it is, and a later node's
    // identifier is not taken over.
    for (const auto& ecu : port.ecus) {
        if (ecu->name != display)
            continue;
        for (const NodePtr& child : currentPortNode_->children())
            if (child->value.ecu == ecu.get())
                return child.get();
        return nullptr;
    }
    auto record = std::make_unique<ObdiiEcuRecord>();
    record->canId = canId;
    record->name = display;
    // Both names are kept because a frame's transmitter carries the node's own name, which differs
    // from the shown one for placeholders and empty names.
    record->nodeName = name;
    ImportObdiiNode value(ImportObdiiNode::Ecu, utf8Text(display));
    value.ecu = record.get();
    // Moving the unique_ptr does not move the record, so the pointer already put in the row stays
    // valid.
    port.ecus.push_back(std::move(record));
    return insertByLabel(currentPortNode_, value);
}

// Finds ECUs that have already been added, so nodes have to be walked before the frames they send.
// A hidden PID, or one whose transmitter matches no ECU row, gets no row.
void ImportObdiiModel::addDatabasePid(const sdb::frame& frame)
{
    const ObdiiPidName parsed = parseObdiiPidName(frame.name(), frame.id());
    currentPidInfo_ = parsed.info;
    currentPidName_ = parsed.displayName;
    if (parsed.info.hidden != 0 || currentPortNode_ == nullptr)
        return;
    currentEcuNode_ = nullptr;
    for (const NodePtr& child : currentPortNode_->children()) {
        const ObdiiEcuRecord* ecu = child->value.ecu;
        if (ecu != nullptr && (ecu->name == frame.transmitter() || ecu->nodeName == frame.transmitter())) {
            currentEcuNode_ = child.get();
            break;
        }
    }
    if (currentEcuNode_ == nullptr)
        return;
    ImportObdiiNode value(ImportObdiiNode::Pid, utf8Text(currentPidName_));
    value.pidInfo = currentPidInfo_;
    insertByLabel(currentEcuNode_, value);
}

// --- definitions ---

bool ImportObdiiModel::isPidDefined(int pid) const
{
    // The flags are empty without definitions, so the size check then answers false for each PID.
    return pid >= 0 && static_cast<size_t>(pid) < definedPids_.size() && definedPids_[static_cast<size_t>(pid)];
}

// A PID equal to a known frame identifier is shown with its name, such as "0C" followed by the
// frame's name. Otherwise the digits stand alone: two below 0x100, four up to 0xFFFF, eight above
// that, and sixteen for a negative value.
zarn::String ImportObdiiModel::pidLabel(int pid) const
{
    const uint64_t value = static_cast<uint64_t>(static_cast<int64_t>(pid));
    const int width = pid >= 0 && pid < 0x100 ? 2 : 4;
    if (const auto named = frameNames_.find(static_cast<uint32_t>(pid)); named != frameNames_.end())
        return zarn::translate(u"%0 %1")
            .arg(zarn::fromUtf8(hexDigits(static_cast<uint32_t>(pid), width)))
            .arg(utf8Text(named->second))
            .str();
    const int alone = pid < 0 ? 16 : pid > 0xFFFF ? 8 : width;
    return zarn::fromUtf8(hexDigits(value, alone));
}

// --- check states ---

ImportObdiiModel::Node* ImportObdiiModel::findNode(const ImportObdiiNode& value) const
{
    // Rows are compared by address, not by content. The argument has to be the value inside the
    // tree; a copy of it finds nothing.
    if (&root()->value == &value)
        return root();
    std::vector<Node*> pending{root()};
    while (!pending.empty()) {
        Node* at = pending.back();
        pending.pop_back();
        if (&at->value == &value)
            return at;
        const auto& children = at->children();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            pending.push_back(it->get());
    }
    return nullptr;
}

void ImportObdiiModel::setCheckState(const ImportObdiiNode& value, int state)
{
    setCheckState(findNode(value), state);
}

void ImportObdiiModel::setCheckState(Node* node, int state)
{
    // findNode gives null for a value that is not in the tree, and such a call changes nothing.
    if (node == nullptr)
        return;
    // A row is ticked or cleared; only the rows above can be partly ticked.
    state = state != 0 ? 1 : 0;
    // Any non-zero state, the partial one included, becomes 1. The rows below are set before the
    // rows above are updated, because an ancestor's state depends on its children's.
    node->value.checkState = state;
    setSubtreeCheckState(node, state);
    updateAncestorCheckStates(node);
    notifySelectionReset();
}

// Takes a snapshot, so ticks changed afterwards do not show until it runs again. The port filter
// matches the one in importSelected, so ports the import skips do not inflate the counts. A PID
// ticked under three ECUs counts 3.
void ImportObdiiModel::countSelectedPids()
{
    pidCounts_.clear();
    for (const NodePtr& portNode : root()->children()) {
        const ImportObdiiNode& port = portNode->value;
        if (port.kind != ImportObdiiNode::Port || port.port == nullptr || port.port->hasEcus == 0 ||
            port.checkState == 0)
            continue;
        for (const NodePtr& ecuNode : portNode->children()) {
            if (ecuNode->value.kind != ImportObdiiNode::Ecu || ecuNode->value.checkState == 0)
                continue;
            for (const NodePtr& pidNode : ecuNode->children()) {
                if (pidNode->value.kind == ImportObdiiNode::Pid && pidNode->value.checkState == 1)
                    ++pidCounts_[pidNode->value.pidInfo.pid];
            }
        }
    }
}

unsigned ImportObdiiModel::pidSelectionCount(int pid) const
{
    const auto found = pidCounts_.find(pid);
    return found != pidCounts_.end() ? static_cast<unsigned>(found->second) : 0u;
}

bool ImportObdiiModel::isExpanded(const zarn::ModelIndex&) const { return true; }

} // namespace can
