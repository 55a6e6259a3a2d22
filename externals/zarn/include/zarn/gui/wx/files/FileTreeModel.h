#pragma once
// zarn::FileTreeModel: the folder tree of the file browser. Its one top-level
// row is the desktop of the shell namespace; nothing is listed in advance. A
// folder is read the first time a view asks how many rows it has, one folder
// per posted call with the newest request first, and a pass in small posted
// batches takes the expander away from loaded folders that turn out to hold
// no sub-folder. refresh reads every loaded folder again and merges: nodes
// that are still there stay the same objects.
//
// Everything runs on the GUI thread through MessageDelegateServer; tests pump
// its manual dispatcher. Icons are made on first ask, so that the model runs
// without a display.
//
// The model is also its own cell renderer (it draws each row's folder icon).
// The renderer base is counted: whoever hands the model to a grid as renderer
// holds it through counted pointers from then on.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/RCPtr.h"
#include "zarn/base/String.h"
#include "zarn/gui/wx/grid/AbstractBitmapGridCellRenderer.h"
#include "zarn/gui/wx/icons/IconSourceRef.h"
#include "zarn/model/ModelTraits.h"
#include "zarn/model/TTreeModel.h"
#include "zarn/os/ShellNode.h"
#include "zarn/os/ShellPath.h"

class wxPoint;
class wxWindow;

namespace zarn {

class DriveProbe;

struct FileTreeModelData {
    // The folder's absolute item list, bound to its parent folder.
    ShellNode shellItem;
    // The name in its parent (the desktop's display name for the desktop).
    String name;
    // Cleared on all children before a merge, set again on each one found.
    bool seen = true;
    // Made on first ask; empty until then.
    gui::wx::IconSourceRef icon;
    gui::wx::IconSourceRef openIcon;
    // The children vector is authoritative: the folder was read, or was
    // proven to hold no sub-folder.
    bool childrenKnown = false;
};

using FileTreeModelNode = TTreeModelValueNode<FileTreeModelData>;
using FileTreeModelNodePtr = RCPtr<FileTreeModelNode>;

// One column: the folder's name, its icon (role 10) and open icon (role 11).
struct FileTreeModelNodeTraits : ModelTraits<FileTreeModelData> {
    FileTreeModelNodeTraits();
};

class FileTreeModel;

// The model's queue of folders to read and its two posted calls; each call is
// queued at most once.
class FileTreeModelPrivate : public GuardedObject {
public:
    explicit FileTreeModelPrivate(FileTreeModel* model) : model(model) {}

    // Queues the node unless it is queued already, and posts the population.
    void enqueue(FileTreeModelNode* node);
    void postPopulate();
    void postChanged();

    FileTreeModel* model;
    std::vector<FileTreeModelNodePtr> pending;
    bool populatePosted = false;
    bool changedPosted = false;
};

class FileTreeModel : public TTreeModel<FileTreeModelNode, FileTreeModelNodeTraits>,
                      public gui::wx::AbstractBitmapGridCellRenderer {
public:
    using Node = FileTreeModelNode;
    using NodePtr = FileTreeModelNodePtr;

    // Sub-folder checks per posted batch, and the time a batch may take.
    static constexpr int kResolveBatch = 32;
    static constexpr uint64_t kResolveMicroseconds = 2000;

    // The owner is the window showing the model (not owned; may be null).
    explicit FileTreeModel(wxWindow* owner = nullptr);
    ~FileTreeModel() override;
    FileTreeModel(const FileTreeModel&) = delete;
    FileTreeModel& operator=(const FileTreeModel&) = delete;

    wxWindow* owner() const noexcept { return owner_; }
    // The desktop node, the only child of the invisible root.
    Node* topNode() const noexcept { return top_.get(); }

    // --- the model ---
    using TTreeModel::rowCount;
    // A folder whose children are not known yet is queued for reading (once);
    // the answer is the current count, and the rows come later.
    int rowCount(const ModelIndex& parentIndex) const override;
    // A folder shows an expander until it is known to be empty.
    bool hasChildren(const ModelIndex& index) const override;
    bool canExpand(const ModelIndex&) const { return true; }
    // Roles 10 and 11 make the node's icons on first ask.
    Variant value(const ModelIndex& index, int role) const override;
    // Names are not edited here: the views are only told to repaint.
    void setText(const ModelIndex& index, int role, const String& text) override;

    // Reads the loaded tree again from the desktop and merges the result.
    void refresh();
    // The node's place; empty for an index without node.
    ShellPath pathOf(const ModelIndex& index) const;
    // The deepest loaded node on the way to the place, matched by exact
    // display names. Never reads a folder.
    Node* findPath(const ShellPath& path) const;
    // The background menu of the row's folder at point (window coordinates;
    // wxDefaultPosition: at the pointer), then a refresh whatever was chosen.
    // False for an index without node.
    bool showContextMenu(const ModelIndex& index, wxWindow* window, const wxPoint& point);

    // --- the sub-folder pass ---
    void restartResolver();
    void stopResolver();
    bool resolverRunning() const noexcept { return static_cast<bool>(resolverCursor_); }
    // One posted batch of the pass.
    void resolveSubfolders();
    // True when it proved the folder holds no sub-folder. Folders on network,
    // removable and optical drives keep their expander.
    bool checkSubfolders(Node* node);
    // What decides the drive kind of a folder (null: the system's).
    void setDriveProbe(const DriveProbe* probe) noexcept { driveProbe_ = probe; }

    // --- the renderer ---
    void draw(gui::wx::GridCellRenderInfo& info) override;
    void drawDefault(gui::wx::GridCellRenderInfo& info) override { draw(info); }
    // The node's icon for role 10, its open icon for role 11; empty otherwise.
    gui::wx::Icon cellIcon(const ModelIndex& index, int role) const;

private:
    friend class FileTreeModelPrivate;

    void populateNext();
    void populate(Node* node);
    // Reads the folder into the node; in merge mode the children found again
    // whose children are known are added to deeper. False, with the node
    // unchanged, when the folder cannot be read.
    bool enumerateFolder(Node* node, bool merge, std::vector<NodePtr>* deeper);
    void notifyChanged();
    void postResolver();
    void makeIcons(Node& node) const;

    wxWindow* owner_;
    NodePtr top_;
    NodePtr resolverCursor_;
    std::unique_ptr<FileTreeModelPrivate> private_;
    bool resolverPosted_ = false;
    const DriveProbe* driveProbe_ = nullptr;
};

} // namespace zarn
