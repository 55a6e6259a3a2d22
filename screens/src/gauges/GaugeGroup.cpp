/*
 * Holds a list of gauges as one gauge, and passes drawing, moving, resizing, copying and numbering
 * down to its members. The order of the list is the paint order, with the last member on top, and
 * the edits made here report to the owning model through membersEdited. News then travels upwards:
 * childrenChanged marks the group as pending in the model and has it and its ancestors compute
 * their bounds again. insertImpl and removeChild also write or remove the member's group link in
 * the store, while insertOrdered and erase change the tree alone, for edits that follow the store.
 */
#include <screens/gauges/GaugeGroup.h>

#include <screens/gauges/GaugeModel.h>
#include <screens/gauges/GaugeRenderer.h>
#include <screens/gauges/ItemValueAccessors.h>

#include <setup/document/SetupModel.h>

#include "zarn/base/Exception.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <stdexcept>

namespace {

// The sort key for store order. A gauge without an item and one whose item gives a negative index
// both count as 0, so they stand level with the first item.
int groupItemIndexOf(const Gauge& gauge)
{
    const zarn::RCPtr<SetupItem>& item = gauge.item();
    return item ? std::max(0, item->index()) : 0;
}

// Maps a distance within a span of length from onto a span of length to. The product is formed in
// 64 bits, where two 32-bit factors cannot overflow, and the division drops the fraction: 33 of
// 100 scaled to 50 gives 1650 / 100 = 16. An empty source span gives 0 instead of a division by
// zero.
int32_t groupScaled(int32_t value, int32_t from, int32_t to)
{
    return from == 0 ? 0 : static_cast<int32_t>(static_cast<int64_t>(value) * to / from);
}

} // namespace

GaugeGroup::GaugeGroup(GaugeModel* model, zarn::RCPtr<SetupItem> item) : Gauge(model, std::move(item), kTypeCode)
{
    nameEditable_ = true;
    // A group's size follows from its members: addToSetup and loadFromSetup handle a position but
    // no size.
    hasStoredSize_ = false;
}

GaugeGroup::~GaugeGroup() = default;

void GaugeGroup::defineProperties(MultiProperties& set)
{
    // Another gauge's property set is refused before the base class can add anything to it.
    if (&set != &propertySet())
        throw std::logic_error("Group: Unexpected properities reference");
    Gauge::defineProperties(set);
}

std::string GaugeGroup::iconName(const zarn::String& suffix) const
{
    return "gauge-group" + zarn::toUtf8(std::u16string_view(suffix)) + ".png";
}

// The walk shared by both drawing passes. The call through the member pointer is virtual, so a
// nested group goes on with its own members, and going from first to last paints later members
// over earlier ones.
void GaugeGroup::renderMembers(GaugeRenderer& renderer, void (Gauge::*draw)(GaugeRenderer&))
{
    for (const std::shared_ptr<Gauge>& member : members_) {
        if (!isRoot() && !rect().intersects(renderer.clipRect()))
            continue;
        // Set anew for each member, because a nested group leaves the origin of its own last
        // member behind.
        renderer.setOrigin(member->origin());
        ((*member).*draw)(renderer);
    }
}

void GaugeGroup::render(GaugeRenderer& renderer)
{
    renderMembers(renderer, &Gauge::render);
}

void GaugeGroup::renderOverlay(GaugeRenderer& renderer)
{
    renderMembers(renderer, &Gauge::renderOverlay);
}

bool GaugeGroup::isAnimated() const
{
    return std::any_of(members_.begin(), members_.end(),
                       [](const std::shared_ptr<Gauge>& member) { return member->isAnimated(); });
}

Gauge* GaugeGroup::child(int index)
{
    // An index outside the list gives null. The model's sibling lookups rely on this when they ask
    // for the row before the first or after the last member.
    return index >= 0 && index < childCount() ? members_[static_cast<size_t>(index)].get() : nullptr;
}

// The number that follows the group's last gauge. The last member is asked, and if that is a group
// it asks its own last member in turn.
uint16_t GaugeGroup::depthOrderNext() const
{
    if (members_.empty())
        throw zarn::Exception(zarn::String(u"GaugeGroup::depthOrderNext: group does not have any children"));
    return members_.back()->depthOrderNext();
}

void GaugeGroup::copyTo(GaugeCopyData& data)
{
    // beginGroup and endGroup have to stay paired around the group's data and that of its members,
    // so a failure closes the pair before the exception goes on.
    data.beginGroup();
    try {
        Gauge::copyTo(data);
        for (const std::shared_ptr<Gauge>& member : members_)
            member->copyTo(data);
    } catch (...) {
        data.endGroup();
        throw;
    }
    data.endGroup();
}

// Makes the bounds the union of the member rectangles and then tells the parent, so one changed
// member can widen all groups above it. Unchanged bounds end the climb here. The root and a group
// without members keep the rectangle they have.
void GaugeGroup::updateGeometry()
{
    if (isRoot() || members_.empty())
        return;
    GaugeRect bounds;
    for (const std::shared_ptr<Gauge>& member : members_)
        bounds = bounds.united(member->rect());
    if (bounds == rect())
        return;
    // Bounds follow the members: no size limits, no store writes.
    const bool wasResizable = resizable_;
    resizable_ = true;
    place(bounds);
    resizable_ = wasResizable;
    updateParentGeometry();
}

std::shared_ptr<Gauge> GaugeGroup::findByItem(const SetupItem* item)
{
    // This comes before the null test, so a null item matches a group that has no item itself.
    // weak_from_this gives an empty result where shared_from_this would throw, if no shared_ptr
    // owns the group.
    if (item == this->item().get())
        return weak_from_this().lock();
    if (!item)
        return {};
    // With a model the lookup goes through its index by item; the walk below serves a group that
    // has none.
    if (GaugeModel* owner = model())
        return owner->findUnder(item, *this);
    for (const std::shared_ptr<Gauge>& member : members_)
        if (std::shared_ptr<Gauge> found = member->findByItem(item))
            return found;
    return {};
}

void GaugeGroup::readUuid()
{
    uuid_ = getUuid(item().get());
}

void GaugeGroup::addToSetup(const GaugeRect& rect)
{
    assignName(zarn::String(u"Group"));
    storeTypeAndName();
    // Read after the type and name are stored. Members name their group by this UUID in the store,
    // so a group with a nil one is refused here instead of taking members that could not refer to
    // it.
    readUuid();
    if (zarn::uuidIsNil(uuid_))
        throw zarn::InternalException(zarn::String(u"Invalid Group UUID"));
    setPosition(rect.origin());
    storePosition();
}

void GaugeGroup::loadFromSetup()
{
    // A null UUID is the page model's to report: the group still shows, and
    // its members, which cannot name it, stay at the top level.
    readUuid();
    // The expanded state is not taken from the store: a group starts open each time it is loaded.
    expanded_ = true;
    loadName();
    loadPosition();
}

// Numbers the group before its members and returns the next free number. A group of two plain
// gauges called with 5 takes 5 itself, gives them 6 and 7, and returns 8. The root takes no
// number, so its first member gets n.
uint16_t GaugeGroup::numberFrom(uint16_t n)
{
    if (!isRoot()) {
        // The base version has to be named: the override calls numberFrom, which would never end.
        Gauge::setDepthOrder(n);
        ++n;
    }
    for (const std::shared_ptr<Gauge>& member : members_) {
        // A nested group is numbered through numberFrom, not setDepthOrder, because the count must
        // continue after its last member.
        if (GaugeGroup* group = member->asGroup()) {
            n = group->numberFrom(n);
        } else {
            member->setDepthOrder(n);
            ++n;
        }
    }
    return n;
}

void GaugeGroup::setDepthOrder(uint16_t order)
{
    numberFrom(order);
}

void GaugeGroup::storeDepthOrder()
{
    // The root was given no number, so it has none to write.
    if (!isRoot())
        Gauge::storeDepthOrder();
    for (const std::shared_ptr<Gauge>& member : members_)
        member->storeDepthOrder();
}

// Stretches the members from the old bounds to the new frame; the group's own rectangle then
// follows from theirs. Both edges of a member are mapped, not its width, so neighbours that touch
// still touch after rounding. When a width of 100 becomes 50, a member from 10 to 33 goes to 5 and
// 16, and one that begins at 33 also begins at 16.
void GaugeGroup::setRect(const GaugeRect& frame)
{
    const GaugeRect old = rect();
    // With no members there is nothing to stretch, and empty old bounds give no ratio, so the
    // frame is taken as it stands.
    if (members_.empty() || old.isEmpty()) {
        Gauge::setRect(frame);
        return;
    }
    // Copies: a member's edit may reach the member list through the store.
    const Members members = members_;
    for (const std::shared_ptr<Gauge>& member : members) {
        const GaugeRect r = member->rect();
        const int32_t left = frame.x + groupScaled(r.x - old.x, old.width, frame.width);
        const int32_t top = frame.y + groupScaled(r.y - old.y, old.height, frame.height);
        const int32_t right = frame.x + groupScaled(r.right() - old.x, old.width, frame.width);
        const int32_t bottom = frame.y + groupScaled(r.bottom() - old.y, old.height, frame.height);
        // A strong reduction can map both edges to the same place; a member keeps at least one
        // unit each way.
        member->setRect({left, top, std::max(1, right - left), std::max(1, bottom - top)});
    }
    for (Gauge* up = this; up; up = up->parent())
        up->updateGeometry();
}

// Moves the group and its members by one common distance, so the layout inside stays as it is, and
// records the whole as one undo scope.
void GaugeGroup::moveBy(const GaugePoint& delta)
{
    GaugePoint limited = delta;
    // Each member may shorten what the ones before it left. For a move of 50 where the first
    // allows 30, the second is asked for 30, and if it allows 20, the group moves by 20.
    for (const std::shared_ptr<Gauge>& member : members_) {
        const GaugePoint allowed = member->constrainPosition(
            {member->x().value + limited.x, member->y().value + limited.y}, member->size());
        limited = {allowed.x - member->x().value, allowed.y - member->y().value};
    }
    // A move cut down to nothing leaves no undo step and gives no notice.
    if (limited == GaugePoint{})
        return;
    SetupModel* document = setup();
    if (document)
        document->beginInsert();
    try {
        // Declared inside the try block so that it is gone before endInsert on both paths: the
        // undo scope has to end within the batch that was opened around it.
        std::optional<SetupUndoScope> scope;
        if (document)
            scope.emplace(openUndoScope());
        setPosition({x().value + limited.x, y().value + limited.y});
        storePosition();
        const Members members = members_;
        for (const std::shared_ptr<Gauge>& member : members)
            member->moveBy(limited);
        // Members' moves update their groups one by one; settle all bounds now.
        for (Gauge* up = this; up; up = up->parent())
            up->updateGeometry();
        if (scope)
            scope->close();
    } catch (...) {
        if (document)
            document->endInsert();
        throw;
    }
    if (document)
        document->endInsert();
    notifyChanged();
}

// --- the tree ---

int GaugeGroup::indexOf(const Gauge* gauge) const
{
    if (!gauge)
        return -1;
    // The remembered row goes stale when members before it come, go or change places, so it counts
    // only if the gauge is really found there. Otherwise the list is searched and the hint
    // renewed.
    const int hint = gauge->rowHint();
    if (hint >= 0 && hint < childCount() && members_[static_cast<size_t>(hint)].get() == gauge)
        return hint;
    for (size_t index = 0; index < members_.size(); ++index)
        if (members_[index].get() == gauge) {
            gauge->setRowHint(static_cast<int>(index));
            return static_cast<int>(index);
        }
    return -1;
}

// Changes the list without writing to the store. An index out of range goes to the nearer end: 9
// in a group of three becomes 3, which appends.
void GaugeGroup::insertAt(int index, const std::shared_ptr<Gauge>& gauge)
{
    const int at = std::clamp(index, 0, childCount());
    members_.insert(members_.begin() + at, gauge);
    gauge->setRowHint(at);
    gauge->setParent(this);
    gauge->setDetached(false);
    membersEdited(gauge.get());
}

void GaugeGroup::append(const std::shared_ptr<Gauge>& gauge)
{
    insertAt(childCount(), gauge);
}

// Pass the gauge that came in, so that the model can find it by its item. Pass null when members
// only left or changed places, as there is nothing new to enter.
void GaugeGroup::membersEdited(Gauge* joined)
{
    GaugeModel* owner = model();
    if (!owner)
        return;
    owner->noteMembersEdited();
    if (joined)
        owner->noteJoined(*joined);
}

void GaugeGroup::insertImpl(int index, const std::shared_ptr<Gauge>& gauge)
{
    if (index < 0 || index > childCount())
        throw zarn::Exception(zarn::String(u"GaugeGroup::insertImpl: Invalid insert position"));
    if (gauge->parent())
        throw zarn::Exception(zarn::String(u"GaugeGroup::insertImpl: Node should be detached before insert/append"));
    // A group inside itself would make every walk of the tree endless.
    if (gauge.get() == this || gauge->isAncestorOf(this))
        throw zarn::Exception(zarn::String(u"GaugeGroup::insertImpl: A group cannot hold itself"));
    std::optional<SetupUndoScope> scope;
    if (SetupModel* document = setup())
        scope.emplace(SetupModel::UndoScope(*document, "Insert Gauge"));
    // Only a member of a real group gets the link; a top-level gauge is one without it. The item
    // of the gauge has to be valid to be written to.
    if (!isRoot() && item() && gauge->item() && gauge->item()->isValid())
        gauge->item()->setCrossReference(kGroupXref, VID_UUID_STR, item());
    insertAt(index, gauge);
    childrenChanged();
    if (scope)
        scope->close();
}

// Places the gauge before the first member that comes later in the store, and after those with an
// equal key: index 6 among 2, 5 and 9 lands before 9. Neither the store nor the bounds are
// touched, so callers follow up with updateGeometry.
void GaugeGroup::insertOrdered(const std::shared_ptr<Gauge>& gauge)
{
    const int storeIndex = groupItemIndexOf(*gauge);
    auto at = std::find_if(members_.begin(), members_.end(), [storeIndex](const std::shared_ptr<Gauge>& member) {
        return groupItemIndexOf(*member) > storeIndex;
    });
    members_.insert(at, gauge);
    gauge->setParent(this);
    gauge->setDetached(false);
    membersEdited(gauge.get());
    if (GaugeModel* owner = model())
        owner->markPending(this, GaugeModel::kMembersChanged);
}

// Tests a group before its members and stops at the first failure. The group it is called on is
// not tested itself, and without members the answer is true.
bool GaugeGroup::allGaugesPass(const std::function<bool(const Gauge&)>& test) const
{
    return std::all_of(members_.begin(), members_.end(), [&test](const std::shared_ptr<Gauge>& member) {
        if (!test(*member))
            return false;
        const GaugeGroup* group = member->asGroup();
        return !group || group->allGaugesPass(test);
    });
}

void GaugeGroup::sortByStoreOrder()
{
    // Stable, so members with equal keys, such as several without an item, keep their order.
    std::stable_sort(members_.begin(), members_.end(), [](const auto& a, const auto& b) {
        return groupItemIndexOf(*a) < groupItemIndexOf(*b);
    });
    membersEdited(nullptr);
    for (const std::shared_ptr<Gauge>& member : members_)
        if (GaugeGroup* group = member->asGroup())
            group->sortByStoreOrder();
}

// Leaves the group link in the store alone. The list may hold the last reference, so the gauge is
// changed before it leaves, and a caller that needs it afterwards holds a shared_ptr of its own. A
// gauge that already has another parent keeps it.
void GaugeGroup::erase(Gauge* gauge)
{
    if (!gauge)
        return;
    if (gauge->parent() == this) {
        gauge->setParent(nullptr);
        gauge->setDetached(true);
    }
    std::erase_if(members_, [gauge](const std::shared_ptr<Gauge>& member) { return member.get() == gauge; });
    membersEdited(nullptr);
}

// The counterpart of insertImpl: the link goes from the gauge's item within an undo scope,
// provided the item is valid and has one. Bounds and notices are left to childrenChanged, which
// callers run next.
void GaugeGroup::removeChild(Gauge* gauge)
{
    if (!gauge)
        return;
    std::optional<SetupUndoScope> scope;
    if (SetupModel* document = setup())
        scope.emplace(SetupModel::UndoScope(*document, "Remove Gauge"));
    if (gauge->parent() == this) {
        if (gauge->item() && gauge->item()->isValid() && gauge->item()->crossReference(kGroupXref))
            gauge->item()->removeCrossReference(kGroupXref);
        gauge->setParent(nullptr);
        gauge->setDetached(true);
    }
    // The parent is already cleared at this point, so erase just takes the gauge out of the list.
    erase(gauge);
    if (scope)
        scope->close();
}

void GaugeGroup::childrenChanged()
{
    // A group whose item has been deleted stops here, with no notice and no new bounds. One
    // without an item goes on.
    if (item() && !item()->isValid())
        return;
    if (GaugeModel* owner = model())
        owner->markPending(this, GaugeModel::kMembersChanged);
    for (Gauge* up = this; up; up = up->parent())
        up->updateGeometry();
    notifyChanged();
}

void GaugeGroup::moveChild(int from, int to)
{
    if (from < 0 || to < 0 || from >= childCount() || to >= childCount())
        throw zarn::Exception(zarn::String(u"GaugeGroup::moveChild: Invalid position"));
    membersEdited(nullptr);
    // Two reversals rotate the stretch between the places by one.
    const auto at = [this](int index) { return members_.begin() + index; };
    // With A B C D, moving 0 to 2 reverses B C to give A C B D, then the first three to give B C A
    // D. Moving 2 to 0 reverses A B to give B A C D, then the first three to give C A B D.
    if (from < to) {
        std::reverse(at(from + 1), at(to + 1));
        std::reverse(at(from), at(to + 1));
    } else if (from > to) {
        std::reverse(at(to), at(from));
        std::reverse(at(to), at(from + 1));
    }
}

// False means that nothing moved and nobody was told. The range is tested here because moveChild
// throws on a bad position.
bool GaugeGroup::moveMember(Gauge* gauge, int to)
{
    const int from = indexOf(gauge);
    if (from < 0 || to < 0 || to >= childCount() || from == to)
        return false;
    moveChild(from, to);
    childrenChanged();
    return true;
}

// Place 0 is painted first and so lies at the bottom. A gauge already there and one that is not a
// member both give false.
bool GaugeGroup::lowerChildToBottom(Gauge* gauge)
{
    return indexOf(gauge) > 0 && moveMember(gauge, 0);
}

bool GaugeGroup::raiseChildToTop(Gauge* gauge)
{
    const int from = indexOf(gauge);
    return from >= 0 && from + 1 < childCount() && moveMember(gauge, childCount() - 1);
}

bool GaugeGroup::lowerChild(Gauge* gauge)
{
    const int from = indexOf(gauge);
    return from > 0 && moveMember(gauge, from - 1);
}

bool GaugeGroup::raiseChild(Gauge* gauge)
{
    const int from = indexOf(gauge);
    return from >= 0 && from + 1 < childCount() && moveMember(gauge, from + 1);
}

bool GaugeGroup::canLowerChild(const Gauge* gauge) const
{
    return indexOf(gauge) > 0;
}

bool GaugeGroup::canRaiseChild(const Gauge* gauge) const
{
    // A gauge from elsewhere has index -1, and -1 + 1 is a valid place in a group with members, so
    // the first test is needed.
    const int at = indexOf(gauge);
    return at >= 0 && at + 1 < childCount();
}
