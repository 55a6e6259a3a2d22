#pragma once
// The gauges of one screen page, as a tree: the page root holds the
// top-level gauges and groups, groups hold their members. The model builds
// the tree from the page's gauge items (the store order is the depth order),
// follows the store when items come, go or move behind its back, presents
// the tree to views (one column of names), and batches notices inside update
// brackets: one reset per structural edit, one refresh per changed gauge.

#include <screens/gauges/Gauge.h>
#include <screens/gauges/GaugeGeometry.h>

#include <setup/document/Setup.h>
#include <setup/document/SetupNodeEvent.h>
#include <setup/document/SetupUndoScope.h>

#include <opalite/ListenerList.h>

#include "zarn/base/RCPtr.h"
#include "zarn/base/Signal.h"
#include "zarn/base/String.h"
#include "zarn/crypto/Uuid.h"
#include "zarn/model/Model.h"
#include "zarn/model/ModelSelection.h"

#include <boost/unordered/unordered_flat_map.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class GaugeGroup;
class GaugeRenderer;
class GaugeRoot;
class GaugeSelection;
class ScreenPage;
class SetupGroup;
class SetupItem;
class SetupModel;

// The node a model index carries: row r of that gauge's members.
class GaugeModelPrivate : public zarn::ModelPrivate {
public:
    explicit GaugeModelPrivate(Gauge* gauge);
    Gauge* gauge() const { return gauge_.get(); }
    // Same live gauge, or both dead; zarn::Exception for a node of another kind.
    bool equals(const zarn::ModelPrivate* other) const override;
    // zarn::Exception "GaugeModelPrivate: Invalid cast" for a foreign node.
    static const GaugeModelPrivate& cast(const zarn::ModelPrivate* node);

private:
    zarn::GuardedPtr<Gauge> gauge_;
};

class GaugeModel : public zarn::Model, public SetupNodeListener, public SetupUpdateListener {
public:
    using GaugeList = std::vector<std::shared_ptr<Gauge>>;
    // Type codes of page items that are not gauges.
    static constexpr uint16_t kNoGaugeCodeA = 10;
    static constexpr uint16_t kNoGaugeCodeB = 16;
    // Kinds of a pending change.
    static constexpr int kValuesChanged = 1;
    static constexpr int kMembersChanged = 2;
    // Changed by writes through properties of its own set, nothing else.
    static constexpr int kValuesWritten = 4;

    // The page item holds the gauge items (TID_GAUGE); page 0 is "All Screens".
    GaugeModel(SetupModel& setup, zarn::RCPtr<SetupItem> pageItem, uint16_t pageNumber);
    GaugeModel(const GaugeModel&) = delete;
    GaugeModel& operator=(const GaugeModel&) = delete;
    ~GaugeModel() override;

    SetupModel& setup() const noexcept { return *setup_; }
    // Page 0 holds what every page shows; gauges that redraw on its changes
    // hear them through their model, so page 0 keeps one listener per page
    // rather than one per gauge of the setup.
    void followPageZero(Gauge* follower);
    void unfollowPageZero(Gauge* follower);
    // The page that owns the model, for its defaults; null until the page says.
    ScreenPage* page() const noexcept { return page_; }
    void setPage(ScreenPage* page) noexcept { page_ = page; }
    const zarn::RCPtr<SetupItem>& pageItem() const noexcept { return pageItem_; }
    uint16_t pageNumber() const noexcept { return pageNumber_; }
    // The page's display name, which prefixes check messages; the setup's
    // page name unless the page gives its own.
    zarn::String pageLabel() const;
    void setPageLabelSource(std::function<zarn::String()> source) { pageLabelSource_ = std::move(source); }

    // --- making and loading gauges ---
    // The gauge for a page item, not loaded: none for an item without a code
    // or with a code that makes no gauge (10, 16); a kind without a class
    // loads as an UnknownGauge.
    std::shared_ptr<Gauge> makeGauge(const zarn::RCPtr<SetupItem>& item);
    std::shared_ptr<Gauge> createGauge(const zarn::RCPtr<SetupItem>& item) { return makeGauge(item); }
    // Builds the tree from the store; answers the update depth after the bracket.
    int reload();
    void load() { reload(); }
    // Loads one item and puts its gauge under the group its reference names;
    // a failure is logged and answers none.
    std::shared_ptr<Gauge> loadItem(const zarn::RCPtr<SetupItem>& item, int index);
    // Deletes every gauge of the page, items included, as one bracket.
    void clear();

    // --- the tree ---
    const std::shared_ptr<GaugeRoot>& root() const noexcept { return root_; }
    // The top-level gauges, in depth order.
    const GaugeList& gauges() const noexcept;
    GaugeList::const_iterator begin() const noexcept { return gauges().begin(); }
    GaugeList::const_iterator end() const noexcept { return gauges().end(); }
    std::size_t size() const noexcept { return gauges().size(); }
    Gauge* gauge(std::size_t index) const { return index < size() ? gauges()[index].get() : nullptr; }
    std::shared_ptr<Gauge> findByItem(const SetupItem* item) const;
    // The gauge of the item at or under the holder, through the index of
    // gauges that joined a group of this model; none when it is not there.
    // Only a gauge that left for elsewhere is looked for the long way.
    std::shared_ptr<Gauge> findUnder(const SetupItem* item, Gauge& holder) const;
    // A gauge joined a group: it goes into the index by item.
    void noteJoined(Gauge& gauge);
    // A group's member list changed: the depth numbers may no longer follow it.
    void noteMembersEdited() noexcept { depthOrdersValid_ = false; }
    bool isEmpty() const noexcept { return size() == 0; }
    bool isAnimated() const;
    // Some gauge of the page, other than the listed one, has the same kind,
    // position and name as a gauge of the list.
    bool hasDuplicateOf(const std::vector<Gauge*>& gauges) const;
    // The group registered under the UUID; none for the null UUID.
    std::shared_ptr<GaugeGroup> groupOf(const zarn::Uuid& uuid) const;

    // Puts the gauge under the group of that item (none: the page root). A
    // group never goes into itself or one of its members: it goes to the root.
    void moveToGroupOfItem(Gauge& gauge, const zarn::RCPtr<SetupItem>& groupItem);
    void regroup(Gauge& gauge, const zarn::RCPtr<SetupItem>& groupItem) { moveToGroupOfItem(gauge, groupItem); }
    void removeFromTree(Gauge& gauge);
    void detach(Gauge& gauge);
    void insertInto(const std::shared_ptr<Gauge>& gauge, GaugeGroup& group, int index);
    void appendToGroup(const std::shared_ptr<Gauge>& gauge, GaugeGroup& group);
    void appendAndRenumber(const std::shared_ptr<Gauge>& gauge, GaugeGroup& group);
    void renumber();
    void applyDepthOrders();

    // A bracket and a labelled undo step (joining an open one) for one edit.
    // Ended without commit, as by a failure, a step this scope opened is
    // taken back whole: the store is as before and the tree is read again.
    class EditStep {
    public:
        EditStep(GaugeModel& model, const zarn::String& label);
        EditStep(const EditStep&) = delete;
        EditStep& operator=(const EditStep&) = delete;
        ~EditStep() noexcept;
        // The name the step takes, when this scope opened it.
        void setLabel(const zarn::String& label);
        void commit();

    private:
        GaugeModel& model_;
        std::optional<SetupUndoScope> scope_;
        int before_ = -1;
        bool done_ = false;
    };

    // --- edits: each is one undo step under its own label ---
    // A new gauge of the kind, made in the item and placed in the rectangle
    // as the kind places a new gauge; empty for a code that makes no gauge,
    // and then nothing is written.
    std::shared_ptr<Gauge> addGauge(uint16_t code, const GaugeRect& rect, GaugeGroup* parent = nullptr);
    // A new gauge of the kind with its corner at the point, at the size its
    // kind is used at: the kind places itself in the box of its default size
    // (newGaugeBox), then a kind that keeps a size of its own fills the box,
    // where a text keeps the size its font gives it.
    std::shared_ptr<Gauge> addGaugeAt(uint16_t code, const GaugePoint& at, GaugeGroup* parent = nullptr);
    // That box for a gauge of the kind on a display of the size: its default
    // size, no side shorter than 30, made smaller in proportion where the
    // display is smaller; 30 by 30 for a kind that sizes itself.
    static GaugeRect newGaugeBox(const Gauge& gauge, const GaugePoint& at, const GaugeSize& display);
    // The code names a kind that makes a gauge: what addGauge asks first.
    static bool makesGauge(uint16_t code);
    // A gauge of the dropped text's kind; empty, with nothing written, for a
    // text that names none.
    std::shared_ptr<Gauge> addDroppedGauge(const zarn::String& text, const GaugeRect& rect);
    // Moves the selected gauges before (0), after (1) or into (2) the target;
    // false, with the tree unchanged, when the drop cannot be done.
    bool dropIndexes(int position, const zarn::ModelIndex& target, const zarn::ModelSelection& selection,
                     zarn::ModelSelection* moved = nullptr);
    // A grid's row drag and drop: the same move.
    bool insertSelection(int mode, const zarn::ModelIndex& target, const zarn::ModelSelection& selection,
                         zarn::ModelSelection* result) override
    {
        return dropIndexes(mode, target, selection, result);
    }
    void insertBefore(Gauge& target, const std::shared_ptr<Gauge>& gauge);
    void deleteGauge(Gauge& gauge);
    void deleteAndRenumber(const std::shared_ptr<Gauge>& gauge);
    void lowerSelectedToBottom(zarn::ModelSelection& moved, const zarn::ModelSelection& selection);
    void raiseSelectedToTop(zarn::ModelSelection& moved, const zarn::ModelSelection& selection);
    void lowerSelected(zarn::ModelSelection& moved, const zarn::ModelSelection& selection);
    void raiseSelected(zarn::ModelSelection& moved, const zarn::ModelSelection& selection);
    bool canLowerSelectedToBottom(const zarn::ModelSelection& selection) const;
    bool canRaiseSelectedToTop(const zarn::ModelSelection& selection) const;
    bool canLowerSelected(const zarn::ModelSelection& selection) const;
    bool canRaiseSelected(const zarn::ModelSelection& selection) const;
    // A new group at the place of the lowest listed gauge, holding them all.
    std::shared_ptr<GaugeGroup> group(const GaugeList& gauges);
    std::shared_ptr<GaugeGroup> createGroup(GaugeGroup& parent, int index);
    bool moveGaugesToGroup(const GaugeList& gauges, GaugeGroup& group);
    void ungroup(const std::shared_ptr<GaugeGroup>& group);
    // Appends a copy of a copied gauge item to the page and answers its gauge.
    std::shared_ptr<Gauge> pasteItem(const zarn::RCPtr<SetupItem>& copied);
    // The same for a gauge item of another store (the clipboard's).
    std::shared_ptr<Gauge> pasteStoreItem(OP5_ITEM copied);
    void copySelection(const zarn::ModelSelection& selection, GaugeCopyData& data) const;

    // --- selections of gauges ---
    GaugeList selectedGauges(const zarn::ModelSelection& selection) const;
    GaugeList selectedByDepth(const zarn::ModelSelection& selection) const;
    GaugeList selectedSiblings(const zarn::ModelSelection& selection) const;
    // Keeps, in their order, only the gauges whose parent is the first
    // one's; true when it dropped any.
    static bool keepSiblingsOfFirst(GaugeList& gauges);
    zarn::ModelSelection selectionOf(const GaugeList& gauges) const;

    // --- brackets and notices ---
    void beginUpdate();
    // zarn::InternalException "GaugeModel: Invalid update state" without a begin.
    void endUpdate();
    int updateDepth() const noexcept { return updateDepth_; }
    // The tree's shape changed: one about-to-reset now, one reset at the end
    // of the outermost bracket. Outside a bracket: zarn::InternalException.
    void structureChanged();
    void markPending(Gauge* gauge, int kinds);
    // Change entry of a gauge. Ignored while the document imports.
    void onGaugeChanged(Gauge& gauge);
    void gaugeChanged(Gauge& gauge) { onGaugeChanged(gauge); }
    // Runs the pending changes now.
    void refreshPending();
    bool hasPendingRefresh() const noexcept { return !pending_.empty(); }
    // A gauge was refreshed (redraw it, refresh its properties).
    zarn::Signal<Gauge&> changed;
    // A gauge left the tree.
    zarn::Signal<Gauge*> gaugeRemoved;

    // Imports (XML, library pages) clamp nothing and refresh nothing.
    bool isImporting() const noexcept { return importing_; }
    void setImporting(bool importing) noexcept { importing_ = importing; }

    // --- names of the page's gauges, counted: two gauges may share one ---
    bool hasName(const zarn::String& name) const;
    bool isNameUsed(const zarn::String& name) const { return hasName(name); }
    void addName(const zarn::String& name);
    void removeName(const zarn::String& name);
    void replaceName(const zarn::String& oldName, const zarn::String& newName);
    void renameGauge(const zarn::String& oldName, const zarn::String& newName) { replaceName(oldName, newName); }

    // --- indexes ---
    zarn::GuardedPtr<Gauge> gaugeAt(const zarn::ModelIndex& index) const;
    zarn::ModelIndex indexOf(const Gauge* gauge) const;
    zarn::ModelIndex parentIndexOf(const Gauge* gauge) const;
    zarn::GuardedPtr<Gauge> previousSibling(const Gauge* gauge) const;
    zarn::GuardedPtr<Gauge> nextSibling(const Gauge* gauge) const;
    // The topmost member of the parent whose bounds hold the point; one level only.
    Gauge* gaugeAtPoint(const GaugePoint& point, const zarn::ModelIndex& parent) const;
    // The page's selection, made on first request.
    GaugeSelection& selection();
    // The whole page, then the selection overlays unless the picture is plain.
    void draw(GaugeRenderer& renderer) const;

    // --- zarn::Model ---
    zarn::String text(const zarn::ModelIndex& index, int role) const override;
    void setText(const zarn::ModelIndex& index, int role, const zarn::String& text) override;
    int rowCount(const zarn::ModelIndex& parent) const override;
    int columnCount(const zarn::ModelIndex& parent) const override;
    zarn::String columnHeaderText(int column, const zarn::ModelIndex& parent) const override;
    zarn::ModelFlags flags(const zarn::ModelIndex& index) const override;
    bool hasChildren(const zarn::ModelIndex& index) const override;
    bool canHaveChildren(const zarn::ModelIndex& index) const override;
    zarn::ModelIndex index(int row, int column, const zarn::ModelIndex& parent) const override;
    zarn::ModelIndex parent(const zarn::ModelIndex& index) const override;
    bool isExpanded(const zarn::ModelIndex& index) const override;
    void setExpanded(const zarn::ModelIndex& index, bool expanded) override;

    // SetupNodeListener: the page's gauge items changed.
    void onSetupNodeEvent(const SetupNodeEvent& event) override;
    // SetupUpdateListener: the document's batches count as brackets.
    void updateBegun() override;
    void updateEnded() override;

private:
    // The addition of both: the box comes from the gauge made for the new item.
    // Whole box: a gauge that keeps its size ends up filling the box.
    std::shared_ptr<Gauge> addNewGauge(uint16_t code, GaugeGroup* parent,
                                       const std::function<GaugeRect(const Gauge&)>& box, bool wholeBox);
    // Opens a bracket and closes it on every exit.
    class Bracket;
    template <typename Move>
    void moveSelectedSiblings(zarn::ModelSelection& moved, const zarn::ModelSelection& selection,
                              const char* label, bool highestFirst, Move move);
    bool canMoveSelected(const zarn::ModelSelection& selection, bool lower) const;
    // One paste step round the item that make() appends to the page.
    template <typename Make>
    std::shared_ptr<Gauge> pasteMade(Make make);
    using WrittenList = std::vector<zarn::GuardedPtr<zarn::Property>>;
    struct Pending {
        zarn::GuardedPtr<Gauge> gauge;
        int kinds = 0;
        // The properties whose writes made kValuesWritten.
        WrittenList written;
    };

    Pending& pendingEntry(Gauge* gauge);
    void flushPending();
    // The gauge's set refreshed (only the written properties when the change
    // came from writes through them alone), then the change announced.
    void noticeNow(Gauge& gauge, const WrittenList* written = nullptr);
    // Lets go of every gauge without touching the store.
    void dropTree();
    void addItemsFromStore();
    void removeDeadGauges(GaugeGroup& group);
    GaugeGroup& attachTargetFor(Gauge& gauge, GaugeGroup* wanted);
    // Deletes the gauge's items, members first, and takes it out of the tree.
    void deleteWithItems(const std::shared_ptr<Gauge>& gauge);

    // Page 0's changes reach the followers once per batch of the document's
    // notices: its own fix-ups can touch page 0 several times in one.
    class PageZeroRelay final : public SetupNodeListener {
    public:
        explicit PageZeroRelay(GaugeModel& model) : model(model) {}
        void onSetupNodeEvent(const SetupNodeEvent& event) override;
        GaugeModel& model;
        zarn::RCPtr<SetupItem> item;
        Opalite5::ListenerList<Gauge> followers;
        uint64_t toldInBatch = 0;
    };

    SetupModel* setup_;
    ScreenPage* page_ = nullptr;
    zarn::RCPtr<SetupItem> pageItem_;
    zarn::RCPtr<SetupGroup> gaugeGroup_;
    uint16_t pageNumber_;
    std::function<zarn::String()> pageLabelSource_;
    std::shared_ptr<GaugeRoot> root_;
    std::unique_ptr<GaugeSelection> selection_;
    std::map<zarn::Uuid, std::shared_ptr<GaugeGroup>, zarn::UuidLess> groups_;
    std::map<zarn::String, int> names_;
    std::vector<Pending> pending_;
    // Where each gauge's pending entry is: a page of thousands of gauges
    // marks each one, and walking the list for each made the page quadratic.
    // Flat maps here: a node per entry costs an allocation and a cache miss
    // per gauge once the page outgrows the caches.
    boost::unordered_flat_map<const Gauge*, size_t> pendingAt_;
    // The gauge that last joined a group of this model, by item; it may have
    // left the tree since, so lookups check where it is.
    boost::unordered_flat_map<const SetupItem*, std::weak_ptr<Gauge>> byItem_;
    // The depth numbers follow the tree, as the last renumbering left them.
    bool depthOrdersValid_ = false;
    int updateDepth_ = 0;
    int setupUpdateDepth_ = 0;
    bool structureChanged_ = false;
    bool flushPosted_ = false;
    bool importing_ = false;
    bool loading_ = false;
    bool listening_ = false;
    PageZeroRelay pageZero_{*this};
};
