#pragma once
// The tree of a CAN database file as the import dialog shows it: networks,
// their transmitting nodes, the messages each node sends and their signals,
// each row with a tri-state check box. Ticking a row ticks its subtree and
// selects the database objects behind it; ImportDbc reads only those objects'
// selection flags.
//
// Headless: role 10 answers the name of the row's icon resource
// ("can-bus.png", "can-node.png", "can-message.png", "can-signal.png") as a
// text; the window side turns the name into a bitmap.

#include <can/dbc/Database.h>

#include "zarn/base/String.h"
#include "zarn/model/ModelTraits.h"
#include "zarn/model/TTreeModel.h"
#include "zarn/model/TTreeModelNode.h"

#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

namespace can {

// The value of one tree row.
struct ImportDbcNode {
    enum Kind : int { Database = 1, Network = 2, Node = 3, Message = 4, Signal = 5 };
    // A search key's kind that matches whatever the object.
    static constexpr int kAnyKind = 0xFF;

    using Object = std::variant<sdb::database*, sdb::network*, sdb::node*, sdb::frame*, sdb::signal*>;

    int kind = 0;
    // Not owned: the model's database holds the objects.
    Object object;
    // The text of a row of another kind than Message and Signal.
    zarn::String label;
    // 0 unchecked, 1 checked, 2 partly checked.
    int checkState = 1;
    // A message row's text ends with its identifier (not in a protected
    // database).
    bool withIdentifier = true;

    // The object's address, whatever its type.
    const void* identifier() const noexcept;
    // The row's text: a message's and a signal's made from the database
    // when asked, so that a large file's rows keep no copy of every name;
    // empty once the row has let go of its object.
    zarn::String text() const;
    // The frame's or signal's comment, read from the database when asked (a
    // tooltip), so that a large file's rows keep no copy of every comment.
    zarn::String comment() const;
};

using ImportDbcTreeNode = zarn::TTreeModelValueNode<ImportDbcNode>;

class ImportDbcModel;

// One column: the row's text (role 5), its comment (role 6), its check state
// (role 9, written through ImportDbcModel::setChecked) and its icon's
// resource name (role 10).
struct ImportDbcModelTraits : zarn::ModelTraits<ImportDbcNode> {
    explicit ImportDbcModelTraits(ImportDbcModel* model = nullptr);
    // The icon resource of a row kind; empty for a kind without one.
    static zarn::String iconName(int kind);
};

class ImportDbcModel : public zarn::TTreeModel<ImportDbcTreeNode, ImportDbcModelTraits> {
public:
    using Node = ImportDbcTreeNode;

    // Message rows start collapsed from this many signals or messages on.
    static constexpr int kCollapseSignals = 24;
    static constexpr int kCollapseMessages = 5;

    ImportDbcModel();
    ~ImportDbcModel() override;
    ImportDbcModel(const ImportDbcModel&) = delete;
    ImportDbcModel& operator=(const ImportDbcModel&) = delete;

    // Reads a protected database container or a DBC text file and rebuilds
    // the rows. Throws zarn::Exception, naming the file and what is wrong
    // with it, when it cannot be read ("Error opening file" and, on a second
    // line, the file with the system's reason), holds no network ("No CAN
    // networks present in this file." and why: empty, not a DBC text and the
    // line where a DBC keyword was expected, or no BU_: or BO_ line), or has
    // a line the reader refuses (file, line, what is wrong).
    void load(const zarn::String& path);
    // What the reader of the last load mended or skipped, one text per line
    // concerned: the file's name, the line and what was done.
    const std::vector<zarn::String>& warnings() const noexcept { return warnings_; }
    // Rebuilds the rows from the database as it is (a database filled in code).
    void buildTree();

    // Cascades a row's new state (0 or 1) down its subtree and up its
    // ancestors, then selects the database objects to match.
    void setChecked(const ImportDbcNode& row, int state);
    void setChecked(Node* node, int state);

    using zarn::TTreeModel<ImportDbcTreeNode, ImportDbcModelTraits>::isExpanded;
    // Message rows are collapsed in a large database.
    bool isExpanded(const zarn::ModelIndex& index) const override;
    bool isExpanded(const Node* node) const;

    bool hasNetworks() const noexcept { return database_->network_count() > 0; }
    bool isProtected() const noexcept { return isProtected_; }
    sdb::database& database() noexcept { return *database_; }
    const sdb::database& database() const noexcept { return *database_; }
    const zarn::String& path() const noexcept { return path_; }
    int signalCount() const noexcept { return signalCount_; }
    int messageCount() const noexcept { return messageCount_; }

    // The first descendant of a node (the root for null) whose kind is the
    // key's and, unless that kind is kAnyKind, whose object is the key's; the
    // children of a node are tried before the search goes into them.
    static Node* findNode(Node* under, int kind, const void* identifier);
    // Writes a state into every descendant of a node, not the node itself.
    static void setSubtreeState(Node* node, int state);

private:
    bool loadProtected();
    // Throws what load names.
    void loadText();
    // Takes a freshly read database in place of the current one.
    void adopt(std::unique_ptr<sdb::database> database, bool isProtected);
    // The rows let go of the database's objects before it goes: a row that a
    // view still holds then reads as having none.
    void forgetObjects();
    void addNodes(Node* networkRow, sdb::network& network);
    void addMessages(Node* nodeRow, sdb::node& node);
    void addSignals(Node* frameRow, sdb::frame& frame);
    void sortChildren(Node* node);
    static void updateAncestors(Node* node);
    static void applyChecks(Node* node);

    // Each load reads into a fresh database: the reader expects one.
    std::unique_ptr<sdb::database> database_;
    bool isProtected_ = false;
    zarn::String path_;
    int signalCount_ = 0;
    int messageCount_ = 0;
    std::vector<zarn::String> warnings_;
};

} // namespace can
