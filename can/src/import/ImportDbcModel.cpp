#include <can/import/ImportDbcModel.h>

#include <can/dbc/DbcReader.h>
#include <can/import/ProtectedCanText.h>
#include <can/import/TreeCheckStates.h>

#include <opalite/Session.h>

#include <opalite5/Identifiers.h>
#include <opalite5/op5.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/base/Logger.h"
#include "zarn/base/Unicode.h"
#include "zarn/os/Path.h"
#include "zarn/os/UniqueFd.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace can {

namespace {

zarn::String fromDb(const std::string& utf8) { return zarn::fromUtf8(std::string_view(utf8)); }

zarn::String lineText(uint32_t line) { return zarn::fromUtf8(std::to_string(line)); }

// What the reader mended or skipped, in the log and for the user.
std::vector<zarn::String> warningTexts(const zarn::String& path, const std::vector<sdb::dbc::warning>& warnings)
{
    std::vector<zarn::String> texts;
    for (const sdb::dbc::warning& warning : warnings) {
        zarn::logging::warning(zarn::toUtf8(path), ", line ", warning.line, ": ", warning.text);
        texts.push_back(zarn::translate(u"%0, line %1: %2")
                            .arg(zarn::fileName(path))
                            .arg(lineText(warning.line))
                            .arg(fromDb(warning.text))
                            .str());
    }
    return texts;
}

// The whole file; false with errno's value when it cannot be read (a folder
// opens but fails its read with EISDIR). The reader takes 32-bit sizes.
bool readWholeFile(const std::string& path, std::string& bytes, int& error)
{
    const zarn::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd) {
        error = errno;
        return false;
    }
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            error = errno;
            return false;
        }
        if (got == 0)
            return true;
        if (bytes.size() + static_cast<size_t>(got) > std::numeric_limits<uint32_t>::max()) {
            error = EFBIG;
            return false;
        }
        bytes.append(buffer, static_cast<size_t>(got));
    }
}

bool isBlank(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); });
}

// What a message row's text adds to the frame's name: " (0x064)".
struct IdentifierSuffix {
    char text[24];
    std::size_t size = 0;

    IdentifierSuffix(const sdb::frame& frame, bool withIdentifier)
    {
        if (!withIdentifier)
            return;
        const int length = std::snprintf(text, sizeof text, frame.is_extended() ? " (0x%08X)" : " (0x%03X)",
                                         frame.identifier());
        size = length > 0 ? static_cast<std::size_t>(length) : 0;
    }
    std::string_view view() const noexcept { return {text, size}; }
};

// The message's row: its name and, unless the file is protected, its
// identifier, made in one block (a large file has many).
zarn::String messageText(const sdb::frame& frame, bool withIdentifier)
{
    const IdentifierSuffix suffix(frame, withIdentifier);
    zarn::String text;
    text.reserve(frame.name().size() + suffix.size);
    zarn::utf8::appendUtf16(text, frame.name());
    text.append(suffix.view().begin(), suffix.view().end());
    return text;
}

// A UTF-8 text followed by another, read as one.
struct JoinedText {
    std::string_view head;
    std::string_view tail;

    std::size_t size() const noexcept { return head.size() + tail.size(); }
    unsigned char operator[](std::size_t at) const noexcept
    {
        return static_cast<unsigned char>(at < head.size() ? head[at] : tail[at - head.size()]);
    }
};

// Whether a's UTF-16 form sorts before b's, read from their UTF-8 bytes:
// those order as the code points do, which is UTF-16's order except that a
// character past U+FFFF (a surrogate pair) comes before U+E000 to U+FFFF.
bool lessAsUtf16(const JoinedText& a, const JoinedText& b) noexcept
{
    const std::size_t common = std::min(a.size(), b.size());
    std::size_t at = 0;
    while (at < common && a[at] == b[at])
        ++at;
    if (at == common)
        return a.size() < b.size();
    const unsigned char x = a[at];
    const unsigned char y = b[at];
    // Leading bytes: F0-F4 past U+FFFF, EE and EF from U+E000.
    const bool xPast = x >= 0xF0;
    const bool yPast = y >= 0xF0;
    if (xPast != yPast && (xPast ? y : x) >= 0xEE && (xPast ? y : x) < 0xF0)
        return xPast;
    return x < y;
}

// A row's place in its branch, sorted without reading its object: the
// first bytes of its name, which decide most comparisons where the names
// differ in them and neither has a byte that lessAsUtf16 reads apart.
template <typename Object>
struct SortKey {
    static constexpr std::size_t kBytes = 16;

    unsigned char bytes[kBytes] = {};
    uint8_t length = 0;
    bool plain = true;
    Object* object = nullptr;
    ImportDbcModel::NodePtr row;

    SortKey(std::string_view name, Object* of, ImportDbcModel::NodePtr made) : object(of), row(std::move(made))
    {
        length = static_cast<uint8_t>(std::min(name.size(), kBytes));
        for (std::size_t i = 0; i < length; ++i) {
            bytes[i] = static_cast<unsigned char>(name[i]);
            plain = plain && bytes[i] < 0xEE;
        }
    }
    // The whole comparison, lessWhole, where the first bytes do not decide.
    template <typename Whole>
    bool less(const SortKey& other, Whole lessWhole) const
    {
        if (plain && other.plain) {
            const std::size_t common = std::min(length, other.length);
            for (std::size_t i = 0; i < common; ++i)
                if (bytes[i] != other.bytes[i])
                    return bytes[i] < other.bytes[i];
        }
        return lessWhole(*object, *other.object);
    }
};

// A message row's text as lessAsUtf16 reads it: the name, then the
// identifier only where the names alone do not decide.
bool lessMessage(const sdb::frame& a, bool aWith, const sdb::frame& b, bool bWith) noexcept
{
    const std::string_view x = a.name();
    const std::string_view y = b.name();
    const std::size_t common = std::min(x.size(), y.size());
    if (x.substr(0, common) != y.substr(0, common))
        return lessAsUtf16({x, {}}, {y, {}});
    const IdentifierSuffix xSuffix(a, aWith);
    const IdentifierSuffix ySuffix(b, bWith);
    return lessAsUtf16({x, xSuffix.view()}, {y, ySuffix.view()});
}

} // namespace

const void* ImportDbcNode::identifier() const noexcept
{
    return std::visit([](auto* pointer) -> const void* { return pointer; }, object);
}

zarn::String ImportDbcNode::text() const
{
    if (sdb::frame* const* frame = std::get_if<sdb::frame*>(&object); frame && *frame)
        return messageText(**frame, withIdentifier);
    if (sdb::signal* const* signal = std::get_if<sdb::signal*>(&object); signal && *signal)
        return fromDb((*signal)->info().name);
    return label;
}

zarn::String ImportDbcNode::comment() const
{
    if (sdb::frame* const* frame = std::get_if<sdb::frame*>(&object); frame && *frame)
        return fromDb((*frame)->comment());
    if (sdb::signal* const* signal = std::get_if<sdb::signal*>(&object); signal && *signal)
        return fromDb((*signal)->info().comment);
    return zarn::String();
}

ImportDbcModelTraits::ImportDbcModelTraits(ImportDbcModel* model)
{
    Column column;
    column.extraFlags = zarn::ModelFlag::Checkable;
    column.textFn = [](const ImportDbcNode& row) { return row.text(); };
    column.toolTipFn = [](const ImportDbcNode& row) { return row.comment(); };
    column.roleValueFns[zarn::kDisplayRole] = [](const ImportDbcNode& row) { return zarn::Variant(row.text()); };
    column.roleValueFns[zarn::kToolTipRole] = [](const ImportDbcNode& row) { return zarn::Variant(row.comment()); };
    column.roleValueFns[zarn::kIconRole] = [](const ImportDbcNode& row) { return zarn::Variant(iconName(row.kind)); };
    column.bindValue(
        zarn::kCheckStateRole, [](const ImportDbcNode& row) { return zarn::Variant(row.checkState); },
        [model](ImportDbcNode& row, const zarn::Variant& value) {
            if (model == nullptr)
                return false;
            model->setChecked(row, value.toInt());
            return true;
        });
    columns.push_back(std::move(column));
}

zarn::String ImportDbcModelTraits::iconName(int kind)
{
    switch (kind) {
    case ImportDbcNode::Network:
        return zarn::String(u"can-bus.png");
    case ImportDbcNode::Node:
        return zarn::String(u"can-node.png");
    case ImportDbcNode::Message:
        return zarn::String(u"can-message.png");
    case ImportDbcNode::Signal:
        return zarn::String(u"can-signal.png");
    default:
        return zarn::String();
    }
}

ImportDbcModel::ImportDbcModel() : database_(std::make_unique<sdb::database>())
{
    traits_ = ImportDbcModelTraits(this);
    ImportDbcNode& top = root()->value;
    top.kind = ImportDbcNode::Database;
    top.object = database_.get();
    top.checkState = 1;
}

ImportDbcModel::~ImportDbcModel() = default;

void ImportDbcModel::load(const zarn::String& path)
{
    signalCount_ = 0;
    messageCount_ = 0;
    path_ = path;
    if (!loadProtected())
        loadText();
}

bool ImportDbcModel::loadProtected()
{
    auto database = std::make_unique<sdb::database>();
    try {
        Opalite5::Session session;
        const OP5_PARAMS params =
            Opalite5::makeParams(OP5_KIND_PATH | OP5_KIND_READ_ONLY, reinterpret_cast<uint64_t>(path_.c_str()));
        if (session.open(&params) != 0)
            return false;
        OP5_ITEM item = OP5_getItem(session.root(), TID_OVK_PROTECTED_CAN, 0);
        if (item == nullptr || OP5_isItemDetached(item))
            return false;
        const uint32_t size = OP5_getValueSize(item, VID_DATA);
        if (size < 2)
            return false;
        std::vector<uint8_t> raw(size);
        if (OP5_getValue(item, VID_DATA, raw.data(), size) != size)
            return false;
        // Elements are stored little-endian whatever the host.
        std::vector<uint16_t> values(size / 2);
        for (size_t i = 0; i < values.size(); ++i)
            values[i] = static_cast<uint16_t>(raw[2 * i] | (raw[2 * i + 1] << 8));
        std::vector<uint8_t> bytes(values.size());
        if (!decodeProtectedCanText(values, bytes))
            return false;
        // A protected file's lines are not the user's to see: no warnings kept.
        if (!sdb::dbc::parse(*database, reinterpret_cast<const char*>(bytes.data()),
                             static_cast<uint32_t>(bytes.size())))
            return false;
    } catch (const std::exception&) {
        return false;
    }
    adopt(std::move(database), true);
    warnings_.clear();
    return true;
}

void ImportDbcModel::loadText()
{
    // The file goes on a line of its own: the message box shows it whole.
    const auto failure = [this](const char16_t* headline, const zarn::String& reason) {
        return zarn::Exception(zarn::translate(headline).str() + zarn::String(u"\n") + reason);
    };
    std::string bytes;
    int error = 0;
    if (!readWholeFile(zarn::toUtf8(path_), bytes, error))
        throw failure(u"Error opening file", path_ + zarn::String(u": ") + zarn::systemErrorText(error));
    auto database = std::make_unique<sdb::database>();
    std::vector<sdb::dbc::warning> warnings;
    try {
        sdb::dbc::parse(*database, bytes.data(), static_cast<uint32_t>(bytes.size()), &warnings);
    } catch (const sdb::narrow_cast_error& refused) {
        // The reader's text starts with its line when it knows it.
        const zarn::String what = zarn::fromUtf8(refused.what());
        const zarn::String file = zarn::fileName(path_);
        if (refused.line() == 0 || std::u16string_view(what).starts_with(u"line "))
            throw zarn::Exception(zarn::translate(u"%0, %1").arg(file).arg(what).str());
        throw zarn::Exception(
            zarn::translate(u"%0, line %1: %2").arg(file).arg(lineText(refused.line())).arg(what).str());
    }
    if (database->network_count() == 0) {
        constexpr const char16_t* kNoNetworks = u"No CAN networks present in this file.";
        if (bytes.empty())
            throw failure(kNoNetworks, zarn::translate(u"%0 is empty.").arg(path_).str());
        if (isBlank(bytes))
            throw failure(kNoNetworks, zarn::translate(u"%0 holds only blank lines.").arg(path_).str());
        if (const uint32_t line = sdb::dbc::foreign_line(bytes.data(), bytes.size()))
            throw failure(kNoNetworks, zarn::translate(u"%0, line %1: not a DBC text; a line that starts with a DBC "
                                                       u"keyword (VERSION, BU_:, BO_ ...) was expected.")
                                           .arg(path_)
                                           .arg(lineText(line))
                                           .str());
        throw failure(kNoNetworks, zarn::translate(u"%0 has no BU_: or BO_ line.").arg(path_).str());
    }
    adopt(std::move(database), false);
    warnings_ = warningTexts(path_, warnings);
}

void ImportDbcModel::adopt(std::unique_ptr<sdb::database> database, bool isProtected)
{
    if (database->network_count() == 0)
        throw zarn::Exception(zarn::translate(u"No CAN networks present in this file.").str() + zarn::String(u"\n") +
                              path_);
    forgetObjects();
    clear();
    database_ = std::move(database);
    isProtected_ = isProtected;
    root()->value.object = database_.get();
    root()->value.checkState = 1;
    buildTree();
}

void ImportDbcModel::forgetObjects()
{
    std::vector<Node*> pending{root()};
    while (!pending.empty()) {
        Node* node = pending.back();
        pending.pop_back();
        node->value.object = static_cast<sdb::database*>(nullptr);
        for (const NodePtr& child : node->children())
            pending.push_back(child.get());
    }
}

void ImportDbcModel::buildTree()
{
    if (!hasNetworks())
        throw zarn::Exception(zarn::translate(u"No CAN networks present in this file.").str());
    clear();
    signalCount_ = 0;
    messageCount_ = 0;
    root()->value.object = database_.get();
    for (size_t n = 0; n < database_->network_count(); ++n) {
        sdb::network& network = *database_->network_at(n);
        ImportDbcNode value;
        value.kind = ImportDbcNode::Network;
        value.object = &network;
        value.label = fromDb(network.name());
        if (value.label.empty())
            value.label = zarn::fileName(path_);
        // Built apart and then inserted whole: the views hear of it once.
        NodePtr row(new Node(std::move(value)));
        addNodes(row.get(), network);
        insertNode(nullptr, -1, row);
    }
    notifySelectionReset();
}

void ImportDbcModel::addNodes(Node* networkRow, sdb::network& network)
{
    networkRow->reserveChildren(network.node_count());
    for (size_t i = 0; i < network.node_count(); ++i) {
        sdb::node& node = *network.node_at(i);
        ImportDbcNode value;
        value.kind = ImportDbcNode::Node;
        value.object = &node;
        if (node.name().empty())
            value.label = zarn::translate(u"No Tx Node Assigned").str();
        else if (node.name() == "Vector__XXX")
            value.label = zarn::translate(u"Default Node").str();
        else
            value.label = fromDb(node.name());
        Node* row = insertNode(networkRow, -1, NodePtr(new Node(std::move(value))));
        addMessages(row, node);
    }
    sortChildren(networkRow);
}

void ImportDbcModel::addMessages(Node* nodeRow, sdb::node& node)
{
    // Made in the order of the file, whose frames lie in memory so, and
    // then sorted by keys that hold the names' first bytes: a large file's
    // sort then seldom reads a frame.
    std::vector<SortKey<sdb::frame>> order;
    order.reserve(node.frame_count());
    for (size_t i = 0; i < node.frame_count(); ++i) {
        sdb::frame& frame = *node.frame_at(i);
        ImportDbcNode value;
        value.kind = ImportDbcNode::Message;
        value.object = &frame;
        value.withIdentifier = !isProtected_;
        ++messageCount_;
        NodePtr row(new Node(std::move(value)));
        addSignals(row.get(), frame);
        order.emplace_back(frame.name(), &frame, std::move(row));
    }
    const bool withIdentifier = !isProtected_;
    std::stable_sort(order.begin(), order.end(), [withIdentifier](const auto& a, const auto& b) {
        return a.less(b, [withIdentifier](const sdb::frame& x, const sdb::frame& y) {
            return lessMessage(x, withIdentifier, y, withIdentifier);
        });
    });
    nodeRow->reserveChildren(order.size());
    for (SortKey<sdb::frame>& key : order)
        insertNode(nodeRow, -1, std::move(key.row));
}

void ImportDbcModel::addSignals(Node* frameRow, sdb::frame& frame)
{
    std::vector<SortKey<sdb::signal>> order;
    order.reserve(frame.signal_count());
    for (size_t i = 0; i < frame.signal_count(); ++i) {
        sdb::signal& signal = *frame.signal_at(i);
        ImportDbcNode value;
        value.kind = ImportDbcNode::Signal;
        value.object = &signal;
        ++signalCount_;
        order.emplace_back(signal.info().name, &signal, NodePtr(new Node(std::move(value))));
    }
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
        return a.less(b, [](const sdb::signal& x, const sdb::signal& y) {
            return lessAsUtf16({x.info().name, {}}, {y.info().name, {}});
        });
    });
    frameRow->reserveChildren(order.size());
    for (SortKey<sdb::signal>& key : order)
        insertNode(frameRow, -1, std::move(key.row));
}

void ImportDbcModel::sortChildren(Node* node)
{
    // Only branches not yet in the tree are sorted, so nothing is announced.
    node->sortDetachedChildren([](const Node& a, const Node& b) {
        return std::u16string_view(a.value.text()) < std::u16string_view(b.value.text());
    });
}

bool ImportDbcModel::isExpanded(const zarn::ModelIndex& index) const { return isExpanded(nodeFromIndex(index)); }

bool ImportDbcModel::isExpanded(const Node* node) const
{
    if (node == nullptr || node->value.kind != ImportDbcNode::Message)
        return true;
    return signalCount_ < kCollapseSignals && messageCount_ < kCollapseMessages;
}

ImportDbcModel::Node* ImportDbcModel::findNode(Node* under, int kind, const void* identifier)
{
    if (under == nullptr)
        return nullptr;
    const auto matches = [&](const Node& node) {
        return node.value.kind == kind && (kind == ImportDbcNode::kAnyKind || node.value.identifier() == identifier);
    };
    for (const NodePtr& child : under->children())
        if (matches(*child))
            return child.get();
    for (const NodePtr& child : under->children())
        if (Node* found = findNode(child.get(), kind, identifier))
            return found;
    return nullptr;
}

void ImportDbcModel::setSubtreeState(Node* node, int state) { setSubtreeCheckState(node, state); }

void ImportDbcModel::setChecked(const ImportDbcNode& row, int state)
{
    Node* node = row.kind == ImportDbcNode::Database ? root() : findNode(root(), row.kind, row.identifier());
    setChecked(node, state);
}

void ImportDbcModel::setChecked(Node* node, int state)
{
    if (node == nullptr)
        return;
    state = state != 0 ? 1 : 0;
    node->value.checkState = state;
    setSubtreeState(node, state);
    updateAncestors(node);
    applyChecks(root());
    notifySelectionReset();
}

void ImportDbcModel::updateAncestors(Node* node) { updateAncestorCheckStates(node); }

void ImportDbcModel::applyChecks(Node* node)
{
    std::vector<Node*> pending{node};
    while (!pending.empty()) {
        Node* at = pending.back();
        pending.pop_back();
        if (at->value.checkState == 2) {
            // In row order, so a later row's choice wins as it would in the tree.
            const auto& children = at->children();
            for (auto it = children.rbegin(); it != children.rend(); ++it)
                pending.push_back(it->get());
            continue;
        }
        const bool selected = at->value.checkState == 1;
        std::visit([selected](auto* object) {
            if (object != nullptr)
                object->set_selected(selected);
        }, at->value.object);
    }
}

} // namespace can
