/*
 * Divides one rectangle between at most two children. Size hints flow up through updateSizeHints,
 * which merges the children's minimums, best lengths and priorities; rectangles flow down through
 * setRect and layoutChildren, which bounds the lengths and places children and sash. Changes of
 * structure go through setChildren, which sets parents and panels, makes or drops the sash and
 * ends in setSizes. The lengths and proportion_ describe the same split, so code that sets new
 * lengths also renews the share. Calls into children can come back and change first_ or second_,
 * which is why several methods work on local counted copies.
 */
#include "panels/docking/DockSplitter.h"

#include <algorithm>
#include <cmath>

#include "zarn/io/Archive.h"
#include "zarn/value/ArchiveXmlDoc.h"

namespace vantic::panels {

namespace {

// Only a docked child takes up room. A hidden or auto-hidden one keeps its place in the splitter
// but is passed over by layout and hit testing.
bool docked(const DockComponent* component) noexcept
{
    return component != nullptr && component->state() == DockState::Docked;
}

// A negative minimum or best length means that none is given; in sums it counts as nothing.
int orZero(int value) noexcept
{
    return std::max(value, 0);
}

} // namespace

DockSplitter::DockSplitter() = default;

DockSplitter::~DockSplitter() = default;

void DockSplitter::children(std::vector<DockComponent*>& out)
{
    out.clear();
    if (first_)
        out.push_back(first_.get());
    if (second_)
        out.push_back(second_.get());
}

// Writing is done once both children are out. Reading goes on to bound the values, read the
// children and join them through setChildren.
void DockSplitter::serialize(zarn::ArchiveXmlDoc& archive)
{
    serializeBase(archive);
    auto orientation = static_cast<zarn::DockOrientation>(split_);
    zarn::serializeEnumAttribute(archive, L"split", orientation, zarn::orientationName());
    zarn::serializeAttribute(archive, L"proportion", proportion_);
    zarn::serializeAttribute(archive, L"size1", size1_);
    zarn::serializeAttribute(archive, L"size2", size2_);
    if (!archive.isReading()) {
        serializeDockComponent(archive, first_, hostComponent(), this);
        serializeDockComponent(archive, second_, hostComponent(), this);
        return;
    }
    split_ = static_cast<int>(orientation);
    // Any other code becomes 0, which still lays out side by side.
    if (split_ != kSplitVertical && split_ != kSplitHorizontal)
        split_ = kSplitNone;
    // What a file gives is held to what a layout can be.
    if (!std::isfinite(proportion_))
        proportion_ = 0.5;
    // The finite test has to come first, because a NaN would pass through clamp unchanged.
    proportion_ = std::clamp(proportion_, 0.0, 1.0);
    size1_ = std::clamp(size1_, 0, kDockExtentLimit);
    size2_ = std::clamp(size2_, 0, kDockExtentLimit);
    first_.reset();
    second_.reset();
    serializeDockComponent(archive, first_, hostComponent(), this);
    serializeDockComponent(archive, second_, hostComponent(), this);
    for (DockComponent* child : {first_.get(), second_.get()})
        if (child != nullptr && child->state() != DockState::Docked)
            child->show(false);
    // Both pointers are already filled here, so setChildren does not take two read children for a
    // new pair and its priority rule leaves the lengths alone. The layout itself waits until
    // reading is over.
    setChildren(first_, second_, split_);
}

// The copies keep both children alive through the calls, even if one is replaced in the splitter
// meanwhile.
void DockSplitter::restoreAfterLoad(zarn::ArchiveXmlDoc& archive)
{
    const DockComponentPtr first = first_;
    const DockComponentPtr second = second_;
    if (first)
        first->restoreAfterLoad(archive);
    if (second)
        second->restoreAfterLoad(archive);
}

void DockSplitter::updateSizeHints()
{
    // The children go first, since the splitter's own hints are made from theirs.
    if (first_)
        first_->updateSizeHints();
    if (second_)
        second_->updateSizeHints();
    DockComponent* const first = docked(first_.get()) ? first_.get() : nullptr;
    DockComponent* const second = docked(second_.get()) ? second_.get() : nullptr;
    // The splitter's visibility follows its children: one docked child brings a hidden splitter
    // back, and with none docked it hides.
    if (state() == DockState::Hidden && (first != nullptr || second != nullptr))
        showComponent(true);
    else if (state() != DockState::Hidden && first == nullptr && second == nullptr)
        setState(DockState::Hidden);

    const bool alongHeight = stacked();
    int minWidth = 0;
    int minHeight = 0;
    int bestWidth = 0;
    int bestHeight = 0;
    int priority = 0;
    if (first != nullptr) {
        const DockLayout& child = first->dockLayout();
        minWidth = orZero(child.horz.min);
        minHeight = orZero(child.vert.min);
        bestWidth = orZero(child.horz.best);
        bestHeight = orZero(child.vert.best);
        priority = child.priority;
    }
    if (sash_ && sash_->isShown())
        (alongHeight ? minHeight : minWidth) += sashThickness();
    // Along the split the children's lengths add up, across it the larger one counts. Stacked
    // children with minimum heights 50 and 30 and a shown bar of 4 need 84 in height; minimum
    // widths 100 and 120 need 120. The bar enters the minimum only, not the best length.
    if (second != nullptr) {
        const DockLayout& child = second->dockLayout();
        priority = std::max(priority, child.priority);
        const auto along = [](int& total, int value) { total += orZero(value); };
        const auto across = [](int& total, int value) { total = std::max(total, value); };
        if (alongHeight) {
            along(minHeight, child.vert.min);
            along(bestHeight, child.vert.best);
            across(minWidth, child.horz.min);
            across(bestWidth, child.horz.best);
        } else {
            along(minWidth, child.horz.min);
            along(bestWidth, child.horz.best);
            across(minHeight, child.vert.min);
            across(bestHeight, child.vert.best);
        }
    }
    DockLayout& own = dockLayout();
    own.horz.min = minWidth;
    own.vert.min = minHeight;
    own.horz.best = bestWidth;
    own.vert.best = bestHeight;
    own.priority = priority;
}

void DockSplitter::layout()
{
    layoutChildren(0);
}

void DockSplitter::setRect(double x, double y, double width, double height, int mode)
{
    // A copy, because the base class overwrites the layout and the old axis is needed to find the
    // change.
    const DockLayout before = dockLayout();
    DockComponent::setRect(x, y, width, height, mode);
    DockLayout& after = dockLayout();
    const bool unchanged = after.horz.position == before.horz.position && after.vert.position == before.vert.position &&
                           after.horz.size == before.horz.size && after.vert.size == before.vert.size;
    // The same rectangle is still laid out, since a child may have changed its state; the lengths
    // and the share need no new division.
    if (unchanged) {
        layoutChildren(mode);
        return;
    }
    const DockAxisLayout& oldAxis = before.axis(stacked());
    const DockAxisLayout& newAxis = after.axis(stacked());
    if ((oldAxis.position != newAxis.position || oldAxis.size != newAxis.size) && first_ && second_) {
        const int delta = newAxis.size - oldAxis.size;
        const int room = newAxis.size - sashThickness();
        if (mode == 2) {
            // The child beside the edge that moved takes the change.
            if (oldAxis.position == newAxis.position) {
                // With a bar of 4 and lengths 100 and 100, an axis growing from 204 to 224 at the
                // same position gives delta 20 and room 220: size2_ becomes 120 and size1_ stays
                // 100.
                size2_ += delta;
                size1_ = room - size2_;
            } else {
                size1_ += delta;
                size2_ = room - size1_;
            }
        } else {
            // With equal priorities both children follow the share, and the second takes what
            // rounding leaves. Otherwise the child of higher priority takes the whole change and
            // the other one gets the rest of the room.
            const int firstPriority = first_->dockLayout().priority;
            const int secondPriority = second_->dockLayout().priority;
            if (firstPriority == secondPriority) {
                size1_ = static_cast<int>(room * proportion_);
                size2_ = room - size1_;
            } else if (firstPriority > secondPriority) {
                size1_ += delta;
                size2_ = room - size1_;
            } else {
                size2_ += delta;
                size1_ = room - size2_;
            }
        }
        // The share follows the new lengths, so the next proportional resize starts from them. The
        // lengths may still break a minimum here; layoutChildren bounds them before two docked
        // children receive them.
        takeProportion(size1_, size2_);
    }
    layoutChildren(mode);
}

void DockSplitter::panelChanged(DockPanel* oldPanel, DockPanel* newPanel)
{
    DockComponent* const panel = hostComponent();
    if (newPanel != nullptr && panel != nullptr && sash_)
        sash_->moveTo(*panel);
    if (oldPanel == nullptr && newPanel != nullptr) {
        // Entering its first panel, the splitter makes its sash now; the
        // children follow it there.
        setChildren(first_, second_, split_);
    } else {
        // Children already there have nothing to move.
        const DockComponentPtr first = first_;
        const DockComponentPtr second = second_;
        for (const DockComponentPtr& child : {first, second})
            if (child && child->hostComponent() != panel)
                child->setHostPanel(panel);
    }
    // This comes last because the sash may only just have been made and has no enabled state from
    // this panel yet.
    updateFlags();
}

void DockSplitter::updateFlags()
{
    for (DockComponent* child : {first_.get(), second_.get()})
        if (child != nullptr)
            child->updateFlags();
    if (sash_) {
        DockPanelHost* panel = host();
        // Without a host nothing forbids resizing, so the sash stays enabled.
        sash_->enable(panel == nullptr || panel->hostAllowsResize());
    }
}

// Makes child the only one, dropping whatever was held, and takes over its state. A null child
// empties the splitter and leaves the state as it is.
void DockSplitter::setChild(const DockComponentPtr& child)
{
    if (child)
        setState(child->state());
    // child may refer to second_ itself, which the reset below would empty.
    const DockComponentPtr kept = child;
    first_ = kept;
    second_.reset();
    setChildren(kept, DockComponentPtr(), kSplitHorizontal);
}

// A null replacement leaves the place empty, and an old that is not a child here changes nothing.
// The old child loses its parent only while that is still this splitter, so one already placed
// under another parent keeps it.
void DockSplitter::replaceChild(DockComponent* old, const DockComponentPtr& replacement)
{
    if (old == nullptr)
        return;
    // The old child may be the caller: it stays alive until this returns.
    const DockComponentPtr keep = first_.get() == old ? first_ : second_;
    if (first_.get() == old)
        first_ = replacement;
    else if (second_.get() == old)
        second_ = replacement;
    else
        return;
    // What leaves the splitter no longer points at it.
    if (old->parent() == this && old != replacement.get())
        old->setParent(nullptr);
    setChildren(first_, second_, split_);
}

// The splitter is no drop target of its own; hitTest likewise answers with a child's hit or null,
// never with the splitter.
bool DockSplitter::acceptsDock(DockPosition, IDragDockSource*, wxRect&)
{
    return false;
}

// The host does the docking, with this splitter as the target; without a host it fails.
bool DockSplitter::dock(IDragDockSource* source, DockPosition position)
{
    DockPanelHost* panel = host();
    return panel != nullptr && panel->hostDockSource(source, this, position);
}

void DockSplitter::stateChanged(DockState newState, DockState)
{
    if (sash_)
        sash_->show(newState != DockState::Hidden && newState != DockState::AutoHide);
}

// Lets the children prune themselves, then gives up its own place if fewer than two are left: the
// container gets the remaining child, or null when there is none. A splitter without a parent
// stays, even when empty.
void DockSplitter::pruneEmpty()
{
    // The container drops its pointer to this splitter in replaceChild, so this reference keeps
    // the object alive until the method returns.
    const DockComponentPtr self(this);
    {
        // A child that prunes itself away calls replaceChild on this splitter, so first_ and
        // second_ are looked at afresh after this block, when the copies are gone.
        const DockComponentPtr first = first_;
        const DockComponentPtr second = second_;
        if (first)
            first->pruneEmpty();
        if (second)
            second->pruneEmpty();
    }
    if (first_ && second_)
        return;
    DockComponent* const container = parent();
    if (container == nullptr)
        return;
    const DockComponentPtr remaining = first_ ? first_ : second_;
    container->replaceChild(this, remaining);
}

// The second child reports before the first, the reverse of the order in children(). Children that
// are not docked report too.
void DockSplitter::collectWindowInfos(DockedWindowTabs& tabs)
{
    const DockComponentPtr first = first_;
    const DockComponentPtr second = second_;
    if (second)
        second->collectWindowInfos(tabs);
    if (first)
        first->collectWindowInfos(tabs);
}

// An excluded splitter takes everything below it out of the search. A point on the sash belongs to
// no child and gives null.
DockComponent* DockSplitter::hitTest(int x, int y, const DockComponent* excluded)
{
    if (excluded == this || !containsPoint(x, y))
        return nullptr;
    for (DockComponent* child : {first_.get(), second_.get()})
        if (docked(child))
            if (DockComponent* hit = child->hitTest(x, y, excluded))
                return hit;
    return nullptr;
}

zarn::String DockSplitter::title() const
{
    return zarn::String(u"DockSplitter");
}

void DockSplitter::show(bool visible)
{
    // Children in another state are left out, so showing the splitter does not bring back one that
    // was hidden or auto-hidden.
    for (DockComponent* child : {second_.get(), first_.get()})
        if (docked(child))
            child->show(visible);
    if (sash_)
        sash_->show(visible);
}

void DockSplitter::activate() {}

bool DockSplitter::activateWindow(wxWindow* window)
{
    // The second child is asked only when the first does not take the window; activateInfo works
    // the same way.
    return (first_ && first_->activateWindow(window)) || (second_ && second_->activateWindow(window));
}

bool DockSplitter::activateInfo(DockedWindowInfo* info)
{
    return (first_ && first_->activateInfo(info)) || (second_ && second_->activateInfo(info));
}

// Searches depth first, the first child's branch before the second's. Unlike hitTest, this and the
// two searches below also look into children that are not docked.
DockComponent* DockSplitter::findComponentByInfo(const DockedWindowInfo* info)
{
    for (DockComponent* child : {first_.get(), second_.get()})
        if (child != nullptr)
            if (DockComponent* found = child->findComponentByInfo(info))
                return found;
    return nullptr;
}

DockComponent* DockSplitter::findComponentByWindow(const wxWindow* window)
{
    for (DockComponent* child : {first_.get(), second_.get()})
        if (child != nullptr)
            if (DockComponent* found = child->findComponentByWindow(window))
                return found;
    return nullptr;
}

DockComponent* DockSplitter::findComponentByTarget(const DockedWindowTarget* target)
{
    for (DockComponent* child : {first_.get(), second_.get()})
        if (child != nullptr)
            if (DockComponent* found = child->findComponentByTarget(target))
                return found;
    return nullptr;
}

int DockSplitter::indexOf(const DockComponent* child) const
{
    // Tested first, because null would compare equal to an empty place and be given its index.
    if (child == nullptr)
        return -1;
    if (child == first_.get())
        return 0;
    if (child == second_.get())
        return 1;
    return -1;
}

DockPoint DockSplitter::constrainSash(DockPoint screenPosition)
{
    DockPanelHost* panel = host();
    if (panel == nullptr)
        return screenPosition;
    // Layout positions are in the panel's client coordinates, so the point is converted, bounded
    // and converted back. Only the coordinate along the split changes, through the reference
    // below.
    DockPoint point = panel->hostScreenToClient(screenPosition);
    int& along = stacked() ? point.y : point.x;
    const DockAxisLayout& axis = splitAxis();
    const int firstMin = first_ ? orZero(first_->dockLayout().axis(stacked()).min) : 0;
    const int secondMin = second_ ? orZero(second_->dockLayout().axis(stacked()).min) : 0;
    // For an axis at 10 with size 304, minimums 50 and 60 and a bar of 4, the bar may start from
    // 60 up to 10 + 304 - 60 - 4 = 250.
    const int low = axis.position + firstMin;
    if (along <= low)
        along = low;
    else
        along = std::min(along, axis.position + axis.size - secondMin - sashThickness());
    return panel->hostClientToScreen(point);
}

void DockSplitter::sashMoved(DockPoint screenPosition)
{
    DockPanelHost* panel = host();
    if (panel == nullptr)
        return;
    // Bounded again at the drop, so that the minimums in force now count. With the axis at 10,
    // size 304 and a bar of 4, a bar at 150 gives lengths 140 and 160.
    const DockPoint point = panel->hostScreenToClient(constrainSash(screenPosition));
    const DockAxisLayout& axis = splitAxis();
    const int edge = (stacked() ? point.y : point.x) - axis.position;
    setSizes(edge, axis.size - sashThickness() - edge);
}

// The common way in for every change of children or direction. It stores them, links them to this
// splitter and its panel, fits the sash to the new state, chooses starting lengths and ends by
// laying out and telling the host.
void DockSplitter::setChildren(const DockComponentPtr& first, const DockComponentPtr& second, int split)
{
    // Taken before the pointers change: only a pair that has just become complete gets its lengths
    // by priority below.
    const bool hadBoth = first_ && second_;
    // The children may be the ones held: keep them while they are stored again.
    const DockComponentPtr newFirst = first;
    const DockComponentPtr newSecond = second;
    first_ = newFirst;
    second_ = newSecond;
    split_ = split;
    DockComponent* const panel = hostComponent();
    for (const DockComponentPtr& child : {newFirst, newSecond}) {
        if (!child)
            continue;
        // The parent is set before the panel, so a child entering the panel already knows its
        // splitter.
        child->setParent(this);
        if (child->hostComponent() != panel)
            child->setHostPanel(panel);
    }
    const bool horizontalBar = stacked();
    // A sash is made for one direction, so a change of direction needs a new one. It is made only
    // for two children and with a host; without a host the splitter works with no bar.
    if (sash_ && sash_->horizontalBar() != horizontalBar)
        dropSash();
    if (!sash_ && first_ && second_)
        if (DockPanelHost* services = host())
            sash_ = services->hostMakeSash(*this, horizontalBar);

    int b = size1_;
    int c = size2_;
    if (first_ && second_) {
        const DockAxisLayout& firstAxis = first_->dockLayout().axis(stacked());
        const DockAxisLayout& secondAxis = second_->dockLayout().axis(stacked());
        // A child that has no size yet starts from its best length, if it gives one.
        if (firstAxis.size <= 0 && firstAxis.best >= 0)
            b = firstAxis.best;
        if (secondAxis.size <= 0 && secondAxis.best >= 0)
            c = secondAxis.best;
        if (!hadBoth) {
            const int total = size1_ + size2_;
            const int firstPriority = first_->dockLayout().priority;
            const int secondPriority = second_->dockLayout().priority;
            // In a new pair the child of lower priority gets its best length and the other one the
            // rest. With lengths 200 and 200, a first child of higher priority and a second whose
            // best is 120, the result is 280 and 120.
            if (firstPriority > secondPriority && secondAxis.best >= 0) {
                c = secondAxis.best;
                b = total - c;
            } else if (secondPriority > firstPriority && firstAxis.best >= 0) {
                b = firstAxis.best;
                c = total - b;
            }
        }
    }
    // Only the ratio of the two counts from here on, so they need not add up to the room.
    setSizes(b, c);
    if (DockPanelHost* services = host())
        services->hostLayoutChanged();
}

bool DockSplitter::insert(const DockComponentPtr& dragged, DockPosition position)
{
    if (first_ && second_)
        return false;
    if (!first_ && !second_) {
        // An empty splitter takes the component whatever the position is.
        setChild(dragged);
        return true;
    }
    if (position != DockPosition::Top && position != DockPosition::Bottom && position != DockPosition::Left &&
        position != DockPosition::Right)
        return false;
    // After this the existing child is in first_, whichever place it had.
    moveSecondToFirst();
    const bool onTopOrBottom = position == DockPosition::Top || position == DockPosition::Bottom;
    // Measured along the new direction, which may differ from the current one. The halves are the
    // starting lengths setChildren works from; an extent of 301 gives 150 and 151.
    const int extent = dockLayout().axis(onTopOrBottom).size;
    size1_ = extent / 2;
    size2_ = extent - size1_;
    const DockComponentPtr existing = first_;
    // The first child is the upper or left one, so Top and Left put the dragged component first.
    // The default is Bottom, since other positions were turned away above.
    switch (position) {
    case DockPosition::Top:
        setChildren(dragged, existing, kSplitVertical);
        break;
    case DockPosition::Left:
        setChildren(dragged, existing, kSplitHorizontal);
        break;
    case DockPosition::Right:
        setChildren(existing, dragged, kSplitHorizontal);
        break;
    default:
        setChildren(existing, dragged, kSplitVertical);
        break;
    }
    return true;
}

// Gives the children and the sash their rectangles from the current lengths. The mode has no
// effect on the division here and is only passed on to the children's setRect.
void DockSplitter::layoutChildren(int mode)
{
    moveSecondToFirst();
    if (!second_)
        dropSash();
    const DockLayout& own = dockLayout();
    // An empty rectangle ends the layout before clampSizes, which would otherwise cut the stored
    // lengths to nothing and lose them for the next real size.
    if (!first_ || own.horz.size == 0 || own.vert.size == 0)
        return;
    const int x = own.horz.position;
    const int y = own.vert.position;
    const int width = own.horz.size;
    const int height = own.vert.size;
    const bool firstDocked = docked(first_.get());
    const bool secondDocked = docked(second_.get());
    if (firstDocked && secondDocked) {
        const int thickness = sashThickness();
        int s1 = size1_;
        int s2 = size2_;
        clampSizes(s1, s2);
        size1_ = s1;
        size2_ = s2;
        // The sash lies right after the first child and the second child after the sash: at y 0
        // with s1 100 and a bar of 4, the sash is at 100 and the second child at 104.
        if (stacked()) {
            first_->setRect(x, y, width, s1, mode);
            second_->setRect(x, y + s1 + thickness, width, s2, mode);
            if (sash_)
                sash_->place(DockRect{x, y + s1, width, thickness});
        } else {
            first_->setRect(x, y, s1, height, mode);
            second_->setRect(x + s1 + thickness, y, s2, height, mode);
            if (sash_)
                sash_->place(DockRect{x + s1, y, thickness, height});
        }
        if (sash_)
            sash_->show(true);
    } else {
        // A single docked child fills the whole rectangle. The stored lengths are not touched, so
        // they are there when the other child docks again.
        if (firstDocked)
            first_->setRect(x, y, width, height, mode);
        else if (secondDocked)
            second_->setRect(x, y, width, height, mode);
        if (sash_)
            sash_->show(false);
    }
    for (DockComponent* child : {first_.get(), second_.get()})
        if (docked(child))
            child->layout();
}

// Uses the arguments only as a ratio and computes the real lengths from the room. Sizes 100 and
// 300 in a room of 200 give a share of 0.25 and lengths 50 and 150. When they add up to nothing,
// the last share is used.
void DockSplitter::setSizes(int size1, int size2)
{
    size1_ = size1;
    size2_ = size2;
    takeProportion(size1, size2);
    sizesFromProportion();
    // A layout being read is laid out once, when it is whole.
    if (dockLayoutBeingRead())
        return;
    layoutChildren(2);
    if (DockPanelHost* panel = host())
        panel->hostLayout();
}

void DockSplitter::clampSizes(int& size1, int& size2) const
{
    const int room = available();
    size1 = orZero(size1);
    size2 = orZero(size2);
    if (docked(first_.get()) && docked(second_.get())) {
        const int firstMin = first_->dockLayout().axis(stacked()).min;
        const int secondMin = second_->dockLayout().axis(stacked()).min;
        // The first child's minimum wins when both cannot be met: in a room of 200 with minimums
        // 80 and 150, lengths 50 and 150 become 80 and 120.
        if (firstMin >= 0 && size1 < firstMin) {
            size1 = firstMin;
            size2 = room - size1;
        } else if (secondMin >= 0 && size2 < secondMin) {
            size2 = secondMin;
            size1 = room - size2;
        }
    }
    size1 = orZero(size1);
    size2 = orZero(size2);
    // A minimum larger than the room ends here: in a room of 60 a first minimum of 80 gives 80 and
    // -20, then 80 and 0, and at last 60 and 0.
    if (size2 > room) {
        size1 = 0;
        size2 = room;
    } else if (size1 > room) {
        size2 = 0;
        size1 = room;
    }
}

void DockSplitter::sizesFromProportion()
{
    const int room = available();
    // The fraction is cut off and the second length takes the remainder, so both fill the room
    // exactly: 101 at a share of 0.3 gives 30 and 71.
    size1_ = static_cast<int>(room * proportion_);
    size2_ = room - size1_;
}

int DockSplitter::sashThickness() const
{
    // Without a sash the children meet edge to edge.
    if (!sash_)
        return 0;
    return stacked() ? sash_->minHeight() : sash_->minWidth();
}

int DockSplitter::available() const
{
    return orZero(splitAxis().size - sashThickness());
}

void DockSplitter::takeProportion(int size1, int size2) noexcept
{
    // Two empty lengths say nothing about the share: the last one stays.
    const long long total = static_cast<long long>(size1) + size2;
    if (total > 0)
        proportion_ = std::clamp(static_cast<double>(size1) / static_cast<double>(total), 0.0, 1.0);
    if (!std::isfinite(proportion_))
        proportion_ = 0.5;
}

// Keeps a lone child in first_, so that an empty second_ is enough to tell that there is no pair
// to divide.
void DockSplitter::moveSecondToFirst()
{
    if (!first_ && second_) {
        first_ = second_;
        second_.reset();
    }
}

void DockSplitter::dropSash()
{
    // setChildren makes another one when two children and a host are there.
    sash_.reset();
}

} // namespace vantic::panels
