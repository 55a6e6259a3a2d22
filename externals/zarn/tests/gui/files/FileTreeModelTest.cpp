// The folder tree over temporary folders, with the posted calls pumped by
// hand: a folder is read only when a view asks its row count, one folder per
// posted call and the newest request first; the sub-folder pass takes the
// expander from local folders that hold no folder; a refresh merges into the
// nodes it already has.
#include "zarn/gui/wx/files/FileTreeModel.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "zarn/os/DriveType.h"
#include "zarn/os/ShellPath.h"
#include "zarn/testing/ModelSignalRecorder.h"
#include "zarn/testing/TestSupport.h"
#include "zarn/thread/MessageDelegateServer.h"

namespace zarn {
namespace {

namespace fs = std::filesystem;
using test::ScopedEnv;
using test::TempDir;
using Node = FileTreeModel::Node;
using NodePtr = FileTreeModel::NodePtr;

// Every folder lies on a file system of the given kind.
class FakeDriveProbe : public DriveProbe {
public:
    FakeDriveProbe(int64_t magic, std::string sysRoot) : magic_(magic), sysRoot_(std::move(sysRoot)) {}
    std::optional<FileSystem> fileSystem(const std::string&) const override
    {
        // Each path gets the same device, 8:1, so a test can describe that disk by writing
        // sys/dev/block/8:1 below the root it passes as sysRoot.
        return FileSystem{magic_, static_cast<uint64_t>(makedev(8, 1))};
    }
    std::string sysRoot() const override { return sysRoot_; }

private:
    int64_t magic_;
    std::string sysRoot_;
};

// A home of its own whose Documents folder is "Docs": the tree's first place.
class FileTreeModelTest : public ::testing::Test {
protected:
    FileTreeModelTest()
        : home_(temp_.file("home")), config_(temp_.file("config")), homeEnv_("HOME", home_.c_str()),
          configEnv_("XDG_CONFIG_HOME", config_.c_str())
    {
        // This runs after model_ has been built. That works because a new model reads no folder
        // until its row count is asked.
        temp_.put("config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n");
        fs::create_directories(docs());
    }
    void SetUp() override
    {
        server().setDispatcher(nullptr);
        // The server is one instance shared by all tests, so calls left by an earlier test would
        // upset the counts here. TearDown clears it again while model_ still exists, since members
        // are destroyed later.
        server().clearPending();
    }
    void TearDown() override { server().clearPending(); }

    static MessageDelegateServer& server() { return MessageDelegateServer::instance(); }
    static ManualDispatcher& manual() { return server().manualDispatcher(); }
    static std::size_t pump() { return manual().pump(); }
    // Runs only what is queued now; what those calls post waits.
    static std::size_t runQueued()
    {
        // takeAll() empties the queue before the first call runs, so anything those calls post
        // lands in the queue for the next round. pump() goes on until nothing is left, which would
        // hide the steps in between.
        const auto queued = manual().takeAll();
        for (MessageDelegate* delegate : queued)
            MessageDelegateServer::dispatchPosted(delegate);
        return queued.size();
    }

    std::string docs(std::string_view below = {}) const
    {
        const std::string root = temp_.file("home/Docs");
        // An empty argument gives the Documents folder itself, without a trailing slash.
        return below.empty() ? root : root + "/" + std::string(below);
    }
    void folder(std::string_view below) const { fs::create_directories(docs(below)); }
    // Parent folders come into being with the file, so file("files/a.txt") is enough to make
    // "files".
    void file(std::string_view below) const { temp_.put("home/Docs/" + std::string(below)); }

    static Node* childNamed(Node* parent, const String& name)
    {
        // The pointer returned is borrowed from the parent's list. A test that needs the node
        // after it may have left the tree must hold a NodePtr.
        for (const NodePtr& child : parent->children())
            if (child->value.name == name)
                return child.get();
        return nullptr;
    }
    static std::vector<String> names(const Node* parent)
    {
        std::vector<String> result;
        for (const NodePtr& child : parent->children())
            result.push_back(child->value.name);
        return result;
    }
    ModelIndex indexOf(const Node* node) const { return model_.indexOfNode(node); }
    bool expander(const Node* node) const { return model_.hasChildren(indexOf(node)); }
    // Asks the row count, as a view expanding the row does, and runs it all.
    void expand(Node* node)
    {
        // The returned count is dropped; asking is what queues the listing. For a folder already
        // known this queues nothing, and the pump only runs what else was waiting.
        model_.rowCount(indexOf(node));
        pump();
    }
    // The Documents place, listed.
    Node* openDocs()
    {
        // Each expand() pumps until the queue is empty, so the sub-folder pass has finished too
        // and expanders are settled on return. Tests that look at the state before the pass use
        // rowCount() and runQueued() instead.
        expand(model_.topNode());
        Node* node = childNamed(model_.topNode(), u"Docs");
        if (node != nullptr)
            expand(node);
        return node;
    }
    // The folder below Documents, listed.
    Node* open(Node* parent, const String& name)
    {
        Node* node = childNamed(parent, name);
        if (node != nullptr)
            expand(node);
        return node;
    }

    // The order of these members matters: the paths come from temp_, the variables from the paths,
    // and model_ is last so that it is built with both variables set and destroyed before they are
    // restored.
    TempDir temp_{"filetree"};
    std::string home_, config_;
    ScopedEnv homeEnv_, configEnv_;
    FileTreeModel model_;
};

TEST_F(FileTreeModelTest, ANewModelShowsOnlyTheDesktopWithAnExpander)
{
    // The invalid index is the parent of the single top-level row, the desktop. The places are
    // rows below that one.
    const ModelIndex desktop = model_.index(0, 0, ModelIndex::invalid());
    ASSERT_EQ(model_.nodeFromIndex(desktop), model_.topNode());
    EXPECT_EQ(model_.rowCount(ModelIndex::invalid()), 1);
    EXPECT_TRUE(model_.hasChildren(desktop));
    EXPECT_TRUE(model_.canExpand(desktop));
    EXPECT_EQ(model_.topNode()->childCount(), 0);
    EXPECT_EQ(manual().scheduledCount(), 0u) << "nothing is read before a view asks";
    EXPECT_FALSE(model_.resolverRunning());

    // The first ask answers from what is loaded, which is nothing, and queues the reading. After
    // the pump the same question gives 2: Docs and the root folder.
    EXPECT_EQ(model_.rowCount(desktop), 0) << "the rows come later";
    pump();
    EXPECT_EQ(names(model_.topNode()), (std::vector<String>{u"Docs", ShellPath(String(u"/")).displayName()}));
    EXPECT_EQ(model_.rowCount(desktop), 2);
    for (const NodePtr& child : model_.topNode()->children())
        EXPECT_TRUE(child->value.icon.isEmpty() && child->value.openIcon.isEmpty()) << "no picture made unasked";
}

TEST_F(FileTreeModelTest, ModelCellsOfTheSingleColumn)
{
    const ModelIndex desktop = model_.index(0, 0, ModelIndex::invalid());
    // The top level has only row 0, so row 5 gives an index without a node.
    const ModelIndex none = model_.index(5, 0, ModelIndex::invalid());
    EXPECT_EQ(model_.columnCount(ModelIndex::invalid()), 1);
    EXPECT_EQ(model_.columnHeaderText(0, ModelIndex::invalid()), String());
    const struct {
        const char* what;
        ModelIndex index;
        String display;
        unsigned flags;
        bool hasChildren;
        bool desktop;
    } cases[] = {
        {"desktop", desktop, ShellPath::desktop().displayName(), 7u, true, true},
        {"no node", none, String(), 0u, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(model_.text(c.index, kDisplayRole), c.display);
        EXPECT_EQ(model_.text(c.index, kToolTipRole), c.display);
        EXPECT_EQ(model_.flags(c.index).bits(), c.flags);
        EXPECT_EQ(model_.hasChildren(c.index), c.hasChildren);
        EXPECT_EQ(model_.pathOf(c.index).isDesktop(), c.desktop);
        EXPECT_EQ(model_.pathOf(c.index).isEmpty(), !c.desktop);
        // Writing is refused for a real node just as for an index without one.
        EXPECT_FALSE(model_.setValue(c.index, kDisplayRole, Variant(String(u"x"))));
    }
    EXPECT_EQ(model_.createEditor(nullptr, model_, desktop, Variant(), nullptr), nullptr) << "names are not edited";
    test::ModelSignalRecorder recorder(model_);
    // The two calls leave one event between them, and the name checked at the end is still the
    // desktop's own.
    model_.setText(desktop, kDisplayRole, u"Renamed");
    model_.setText(none, kDisplayRole, u"Renamed");
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"selection()"})) << "views repaint; nothing is stored";
    EXPECT_EQ(model_.topNode()->value.name, ShellPath::desktop().displayName());
}

TEST_F(FileTreeModelTest, AskingTheRowCountOfAnUnknownFolderQueuesItOnce)
{
    folder("a/inner");
    const struct {
        const char* what;
        int asks;
    } cases[] = {{"once", 1}, {"twice", 2}, {"five times", 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs its own model: once the desktop is known, asking its row count no longer
        // queues anything.
        FileTreeModel model;
        const ModelIndex desktop = model.indexOfNode(model.topNode());
        for (int i = 0; i < c.asks; ++i)
            model.rowCount(desktop);
        // Five asks in a row still leave one scheduled call, one call run and two rows.
        EXPECT_EQ(manual().scheduledCount(), 1u);
        EXPECT_EQ(runQueued(), 1u);
        EXPECT_EQ(model.topNode()->childCount(), 2) << "read once, no row twice";
        // The listing has posted further calls of its own. They are run here so that the count of
        // 0 below speaks for the new ask alone.
        pump();
        model.rowCount(desktop);
        EXPECT_EQ(manual().scheduledCount(), 0u) << "a known folder is not read again";
    }
}

TEST_F(FileTreeModelTest, TheNewestRequestIsServedFirstOneFolderPerPostedCall)
{
    // One sub-folder in each means one inserted row per folder read, so `served` gets one entry
    // for each folder.
    for (const char* name : {"a/x", "b/x", "c/x"})
        folder(name);
    Node* documents = openDocs();
    ASSERT_NE(documents, nullptr);
    ASSERT_EQ(names(documents), (std::vector<String>{u"a", u"b", u"c"}));
    std::vector<String> served;
    model_.rowsInserted.connect([&](const ModelIndex& parent, int, int) {
        served.push_back(model_.nodeFromIndex(parent)->value.name);
    });
    // The requests stack up as a, c, b. The second ask for c finds it already waiting and does not
    // move it, so serving from the newest end gives b, c, a. Had the repeat counted as new, c
    // would come first.
    for (const char* name : {"a", "c", "b", "c"})
        model_.rowCount(indexOf(childNamed(documents, fromUtf8(name))));
    ASSERT_EQ(manual().scheduledCount(), 1u) << "one population call queued";

    // This round runs the one queued call, which reads b and leaves the other two for calls posted
    // after it.
    runQueued();
    EXPECT_EQ(served, (std::vector<String>{u"b"})) << "one folder per posted call, the newest first";
    pump();
    EXPECT_EQ(served, (std::vector<String>{u"b", u"c", u"a"}));
}

TEST_F(FileTreeModelTest, AppendingAFolderReportsItsRowThenTheRepaint)
{
    folder("a");
    folder("b/inner");
    expand(model_.topNode());
    Node* documents = childNamed(model_.topNode(), u"Docs");
    ASSERT_NE(documents, nullptr);
    test::ModelSignalRecorder recorder(model_);
    model_.rowCount(indexOf(documents));
    EXPECT_TRUE(recorder.take().empty()) << "nothing before the posted call runs";
    runQueued();
    // Each appended folder is reported by itself, as the parent's own row and column, then the
    // first and last new row. Docs sits at row 0, column 0, so a and b give (0:0,0,0) and
    // (0:0,1,1).
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"inserted(0:0,0,0)", "inserted(0:0,1,1)"}));
    pump();
    const std::vector<std::string> after = recorder.take();
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(after.front(), "selection()") << "the changed call makes views repaint";
}

// The same seven folders are checked on six kinds of drive, before and after the pass. On the
// local disk a folder without sub-folders loses its expander; on the other drives it keeps it,
// whatever it holds.
TEST_F(FileTreeModelTest, TheSubfolderPassTakesTheExpanderFromLocalFoldersWithoutFolders)
{
    folder("empty");
    file("files/a.txt");
    file("files/b.zvs");
    folder("nested/inner");
    // A hidden folder does not count as a sub-folder, so this one is expected to lose its
    // expander.
    folder("hidden/.config");
    folder("linked");
    folder("target");
    // A link to a folder counts as a folder, while the link to a file made below does not.
    // "target" itself stays empty.
    fs::create_directory_symlink(docs("target"), docs("linked/to-folder"));
    file("linkfile/plain.txt");
    fs::create_symlink(docs("linkfile/plain.txt"), docs("linkfile/to-file"));
    // This is the entry for device 8:1, the one FakeDriveProbe reports, below the root handed to
    // it. It marks the disk as removable.
    fs::create_directories(temp_.file("sys/dev/block/8:1"));
    temp_.put("sys/dev/block/8:1/removable", "1");

    const struct {
        const char* what;
        std::optional<int64_t> magic;  // none: the system's own answer
        bool emptiesLoseTheExpander;
    } drives[] = {
        {"local disk", std::nullopt, true},
        {"NFS share", 0x6969, false},
        {"SMB share", 0xFF534D42, false},
        {"FUSE mount", 0x65735546, false},
        {"removable disk", 0xEF53, false},
        {"optical disc", 0x9660, false},
    };
    const struct {
        const char* name;
        bool holdsFolders;
    } folders[] = {
        {"empty", false},  {"files", false},  {"nested", true},   {"hidden", false},
        {"linked", true},  {"linkfile", false}, {"target", false},
    };
    for (const auto& drive : drives) {
        SCOPED_TRACE(drive.what);
        FileTreeModel model;
        std::optional<FakeDriveProbe> probe;
        if (drive.magic) {
            // Without a magic number no probe is set, and the model judges the real file system
            // that holds the temporary folder.
            probe.emplace(*drive.magic, temp_.file("sys"));
            model.setDriveProbe(&*probe);
        }
        model.rowCount(model.indexOfNode(model.topNode()));
        pump();
        Node* documents = childNamed(model.topNode(), u"Docs");
        ASSERT_NE(documents, nullptr);
        model.rowCount(model.indexOfNode(documents));
        // Only the listing of Docs runs here. The pass it posted is still waiting, so even "empty"
        // must show an expander at this point.
        runQueued();
        for (const auto& f : folders) {
            Node* node = childNamed(documents, fromUtf8(f.name));
            ASSERT_NE(node, nullptr) << f.name;
            EXPECT_TRUE(model.hasChildren(model.indexOfNode(node))) << f.name << ": before the pass";
        }
        pump();
        EXPECT_FALSE(model.resolverRunning());
        for (const auto& f : folders) {
            Node* node = childNamed(documents, fromUtf8(f.name));
            // "nested" keeps its expander on each drive. "files" keeps it on the NFS share, where
            // the second half is true, and loses it on the local disk, where both halves are
            // false.
            const bool expected = f.holdsFolders || !drive.emptiesLoseTheExpander;
            EXPECT_EQ(model.hasChildren(model.indexOfNode(node)), expected) << f.name;
            EXPECT_EQ(node->childCount(), 0) << f.name << ": the pass reads no folder into the tree";
        }
    }
}

TEST_F(FileTreeModelTest, ThePassOverManyFoldersTakesSeveralPostedRuns)
{
    // Two full batches leave six folders over, so the pass cannot finish in two runs.
    constexpr int kFolders = 2 * FileTreeModel::kResolveBatch + 6;
    // Each folder holds only a file, so all of them must lose the expander and the final count
    // equals kFolders.
    for (int i = 0; i < kFolders; ++i)
        file("many/f" + std::to_string(100 + i) + "/only.txt");
    Node* documents = openDocs();
    ASSERT_NE(documents, nullptr);
    Node* many = childNamed(documents, u"many");
    ASSERT_NE(many, nullptr);
    model_.rowCount(indexOf(many));
    runQueued();  // the listing
    ASSERT_EQ(many->childCount(), kFolders);
    const auto withoutExpander = [&] {
        int count = 0;
        for (const NodePtr& child : many->children())
            count += model_.hasChildren(indexOf(child.get())) ? 0 : 1;
        return count;
    };
    EXPECT_EQ(withoutExpander(), 0);
    int runs = 0;
    int previous = 0;
    while (manual().scheduledCount() > 0) {
        // A pass that kept posting itself would loop here forever; the bound turns that into a
        // failure.
        ASSERT_LT(runs, 10 * kFolders) << "the pass ends";
        runQueued();
        ++runs;
        const int now = withoutExpander();
        // The difference is taken run by run. A run may also change nothing, since other posted
        // calls, such as the repaint, share the queue.
        EXPECT_LE(now - previous, FileTreeModel::kResolveBatch) << "at most one batch of checks per run";
        previous = now;
    }
    EXPECT_EQ(withoutExpander(), kFolders);
    EXPECT_GE(runs, 3) << "each batch was posted again while nodes remained";
}

TEST_F(FileTreeModelTest, RefreshMergesIntoTheNodesItHas)
{
    folder("a/a1/deep");
    folder("a/a2");
    folder("b/b1");
    folder("c/c1");
    Node* documents = openDocs();
    ASSERT_NE(documents, nullptr);
    // Holding NodePtrs keeps the nodes alive through the refresh. `b` can then still be asked for
    // its parent after its removal, and the pointer comparisons cannot match a new node at a
    // reused address.
    const NodePtr a(open(documents, u"a"));
    const NodePtr b(open(documents, u"b"));
    // `c` is looked up but not opened, so the end of the test can show that a refresh leaves
    // unopened folders unread.
    const NodePtr c(childNamed(documents, u"c"));
    ASSERT_TRUE(a && b && c);
    const NodePtr a1(open(a.get(), u"a1"));
    const NodePtr a2(childNamed(a.get(), u"a2"));
    ASSERT_TRUE(a1 && a2);
    ASSERT_EQ(names(a1.get()), (std::vector<String>{u"deep"}));

    // The disk changes behind the model's back: one folder goes, one appears beside it, and one
    // appears inside the loaded folder a.
    fs::remove_all(docs("b"));
    folder("0new/inside");
    folder("a/a3");
    test::ModelSignalRecorder recorder(model_);
    model_.refresh();
    EXPECT_EQ(manual().scheduledCount(), 2u) << "one repaint call for the whole merge, and the pass";
    pump();
    const std::vector<std::string> events = recorder.take();
    std::vector<std::string> rows;
    for (const std::string& event : events)
        if (event.rfind("selection", 0) != 0)
            rows.push_back(event);
    // Docs holds a, b, c at rows 0 to 2. "0new" is appended at row 3, then b leaves row 1, which
    // moves "0new" up to row 2. The last event belongs to a, where a3 joins a1 and a2 as row 2.
    // Its parent also reads 0:0 because a, like Docs, is at row 0, column 0 of its own parent.
    EXPECT_EQ(rows, (std::vector<std::string>{"inserted(0:0,3,3)", "removed(0:0,1,1)", "inserted(0:0,2,2)"}))
        << "the new folder is appended, then the vanished one removed, then the next loaded folder merged";

    // The refresh does not sort again: by name "0new" would come first, but the rows already
    // present keep their order.
    EXPECT_EQ(names(documents), (std::vector<String>{u"a", u"c", u"0new"})) << "new folders go to the end";
    EXPECT_EQ(documents->child(0), a.get()) << "the same node objects stay";
    EXPECT_EQ(documents->child(1), c.get());
    EXPECT_EQ(b->parentNode(), nullptr) << "the vanished folder's node is detached";
    EXPECT_EQ(a->child(0), a1.get());
    EXPECT_EQ(a->child(1), a2.get());
    EXPECT_EQ(names(a.get()), (std::vector<String>{u"a1", u"a2", u"a3"}));
    EXPECT_TRUE(a->value.childrenKnown);
    EXPECT_TRUE(a1->value.childrenKnown) << "loaded folders stay loaded";
    EXPECT_EQ(names(a1.get()), (std::vector<String>{u"deep"}));
    EXPECT_FALSE(childNamed(documents, u"0new")->value.childrenKnown) << "a new node is read when asked";
    EXPECT_EQ(c->childCount(), 0) << "a folder never opened is not read by the refresh";

    // Deeper levels merge too.
    fs::remove_all(docs("a/a1"));
    // a1 vanishes one level further down, although it was loaded itself. a2 keeps its node and
    // moves up to row 0.
    model_.refresh();
    pump();
    EXPECT_EQ(names(a.get()), (std::vector<String>{u"a2", u"a3"}));
    EXPECT_EQ(a->child(0), a2.get());
}

TEST_F(FileTreeModelTest, FindPathStopsAtTheDeepestLoadedFolder)
{
    folder("a/a1/x/y");
    folder("c/deep");
    {
        // In a model that was never listed the desktop is the only node, so the search ends there
        // however deep the path goes.
        FileTreeModel fresh;
        EXPECT_EQ(fresh.findPath(ShellPath::fromPath(fromUtf8(docs("a/a1")))), fresh.topNode())
            << "a desktop never listed";
    }
    Node* documents = openDocs();
    ASSERT_NE(documents, nullptr);
    Node* a = open(documents, u"a");
    ASSERT_NE(a, nullptr);
    Node* a1 = childNamed(a, u"a1");
    Node* c = childNamed(documents, u"c");
    ASSERT_TRUE(a1 && c);
    // a1 and c have nodes but were not opened, so paths below them end at them: "a/a1/x/y" gives
    // a1 and "c/deep" gives c. The empty entry is the Documents folder itself.
    const struct {
        const char* where;
        Node* expected;
    } cases[] = {
        {"a/a1/x/y", a1}, {"a/a1", a1}, {"a", a}, {"c/deep", c}, {"", documents},
    };
    for (const auto& cs : cases) {
        SCOPED_TRACE(cs.where);
        const ShellPath path = ShellPath::fromPath(fromUtf8(docs(cs.where)));
        ASSERT_FALSE(path.isEmpty());
        EXPECT_EQ(model_.findPath(path), cs.expected);
    }
    EXPECT_EQ(model_.findPath(ShellPath::desktop()), model_.topNode());
    // openDocs() and open() left the queue empty, so a call counted here could only come from
    // findPath().
    EXPECT_EQ(manual().scheduledCount(), 0u) << "finding never reads a folder";
    EXPECT_EQ(a1->childCount(), 0);
    EXPECT_EQ(c->childCount(), 0);
}

// A folder that cannot be read keeps its expander, and asking again reads it
// again.
void expectUnreadableFolderRetried(FileTreeModel& model, Node* node, const std::function<void()>& mend)
{
    // Callers must have run the sub-folder pass already, and `node` must stay in the tree, as this
    // index is used to the end.
    const ModelIndex index = model.indexOfNode(node);
    EXPECT_TRUE(model.hasChildren(index)) << "the pass leaves it alone";
    model.rowCount(index);
    MessageDelegateServer::instance().manualDispatcher().pump();
    EXPECT_EQ(node->childCount(), 0);
    // The failed read leaves the folder unknown instead of known and empty. That is why the next
    // ask queues it again and why the expander stays.
    EXPECT_FALSE(node->value.childrenKnown);
    EXPECT_TRUE(model.hasChildren(index));
    model.rowCount(index);
    EXPECT_GT(MessageDelegateServer::instance().manualDispatcher().scheduledCount(), 0u) << "queued again";
    // The folder is mended after the ask but before the queue runs, so the retry already waiting
    // is the one that succeeds. Both callers put exactly one sub-folder inside, hence the count of
    // 1.
    mend();
    MessageDelegateServer::instance().manualDispatcher().pump();
    EXPECT_EQ(node->childCount(), 1) << "read once it can be";
}

TEST_F(FileTreeModelTest, AnUnreadableFolderKeepsItsExpanderAndIsQueuedAgain)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "running as root: folder permissions do not keep root from reading a folder";
    folder("locked/inner");
    // Without permissions "locked" still appears in the listing of Docs, as its name is read from
    // the parent. Only its own contents are out of reach, for the pass as well as for a listing.
    fs::permissions(docs("locked"), fs::perms::none);
    Node* documents = openDocs();
    ASSERT_NE(documents, nullptr);
    Node* locked = childNamed(documents, u"locked");
    ASSERT_NE(locked, nullptr);
    expectUnreadableFolderRetried(model_, locked, [&] { fs::permissions(docs("locked"), fs::perms::owner_all); });
}

TEST_F(FileTreeModelTest, AVanishedFolderKeepsItsExpanderAndIsQueuedAgain)
{
    folder("gone/inner");
    expand(model_.topNode());
    Node* documents = childNamed(model_.topNode(), u"Docs");
    ASSERT_NE(documents, nullptr);
    model_.rowCount(indexOf(documents));
    // The rename below has to fall between the listing and the pass: the node exists by then, and
    // the pass is the first to find its folder missing.
    runQueued();  // listed; the sub-folder pass is still to run
    Node* gone = childNamed(documents, u"gone");
    ASSERT_NE(gone, nullptr);
    // Renaming keeps "inner" intact, so moving the folder back is enough to mend it.
    fs::rename(docs("gone"), docs("away"));
    pump();
    expectUnreadableFolderRetried(model_, gone, [&] { fs::rename(docs("away"), docs("gone")); });
}

TEST_F(FileTreeModelTest, FolderNamesThatAreNotUtf8AreListedAndOpened)
{
    // A lone E9 byte at the end of a name is not valid UTF-8, though it is a legal file name on
    // Linux.
    const std::string latin1 = "caf\xE9";
    folder(latin1 + "/inside");
    // A hex escape takes in as many hex digits as follow it. Here the "o" ends it; a name going on
    // with a letter from a to f would change the byte.
    file("\xFF\xFEonly-files/a.txt");
    Node* documents = openDocs();
    ASSERT_NE(documents, nullptr);
    Node* cafe = childNamed(documents, u"caf\uFFFD");
    ASSERT_NE(cafe, nullptr) << "shown with a replacement character";
    // The items are string views, so the Pidl is kept in a local that outlives them.
    const Pidl pidl = model_.pathOf(indexOf(cafe)).toPidl();
    const std::vector<std::string_view> items = pidl.items();
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items.back(), latin1) << "the item keeps the raw name";
    // The shown name, with its replacement character, matches no folder on disk. Finding "inside"
    // therefore proves that the stored raw bytes were used.
    expand(cafe);
    EXPECT_EQ(names(cafe), (std::vector<String>{u"inside"})) << "the folder opens by its raw name";
    // Each invalid byte gets its own replacement character, so FF FE shows as two.
    Node* onlyFiles = childNamed(documents, u"\uFFFD\uFFFDonly-files");
    ASSERT_NE(onlyFiles, nullptr);
    // A folder that cannot be read keeps its expander, so losing it means the pass did open this
    // one.
    EXPECT_FALSE(model_.hasChildren(indexOf(onlyFiles))) << "and the pass reads it too";
}

} // namespace
} // namespace zarn
