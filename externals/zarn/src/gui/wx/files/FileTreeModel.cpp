#include "zarn/gui/wx/files/FileTreeModel.h"


#include <algorithm>
#include <exception>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>

#include <wx/app.h>
#include <wx/utils.h>

#include "zarn/gui/wx/files/ShellMenus.h"
#include "zarn/gui/wx/files/ShownFolders.h"
#include "zarn/gui/wx/icons/IconSourceFixed.h"
#include "zarn/gui/wx/icons/ShellIcons.h"
#include "zarn/os/DriveType.h"
#include "zarn/os/Pidl.h"
#include "zarn/thread/MessageDelegate.h"
#include "zarn/thread/MessageDelegateServer.h"
#include "zarn/thread/PerformanceTimer.h"
#include "zarn/value/EnumNameMap.h"

namespace zarn {

namespace {

// Calls visit with the raw name of each folder that would show, until it
// answers false. False when the folder cannot be read.
bool visitSubfolders(const ShellNode& folder, const std::function<bool(std::string_view)>& visit)
{
    return visitShownSubfolders(folder.systemPath(), visit);
}

// The sub-folders of a folder, as absolute lists, in name order (the order
// the desktop's own file managers show). Nothing when it cannot be read.
std::optional<std::vector<ShellNode>> listSubfolders(const ShellNode& folder)
{
    std::vector<ShellNode> found;
    if (folder.isDesktop())
        return shownPlaces();
    std::vector<std::string> names;
    if (!visitSubfolders(folder, [&names](std::string_view name) {
            names.emplace_back(name);
            return true;
        }))
        return std::nullopt;
    std::vector<std::pair<String, std::string>> sorted;
    sorted.reserve(names.size());
    for (std::string& name : names)
        sorted.emplace_back(fromUtf8(name), std::move(name));
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
        const int order = compareNamesNoCase(a.first, b.first);
        return order != 0 ? order < 0 : a.second < b.second;
    });
    found.reserve(sorted.size());
    for (const auto& [display, raw] : sorted)
        found.emplace_back(folder.absolute().withItem(raw));
    return found;
}

// Whether the folder holds a folder that would show; nothing when it cannot
// be read.
std::optional<bool> holdsSubfolder(const ShellNode& folder)
{
    bool found = false;
    if (!visitSubfolders(folder, [&found](std::string_view) {
            found = true;
            return false;
        }))
        return std::nullopt;
    return found;
}

// Only drives whose folders are cheap to read are proven empty by reading.
bool isLocalDrive(int type) { return type == kDriveFixed || type == kDriveRamDisk; }

// The hourglass while a folder is read; nothing without a GUI application
// (no display to show it on).
class EnumerationBusyCursor {
public:
    EnumerationBusyCursor() : shown_(wxTheApp != nullptr && wxTheApp->IsGUI())
    {
        if (shown_)
            wxBeginBusyCursor(wxHOURGLASS_CURSOR);
    }
    ~EnumerationBusyCursor()
    {
        if (shown_)
            wxEndBusyCursor();
    }
    EnumerationBusyCursor(const EnumerationBusyCursor&) = delete;
    EnumerationBusyCursor& operator=(const EnumerationBusyCursor&) = delete;

private:
    bool shown_;
};

// The next node in depth-first pre-order below the root; null after the last.
FileTreeModelNode* nextInPreOrder(FileTreeModelNode* node, const FileTreeModelNode* root)
{
    if (node->childCount() > 0)
        return node->child(0);
    for (FileTreeModelNode* at = node; at != nullptr && at != root; at = at->parentNode()) {
        FileTreeModelNode* up = at->parentNode();
        if (up == nullptr)
            return nullptr;
        if (FileTreeModelNode* sibling = up->child(up->rowOf(at) + 1))
            return sibling;
    }
    return nullptr;
}

} // namespace

FileTreeModelNodeTraits::FileTreeModelNodeTraits()
{
    Column column;
    column.hasIcon = true;
    column.textFn = [](const FileTreeModelData& data) { return data.name; };
    column.roleValueFns[kIconRole] = [](const FileTreeModelData& data) { return gui::wx::toVariant(data.icon); };
    column.roleValueFns[kOpenIconRole] = [](const FileTreeModelData& data) {
        return gui::wx::toVariant(data.openIcon);
    };
    columns.push_back(std::move(column));
}

void FileTreeModelPrivate::enqueue(FileTreeModelNode* node)
{
    if (std::none_of(pending.begin(), pending.end(), [node](const FileTreeModelNodePtr& queued) {
            return queued.get() == node;
        }))
        pending.emplace_back(node);
    postPopulate();
}

void FileTreeModelPrivate::postPopulate()
{
    if (populatePosted)
        return;
    populatePosted = MessageDelegateServer::instance().post(
        makeGuardedDelegate(this, [](FileTreeModelPrivate* self) { self->model->populateNext(); }));
}

void FileTreeModelPrivate::postChanged()
{
    if (changedPosted)
        return;
    changedPosted = MessageDelegateServer::instance().post(
        makeGuardedDelegate(this, [](FileTreeModelPrivate* self) { self->model->notifyChanged(); }));
}

FileTreeModel::FileTreeModel(wxWindow* owner)
    : owner_(owner), private_(std::make_unique<FileTreeModelPrivate>(this))
{
    FileTreeModelData desktop;
    desktop.shellItem = ShellNode::desktop();
    desktop.name = desktop.shellItem.displayName();
    top_ = NodePtr(new Node(std::move(desktop)));
    insertNode(nullptr, -1, top_);
}

FileTreeModel::~FileTreeModel() = default;

int FileTreeModel::rowCount(const ModelIndex& parentIndex) const
{
    if (parentIndex.isRoot())
        return root()->childCount();
    Node* node = nodeFromIndex(parentIndex);
    if (node == nullptr)
        return 0;
    if (!node->value.childrenKnown)
        private_->enqueue(node);
    return node->childCount();
}

bool FileTreeModel::hasChildren(const ModelIndex& index) const
{
    if (index.isRoot())
        return true;
    const Node* node = nodeFromIndex(index);
    return node != nullptr && (!node->value.childrenKnown || node->childCount() > 0);
}

Variant FileTreeModel::value(const ModelIndex& index, int role) const
{
    if (role == kIconRole || role == kOpenIconRole) {
        if (Node* node = nodeFromIndex(index))
            makeIcons(*node);
    }
    return TTreeModel::value(index, role);
}

void FileTreeModel::setText(const ModelIndex& index, int, const String&)
{
    if (nodeFromIndex(index) != nullptr)
        notifySelectionReset();
}

void FileTreeModel::makeIcons(Node& node) const
{
    FileTreeModelData& data = node.value;
    if (!data.icon.isEmpty() && !data.openIcon.isEmpty())
        return;
    const ShellPath path(data.shellItem);
    if (data.icon.isEmpty()) {
        const wxBitmap bitmap = gui::wx::shellIcon(path, gui::wx::shellicon::kSmall);
        if (bitmap.IsOk())
            data.icon = gui::wx::IconSourceRef(gui::wx::IconSourceFixed::create(bitmap));
    }
    if (data.openIcon.isEmpty()) {
        const wxBitmap bitmap = gui::wx::shellIcon(path, gui::wx::shellicon::kSmall | gui::wx::shellicon::kOpen);
        if (bitmap.IsOk())
            data.openIcon = gui::wx::IconSourceRef(gui::wx::IconSourceFixed::create(bitmap));
    }
}

gui::wx::Icon FileTreeModel::cellIcon(const ModelIndex& index, int role) const
{
    if (role != kIconRole && role != kOpenIconRole)
        return {};
    Node* node = nodeFromIndex(index);
    if (node == nullptr)
        return {};
    makeIcons(*node);
    return role == kIconRole ? node->value.icon : node->value.openIcon;
}

void FileTreeModel::draw(gui::wx::GridCellRenderInfo& info)
{
    gui::wx::Icon icon;
    try {
        prepare(info);
        if (info.grid != nullptr) {
            if (Model* gridModel = info.grid->cellModel()) {
                const ModelIndex index = gridModel->mapTo(info.grid->cellIndex(info.row, info.column), this);
                if ((info.state & gui::wx::kCellAlternateIcon) != 0)
                    icon = cellIcon(index, kOpenIconRole);
                if (icon.isEmpty())
                    icon = cellIcon(index, kIconRole);
            }
        }
    } catch (const std::exception&) {
        // A row the chain no longer has: an empty cell, not a failed paint.
        drawEmpty(info);
        return;
    }
    drawWithIcon(info, icon);
}

void FileTreeModel::populateNext()
{
    private_->populatePosted = false;
    if (private_->pending.empty())
        return;
    NodePtr node = std::move(private_->pending.back());
    private_->pending.pop_back();
    GuardedPtr<FileTreeModelPrivate> alive(private_.get());
    populate(node.get());
    if (alive && !private_->pending.empty())
        private_->postPopulate();
}

void FileTreeModel::populate(Node* node)
{
    // Known children were read or proven empty meanwhile; a node a merge took
    // out is no longer shown.
    if (node->value.childrenKnown || !root()->contains(node))
        return;
    enumerateFolder(node, false, nullptr);
}

bool FileTreeModel::enumerateFolder(Node* node, bool merge, std::vector<NodePtr>* deeper)
{
    EnumerationBusyCursor busy;
    const std::optional<std::vector<ShellNode>> folders = listSubfolders(node->value.shellItem);
    if (!folders)
        return false;
    if (merge) {
        for (const NodePtr& child : node->children())
            child->value.seen = false;
    }
    node->value.childrenKnown = true;

    GuardedPtr<Model> self(this);
    NodePtr keep(node);
    bool appended = false;
    for (const ShellNode& item : *folders) {
        if (!self)
            return true;
        FileTreeModelData data;
        data.shellItem = item;
        data.name = item.nameInFolder();
        // A name that cannot be had ends the listing; what came before stays.
        if (data.name.empty())
            break;
        if (merge) {
            Node* existing = nullptr;
            for (const NodePtr& child : node->children()) {
                if (!child->value.shellItem.absolute().isNull() && child->value.shellItem.compareIds(item) == 0) {
                    existing = child.get();
                    break;
                }
            }
            if (existing != nullptr) {
                FileTreeModelData& old = existing->value;
                old.shellItem = std::move(data.shellItem);
                old.name = std::move(data.name);
                old.seen = true;
                // Made again on the next ask: the folder's kind may have changed.
                old.icon = {};
                old.openIcon = {};
                if (old.childrenKnown && deeper != nullptr)
                    deeper->emplace_back(existing);
                continue;
            }
        }
        insertNode(node, -1, NodePtr(new Node(std::move(data))));
        appended = true;
    }
    if (merge) {
        std::vector<NodePtr> unseen;
        for (const NodePtr& child : node->children()) {
            if (!child->value.seen)
                unseen.push_back(child);
        }
        for (const NodePtr& child : unseen) {
            if (!self)
                return true;
            removeNode(child.get());
        }
    }
    if (!self)
        return true;
    if (appended)
        private_->postChanged();
    restartResolver();
    return true;
}

void FileTreeModel::notifyChanged()
{
    private_->changedPosted = false;
    notifySelectionReset();
}

void FileTreeModel::refresh()
{
    stopResolver();
    // A work list rather than recursion: the loaded tree may be deep.
    std::vector<NodePtr> pending{top_};
    GuardedPtr<Model> self(this);
    while (self && !pending.empty()) {
        NodePtr node = std::move(pending.back());
        pending.pop_back();
        if (!root()->contains(node.get()))
            continue;
        std::vector<NodePtr> deeper;
        enumerateFolder(node.get(), true, &deeper);
        // Depth first, in display order.
        pending.insert(pending.end(), deeper.rbegin(), deeper.rend());
    }
    if (self)
        restartResolver();
}

ShellPath FileTreeModel::pathOf(const ModelIndex& index) const
{
    const Node* node = nodeFromIndex(index);
    return node != nullptr ? ShellPath(node->value.shellItem) : ShellPath();
}

FileTreeModel::Node* FileTreeModel::findPath(const ShellPath& path) const
{
    std::vector<ShellPath> crumbs = path.getBreadCrumbsReversed();
    std::reverse(crumbs.begin(), crumbs.end());
    Node* node = top_.get();
    if (node->childCount() == 0)
        return node;
    for (const ShellPath& crumb : crumbs) {
        if (crumb.isDesktop())
            continue;
        const String name = crumb.displayName();
        Node* match = nullptr;
        for (const NodePtr& child : node->children()) {
            if (child->value.name == name) {
                match = child.get();
                break;
            }
        }
        if (match == nullptr)
            return node;
        node = match;
    }
    return node;
}

bool FileTreeModel::showContextMenu(const ModelIndex& index, wxWindow* window, const wxPoint& point)
{
    const Node* node = nodeFromIndex(index);
    if (node == nullptr)
        return false;
    // A copy: the refresh below may take the node away.
    const ShellNode folder = node->value.shellItem;
    GuardedPtr<Model> self(this);
    showShellBackgroundMenu(window, folder, point);
    // Whatever was chosen may have changed folders on disk.
    if (self)
        refresh();
    return true;
}

void FileTreeModel::restartResolver()
{
    const bool wasRunning = static_cast<bool>(resolverCursor_);
    resolverCursor_ = top_;
    if (!wasRunning)
        postResolver();
}

void FileTreeModel::stopResolver() { resolverCursor_ = nullptr; }

void FileTreeModel::postResolver()
{
    if (resolverPosted_)
        return;
    resolverPosted_ = MessageDelegateServer::instance().post(
        makeGuardedDelegate(this, [](FileTreeModel* self) { self->resolveSubfolders(); }));
}

void FileTreeModel::resolveSubfolders()
{
    resolverPosted_ = false;
    if (!resolverCursor_)
        return;
    PerformanceTimer timer;
    const uint64_t start = timer.ticks();
    bool changed = false;
    for (int checks = 0; resolverCursor_ && checks < kResolveBatch; ++checks) {
        NodePtr node = resolverCursor_;
        changed = checkSubfolders(node.get()) || changed;
        resolverCursor_ = NodePtr(nextInPreOrder(node.get(), root()));
        if (timer.ticks() - start > kResolveMicroseconds)
            break;
    }
    GuardedPtr<Model> self(this);
    if (changed)
        notifySelectionReset();
    if (self && resolverCursor_)
        postResolver();
}

bool FileTreeModel::checkSubfolders(Node* node)
{
    FileTreeModelData& data = node->value;
    if (data.childrenKnown)
        return false;
    // Places without a file-system path keep their expander.
    const String path = data.shellItem.fileSystemPath();
    if (path.empty())
        return false;
    // Reading a network or removable folder may take long or wake a drive:
    // its expander stays until it is opened.
    const int type = driveProbe_ != nullptr ? driveType(path, *driveProbe_) : driveType(path);
    if (!isLocalDrive(type))
        return false;
    // A folder that cannot be read is left as it is, so that opening it
    // tries again.
    const std::optional<bool> holds = holdsSubfolder(data.shellItem);
    if (!holds || *holds)
        return false;
    data.childrenKnown = true;
    return true;
}

} // namespace zarn
