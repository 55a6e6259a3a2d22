// The structural edits on a page's gauges: add, drop, delete, depth order,
// group, ungroup, paste and copy. Each runs in a model bracket, so views see
// one reset, and in one labelled undo step.

#include <screens/gauges/GaugeModel.h>

#include <screens/gauges/GaugeDropText.h>
#include <screens/gauges/GaugeFactory.h>
#include <screens/gauges/GaugeGroup.h>
#include <screens/gauges/GaugeRoot.h>
#include <screens/pages/ScreenPage.h>

#include <setup/document/SetupModel.h>
#include <setup/document/SetupUndoScope.h>

#include <opalite5/Identifiers.h>
#include <opalite5/op5.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/base/Logger.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <string>

namespace {

// Only the gauge's own chain of parents up to the page root counts as the tree.
bool gaugeEditsInTree(const Gauge& gauge, const Gauge* root)
{
    for (const Gauge* up = gauge.parent(); up; up = up->parent())
        if (up == root)
            return true;
    return false;
}

bool gaugeEditsHasAncestorIn(const Gauge& gauge, const GaugeModel::GaugeList& list)
{
    for (const Gauge* up = gauge.parent(); up; up = up->parent())
        for (const std::shared_ptr<Gauge>& other : list)
            if (other.get() == up)
                return true;
    return false;
}

} // namespace

// --- the edit step ---

GaugeModel::EditStep::EditStep(GaugeModel& model, const zarn::String& label) : model_(model)
{
    model_.beginUpdate();
    try {
        before_ = static_cast<int>(model_.setup().undoIndex());
        scope_.emplace(SetupUndoScope::openOrJoin(model_.setup(), label));
    } catch (...) {
        model_.endUpdate();
        throw;
    }
}

GaugeModel::EditStep::~EditStep() noexcept
{
    if (!done_) {
        const bool own = scope_ && scope_->isActive();
        try {
            scope_.reset();
            if (own && model_.setup().undoIndex() != static_cast<uint32_t>(before_)) {
                model_.setup().setUndoIndex(before_);
                model_.reload();
            }
        } catch (const std::exception& e) {
            zarn::logging::error("GaugeModel: taking back a failed edit: ", e.what());
        }
    }
    try {
        model_.endUpdate();
    } catch (const std::exception& e) {
        zarn::logging::error("GaugeModel: ", e.what());
    }
}

void GaugeModel::EditStep::setLabel(const zarn::String& label)
{
    if (scope_)
        scope_->setName(label);
}

void GaugeModel::EditStep::commit()
{
    done_ = true;
    if (scope_)
        scope_->close();
}

// --- add ---

bool GaugeModel::makesGauge(uint16_t code)
{
    const GaugeFactory::Row* row = GaugeFactory::findRow(code);
    return row && row->make;
}

std::shared_ptr<Gauge> GaugeModel::addGauge(uint16_t code, const GaugeRect& rect, GaugeGroup* parent)
{
    return addNewGauge(code, parent, [&rect](const Gauge&) { return rect; }, false);
}

std::shared_ptr<Gauge> GaugeModel::addGaugeAt(uint16_t code, const GaugePoint& at, GaugeGroup* parent)
{
    const DisplayTypeInfo& display = setup().displayTypeInfo();
    const GaugeSize screen{static_cast<int32_t>(display.width), static_cast<int32_t>(display.height)};
    return addNewGauge(code, parent, [&](const Gauge& gauge) { return newGaugeBox(gauge, at, screen); }, true);
}

GaugeRect GaugeModel::newGaugeBox(const Gauge& gauge, const GaugePoint& at, const GaugeSize& display)
{
    // No side is shorter than that of the box every gauge starts from: a
    // text takes its font from the box's height, and a lower box gives text
    // too small to take hold of. A kind with no size to give (a camera the
    // display lacks) takes that box.
    constexpr int32_t kStartSide = 30;
    GaugeSize size = gauge.storesSize() ? gauge.defaultSize() : GaugeSize{kStartSide, kStartSide};
    if (size.width <= 0 || size.height <= 0)
        size = {kStartSide, kStartSide};
    size = {std::max(size.width, kStartSide), std::max(size.height, kStartSide)};
    if (display.width > 0 && display.height > 0 && (size.width > display.width || size.height > display.height)) {
        const double scale = std::min(static_cast<double>(display.width) / size.width,
                                      static_cast<double>(display.height) / size.height);
        size = {std::max<int32_t>(1, static_cast<int32_t>(size.width * scale)),
                std::max<int32_t>(1, static_cast<int32_t>(size.height * scale))};
    }
    return {at.x, at.y, size.width, size.height};
}

std::shared_ptr<Gauge> GaugeModel::addNewGauge(uint16_t code, GaugeGroup* parent,
                                               const std::function<GaugeRect(const Gauge&)>& box, bool wholeBox)
{
    // A kind without a class would leave an empty item behind: ask first.
    if (!makesGauge(code) || !pageItem_ || !pageItem_->isValid())
        return nullptr;
    GaugeGroup& target = parent ? *parent : *root_;
    EditStep step(*this, zarn::translate(u"Add Gauge").str());
    const zarn::RCPtr<SetupItem> item = pageItem_->insertItem(TID_GAUGE, -1);
    if (!item)
        throw zarn::Exception(zarn::String(u"Failed to create Gauge node"));
    std::shared_ptr<Gauge> gauge = GaugeFactory::createGauge(this, item, code);
    if (!gauge)
        throw zarn::InternalException(zarn::String(u"GaugeModel::addGauge() no gauge made"));
    step.setLabel(zarn::translate(u"Add %0 Gauge").arg(gauge->classTitle()).str());
    const GaugeRect rect = box(*gauge);
    gauge->create(rect);
    gauge->initNew(rect);
    // The kind's placement keeps a margin inside a box drawn for it; its own
    // size's box it fills.
    if (wholeBox && gauge->storesSize() && gauge->isResizable() && gauge->rect() != rect)
        gauge->setRect(rect);
    if (GaugeGroup* group = gauge->asGroup()) {
        group->setExpanded(true);
        if (!zarn::uuidIsNil(group->uuid()))
            groups_[group->uuid()] = std::static_pointer_cast<GaugeGroup>(gauge);
    }
    appendAndRenumber(gauge, target);
    step.commit();
    return gauge;
}

std::shared_ptr<Gauge> GaugeModel::addDroppedGauge(const zarn::String& text, const GaugeRect& rect)
{
    const std::optional<uint16_t> code = GaugeDropText::typeCode(text);
    if (!code)
        return nullptr;
    return addGauge(*code, rect);
}

// --- selections ---

GaugeModel::GaugeList GaugeModel::selectedGauges(const zarn::ModelSelection& selection) const
{
    zarn::ModelSelection rows(selection);
    rows.widenToRows();
    GaugeList result;
    for (const zarn::ModelIndex& index : rows) {
        if (index.isRoot())
            continue;
        Gauge* gauge = gaugeAt(index).get();
        if (!gauge)
            continue;
        std::shared_ptr<Gauge> held = gauge->weak_from_this().lock();
        if (held && std::find(result.begin(), result.end(), held) == result.end())
            result.push_back(std::move(held));
    }
    return result;
}

GaugeModel::GaugeList GaugeModel::selectedByDepth(const zarn::ModelSelection& selection) const
{
    GaugeList result = selectedGauges(selection);
    std::stable_sort(result.begin(), result.end(),
                     [](const auto& a, const auto& b) { return a->depthOrder() < b->depthOrder(); });
    return result;
}

GaugeModel::GaugeList GaugeModel::selectedSiblings(const zarn::ModelSelection& selection) const
{
    GaugeList result = selectedByDepth(selection);
    keepSiblingsOfFirst(result);
    return result;
}

bool GaugeModel::keepSiblingsOfFirst(GaugeList& gauges)
{
    if (gauges.empty())
        return false;
    const Gauge* parent = gauges.front()->parent();
    return std::erase_if(gauges, [parent](const std::shared_ptr<Gauge>& gauge) { return gauge->parent() != parent; }) > 0;
}

zarn::ModelSelection GaugeModel::selectionOf(const GaugeList& gauges) const
{
    zarn::ModelSelection result;
    for (const std::shared_ptr<Gauge>& gauge : gauges) {
        const zarn::ModelIndex index = indexOf(gauge.get());
        if (index.isValid())
            result.add(index);
    }
    return result;
}

// --- drop and insert ---

bool GaugeModel::dropIndexes(int position, const zarn::ModelIndex& target, const zarn::ModelSelection& selection,
                             zarn::ModelSelection* moved)
{
    // A refused drop opens no step at all.
    std::shared_ptr<Gauge> onto;
    if (Gauge* found = gaugeAt(target).get())
        onto = found->shared_from_this();
    else if (target.isRoot() && position == 2)
        onto = root_;
    else
        return false;
    if (position == 2 && !onto->asGroup())
        return false;
    if (position != 0 && position != 1 && position != 2)
        return false;

    GaugeList list = selectedGauges(selection);
    const GaugeList all = list;
    std::erase_if(list, [&all](const std::shared_ptr<Gauge>& gauge) { return gaugeEditsHasAncestorIn(*gauge, all); });
    for (const std::shared_ptr<Gauge>& gauge : list)
        if (gauge == onto || gauge->isAncestorOf(onto.get()))
            return false;

    EditStep step(*this, zarn::translate(u"Insert Gauge Selection").str());
    for (const std::shared_ptr<Gauge>& gauge : list)
        detach(*gauge);
    std::shared_ptr<Gauge> before;
    GaugeGroup* appendTo = nullptr;
    if (position == 2) {
        appendTo = onto->asGroup();
    } else if (position == 1) {
        if (Gauge* next = nextSibling(onto.get()).get())
            before = next->shared_from_this();
        else
            appendTo = onto->parent() ? onto->parent()->asGroup() : nullptr;
    } else {
        before = onto;
    }
    if (before) {
        for (const std::shared_ptr<Gauge>& gauge : list)
            insertBefore(*before, gauge);
    } else {
        if (!appendTo)
            throw zarn::Exception(zarn::String(u"GaugeModel::dropIndexes() invalid parent"));
        for (const std::shared_ptr<Gauge>& gauge : list)
            appendAndRenumber(gauge, *appendTo);
    }
    applyDepthOrders();
    if (moved) {
        moved->clear();
        for (const std::shared_ptr<Gauge>& gauge : list)
            moved->add(indexOf(gauge.get()));
    }
    step.commit();
    return true;
}

void GaugeModel::insertBefore(Gauge& target, const std::shared_ptr<Gauge>& gauge)
{
    GaugeGroup* parent = target.parent() ? target.parent()->asGroup() : nullptr;
    if (!parent)
        throw zarn::Exception(zarn::String(u"GaugeModel::insertBefore() invalid parent"));
    EditStep step(*this, zarn::translate(u"Insert Gauge").str());
    parent->insertImpl(parent->indexOf(&target), gauge);
    applyDepthOrders();
    structureChanged();
    step.commit();
}

// --- delete ---

void GaugeModel::deleteGauge(Gauge& gauge)
{
    const std::shared_ptr<Gauge> kept = gauge.shared_from_this();
    EditStep step(*this, zarn::translate(u"Delete %0").arg(gauge.name()).str());
    std::vector<std::shared_ptr<Gauge>> members;
    if (GaugeGroup* group = gauge.asGroup())
        members = group->members();
    if (gauge.item() && gauge.item()->isValid())
        gauge.removeFromSetup();
    for (const std::shared_ptr<Gauge>& member : members)
        deleteGauge(*member);
    // The store's report of the removal may have taken it out already.
    if (gaugeEditsInTree(gauge, root_.get()))
        removeFromTree(gauge);
    else if (GaugeGroup* group = gauge.asGroup())
        std::erase_if(groups_, [group](const auto& entry) { return entry.second.get() == group; });
    step.commit();
}

void GaugeModel::deleteAndRenumber(const std::shared_ptr<Gauge>& gauge)
{
    if (!gauge)
        return;
    EditStep step(*this, zarn::translate(u"Delete %0").arg(gauge->name()).str());
    deleteGauge(*gauge);
    applyDepthOrders();
    step.commit();
}

// --- depth order ---

template <typename Move>
void GaugeModel::moveSelectedSiblings(zarn::ModelSelection& moved, const zarn::ModelSelection& selection,
                                      const char* label, bool highestFirst, Move move)
{
    EditStep step(*this, zarn::translate(label).str());
    const GaugeList siblings = selectedSiblings(selection);
    auto each = [&](const std::shared_ptr<Gauge>& gauge) {
        if (GaugeGroup* parent = gauge->parent() ? gauge->parent()->asGroup() : nullptr)
            move(*parent, gauge.get());
    };
    if (highestFirst)
        std::for_each(siblings.rbegin(), siblings.rend(), each);
    else
        std::for_each(siblings.begin(), siblings.end(), each);
    applyDepthOrders();
    structureChanged();
    moved = selectionOf(siblings);
    step.commit();
}

void GaugeModel::lowerSelectedToBottom(zarn::ModelSelection& moved, const zarn::ModelSelection& selection)
{
    moveSelectedSiblings(moved, selection, "Lower Selected Gauges to Bottom", true,
                         [](GaugeGroup& parent, Gauge* gauge) { parent.lowerChildToBottom(gauge); });
}

void GaugeModel::raiseSelectedToTop(zarn::ModelSelection& moved, const zarn::ModelSelection& selection)
{
    moveSelectedSiblings(moved, selection, "Raise Selected Gauges to Top", false,
                         [](GaugeGroup& parent, Gauge* gauge) { parent.raiseChildToTop(gauge); });
}

void GaugeModel::lowerSelected(zarn::ModelSelection& moved, const zarn::ModelSelection& selection)
{
    moveSelectedSiblings(moved, selection, "Lower Selected Gauges", false,
                         [](GaugeGroup& parent, Gauge* gauge) { parent.lowerChild(gauge); });
}

void GaugeModel::raiseSelected(zarn::ModelSelection& moved, const zarn::ModelSelection& selection)
{
    moveSelectedSiblings(moved, selection, "Raise Selected Gauges", true,
                         [](GaugeGroup& parent, Gauge* gauge) { parent.raiseChild(gauge); });
}

bool GaugeModel::canMoveSelected(const zarn::ModelSelection& selection, bool lower) const
{
    const GaugeList siblings = selectedSiblings(selection);
    if (siblings.empty())
        return false;
    return std::all_of(siblings.begin(), siblings.end(), [lower](const std::shared_ptr<Gauge>& gauge) {
        const GaugeGroup* parent = gauge->parent() ? gauge->parent()->asGroup() : nullptr;
        return parent && (lower ? parent->canLowerChild(gauge.get()) : parent->canRaiseChild(gauge.get()));
    });
}

bool GaugeModel::canLowerSelectedToBottom(const zarn::ModelSelection& selection) const
{
    return canMoveSelected(selection, true);
}

bool GaugeModel::canRaiseSelectedToTop(const zarn::ModelSelection& selection) const
{
    return canMoveSelected(selection, false);
}

bool GaugeModel::canLowerSelected(const zarn::ModelSelection& selection) const
{
    return canMoveSelected(selection, true);
}

bool GaugeModel::canRaiseSelected(const zarn::ModelSelection& selection) const
{
    return canMoveSelected(selection, false);
}

// --- group and ungroup ---

std::shared_ptr<GaugeGroup> GaugeModel::group(const GaugeList& gauges)
{
    if (gauges.empty())
        return nullptr;
    GaugeList sorted = gauges;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a->depthOrder() < b->depthOrder(); });
    GaugeGroup* parent = sorted.front()->parent() ? sorted.front()->parent()->asGroup() : nullptr;
    if (!parent)
        throw zarn::Exception(zarn::String(u"GaugeModel::group() invalid parent"));
    EditStep step(*this, zarn::translate(u"Group Gauges").str());
    const int index = parent->indexOf(sorted.front().get());
    std::shared_ptr<GaugeGroup> made = createGroup(*parent, index);
    moveGaugesToGroup(sorted, *made);
    applyDepthOrders();
    step.commit();
    return made;
}

std::shared_ptr<GaugeGroup> GaugeModel::createGroup(GaugeGroup& parent, int index)
{
    EditStep step(*this, zarn::translate(u"Group Gauges").str());
    zarn::RCPtr<SetupItem> item;
    if (page_) {
        item = page_->createGroupNode(zarn::String(u"Group"));
    } else {
        // Without a page the factory gives the fresh item its UUID.
        item = pageItem_ ? pageItem_->insertItem(TID_GAUGE, -1) : zarn::RCPtr<SetupItem>();
        if (!item)
            throw zarn::Exception(zarn::String(u"Failed to create Group node"));
    }
    auto made = std::static_pointer_cast<GaugeGroup>(GaugeFactory::createGauge(this, item, GaugeFactory::kGroupCode));
    made->create(GaugeRect{0, 0, 0, 0});
    made->setExpanded(true);
    if (!zarn::uuidIsNil(made->uuid()))
        groups_[made->uuid()] = made;
    insertInto(made, parent, index);
    applyDepthOrders();
    step.commit();
    return made;
}

bool GaugeModel::moveGaugesToGroup(const GaugeList& gauges, GaugeGroup& group)
{
    EditStep step(*this, zarn::translate(u"Move Gauges to Group").str());
    for (const std::shared_ptr<Gauge>& gauge : gauges) {
        detach(*gauge);
        appendToGroup(gauge, group);
    }
    group.updateGeometry();
    step.commit();
    return true;
}

void GaugeModel::ungroup(const std::shared_ptr<GaugeGroup>& group)
{
    if (!group)
        return;
    GaugeGroup* parent = group->parent() ? group->parent()->asGroup() : nullptr;
    if (!parent)
        throw zarn::Exception(zarn::String(u"GaugeModel::ungroup() invalid parent"));
    EditStep step(*this, zarn::translate(u"Ungroup Gauges").str());
    int at = parent->indexOf(group.get());
    const GaugeGroup::Members members = group->members();
    for (const std::shared_ptr<Gauge>& member : members) {
        detach(*member);
        insertInto(member, *parent, at);
        ++at;
    }
    deleteGauge(*group);
    applyDepthOrders();
    step.commit();
}

// --- clipboard ---

template <typename Make>
std::shared_ptr<Gauge> GaugeModel::pasteMade(Make make)
{
    if (!pageItem_ || !pageItem_->isValid())
        return nullptr;
    EditStep step(*this, zarn::translate(u"Paste Gauge(s)").str());
    const zarn::RCPtr<SetupItem> item = make();
    if (!item)
        throw zarn::Exception(zarn::String(u"Failed to create Gauge node"));
    std::shared_ptr<Gauge> gauge = findByItem(item.get());
    if (!gauge) {
        const int index = gaugeGroup_ ? gaugeGroup_->size() - 1 : 0;
        gauge = loadItem(item, index);
    }
    renumber();
    step.commit();
    return gauge;
}

std::shared_ptr<Gauge> GaugeModel::pasteItem(const zarn::RCPtr<SetupItem>& copied)
{
    if (!copied || !copied->isValid() || copied->tid() != TID_GAUGE)
        throw zarn::Exception(zarn::String(u"Pasted item is not a Gauge."));
    return pasteMade([&] {
        zarn::RCPtr<SetupItem> item = pageItem_->insertItem(TID_GAUGE, -1);
        if (item)
            item->copyFrom(*copied);
        return item;
    });
}

std::shared_ptr<Gauge> GaugeModel::pasteStoreItem(OP5_ITEM copied)
{
    if (!copied || OP5_isItemDetached(copied) || OP5_getTid(copied, nullptr) != TID_GAUGE)
        throw zarn::Exception(zarn::String(u"Pasted item is not a Gauge."));
    return pasteMade([&] { return pageItem_->appendCopyOf(copied); });
}

void GaugeModel::copySelection(const zarn::ModelSelection& selection, GaugeCopyData& data) const
{
    const GaugeList gauges = selectedGauges(selection);
    const auto selected = [&](const Gauge* gauge) {
        return std::any_of(gauges.begin(), gauges.end(), [&](const auto& other) { return other.get() == gauge; });
    };
    for (const std::shared_ptr<Gauge>& gauge : gauges) {
        // A group copies its members; one selected with it would arrive twice.
        bool underSelectedGroup = false;
        for (const Gauge* up = gauge->parent(); up && !underSelectedGroup; up = up->parent())
            underSelectedGroup = selected(up);
        if (!underSelectedGroup)
            gauge->copyTo(data);
    }
}
