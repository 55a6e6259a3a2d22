#pragma once
// A group of gauges on a screen page. A group is itself a gauge: it has a
// name, an item and bounds (the union of its members'), and it owns its
// members. Its item carries the UUID by which members point at it through
// their group cross-reference; the page root is the group that has no item.

#include <screens/gauges/Gauge.h>

#include "zarn/crypto/Uuid.h"

#include <functional>
#include <memory>
#include <vector>

class GaugeGroup : public Gauge {
public:
    static constexpr uint16_t kTypeCode = 38;
    using Members = std::vector<std::shared_ptr<Gauge>>;

    GaugeGroup(GaugeModel* model, zarn::RCPtr<SetupItem> item);
    ~GaugeGroup() override;

    // --- Gauge ---
    // Only the group's own set: a foreign one is a logic error.
    void defineProperties(MultiProperties& set) override;
    std::string classKey() const override { return "gaugeClass/Group"; }
    std::string iconName(const zarn::String& suffix) const override;
    std::string svgIcon() const override { return "gauge-group.svg"; }
    void initNew(const GaugeRect&) override {}
    GaugeSize defaultSize() const override { return {30, 30}; }
    // Members in depth order, each at its own origin, while the group meets the clip.
    void render(GaugeRenderer& renderer) override;
    void renderOverlay(GaugeRenderer& renderer) override;
    zarn::String inputName() const override { return {}; }
    bool isAnimated() const override;
    GaugeGroup* asGroup() override { return this; }
    Gauge* child(int index) override;
    int childCount() const override { return static_cast<int>(members_.size()); }
    // zarn::Exception for an empty group.
    uint16_t depthOrderNext() const override;
    void copyTo(GaugeCopyData& data) override;
    // The bounds: the union of the members' rectangles; an empty group keeps its own.
    void updateGeometry() override;
    bool isGroupLoaded() const override { return expanded_; }
    void setGroupLoaded(bool expanded) override { expanded_ = expanded; }
    std::shared_ptr<Gauge> findByItem(const SetupItem* item) override;
    void addToSetup(const GaugeRect& rect) override;
    void loadFromSetup() override;
    // Numbers the group, then its members from the next number on.
    void setDepthOrder(uint16_t order) override;
    void storeDepthOrder() override;
    // Maps the members proportionally into the new frame.
    void setRect(const GaugeRect& rect) override;
    // The group moves as a block, by no more than every member allows.
    void moveBy(const GaugePoint& delta) override;

    // --- the tree ---
    const zarn::Uuid& uuid() const noexcept { return uuid_; }
    bool isExpanded() const noexcept { return expanded_; }
    void setExpanded(bool expanded) noexcept { expanded_ = expanded; }
    const Members& members() const noexcept { return members_; }
    int indexOf(const Gauge* gauge) const;
    // Places the gauge at the index: no store change, no notice.
    void insertAt(int index, const std::shared_ptr<Gauge>& gauge);
    void append(const std::shared_ptr<Gauge>& gauge);
    // The edit's insertion: checked, undoable, writes the group cross-reference.
    void insertImpl(int index, const std::shared_ptr<Gauge>& gauge);
    // Before the first member whose item comes later in the page's gauge items.
    void insertOrdered(const std::shared_ptr<Gauge>& gauge);
    void erase(Gauge* gauge);
    // The edit's removal: drops the gauge's group cross-reference, undoably.
    void removeChild(Gauge* gauge);
    // The common tail of every change of the member list.
    void childrenChanged();
    // Moves the member at one place of the list to another; those between
    // shift by one and keep their order. Equal places change nothing. No
    // store change, no notice. zarn::Exception for a place outside the list.
    void moveChild(int from, int to);
    bool lowerChildToBottom(Gauge* gauge);
    bool raiseChildToTop(Gauge* gauge);
    bool lowerChild(Gauge* gauge);
    bool raiseChild(Gauge* gauge);
    bool canLowerChild(const Gauge* gauge) const;
    bool canRaiseChild(const Gauge* gauge) const;

    // Every member passes, and every member of a member group, all the way
    // down; an empty group passes.
    bool allGaugesPass(const std::function<bool(const Gauge&)>& test) const;

    // Puts the members, and theirs, in the order of their items in the store.
    void sortByStoreOrder();

    // Numbers the group and its members from n; returns the next free number.
    uint16_t numberFrom(uint16_t n);

protected:
    // The page root has no item and never a parent.
    virtual bool isRoot() const { return false; }

    Members members_;
    // Tells the page model of a change of the member list (and of the gauge
    // that joined it, if any).
    void membersEdited(Gauge* joined);

private:
    void readUuid();
    void renderMembers(GaugeRenderer& renderer, void (Gauge::*draw)(GaugeRenderer&));
    bool moveMember(Gauge* gauge, int to);

    zarn::Uuid uuid_{};
    bool expanded_ = false;
};
