#pragma once
// The base of every element a screen page shows. A gauge is the in-memory
// face of one gauge item of the setup: it reads its name, position and size
// from the item, writes every change back inside one labelled undo step,
// keeps itself inside the display, and offers its values as properties.

#include <screens/gauges/GaugeCopyData.h>
#include <screens/gauges/GaugeGeometry.h>
#include <screens/gauges/MultiProperties.h>

#include <setup/document/SetupNode.h>
#include <setup/document/SetupNodeEvent.h>
#include <setup/document/SetupUndoScope.h>
#include <opalite/StoreBoundProperty.h>
#include <opalite/VidProperty.h>
#include <opalite/VidPropertyOwner.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/RCPtr.h"
#include "zarn/base/String.h"
#include "zarn/crypto/Uuid.h"
#include "zarn/domain/GaugeFont.h"
#include "zarn/property/PropInfo.h"
#include "zarn/text/ColourText.h"

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

class GaugeFormatText;
class GaugeGroup;
class GaugeModel;
class GaugeRenderer;
class SetupChannel;
class SetupCheckModel;
class SetupModel;

class Gauge : public std::enable_shared_from_this<Gauge>,
              public zarn::GuardedObject,
              public SetupNodeListener,
              public VidPropertyOwner {
public:
    // Reference id of the primary input channel.
    static constexpr uint16_t kInputRid = 66;
    // Cross-reference that names the group holding the gauge.
    static constexpr uint16_t kGroupXref = 95;
    static constexpr int kCheckError = 1;
    static constexpr int kCheckWarning = 2;
    static constexpr int kCheckInfo = 3;

    Gauge(GaugeModel* model, zarn::RCPtr<SetupItem> item, uint16_t typeCode);
    Gauge(const Gauge&) = delete;
    Gauge& operator=(const Gauge&) = delete;
    ~Gauge() override;

    // --- kinds ---
    virtual void defineProperties(MultiProperties& set);
    virtual std::string classKey() const = 0;
    virtual std::string iconName(const zarn::String& suffix) const = 0;
    virtual std::string svgIcon() const = 0;
    virtual void initNew(const GaugeRect& rect) = 0;
    virtual GaugeSize defaultSize() const = 0;
    virtual void render(GaugeRenderer& renderer) = 0;
    virtual void renderOverlay(GaugeRenderer&) {}
    virtual zarn::String inputName() const = 0;
    virtual bool isAvailable() const { return true; }
    virtual bool isAnimated() const { return false; }
    virtual int16_t anchorOffset(int width) const;
    virtual void removeFromSetup();
    virtual GaugeGroup* asGroup() { return nullptr; }
    virtual Gauge* child(int) { return nullptr; }
    virtual int childCount() const { return 0; }
    virtual uint16_t depthOrderNext() const { return static_cast<uint16_t>(depthOrder_ + 1); }
    virtual void copyTo(GaugeCopyData& data);
    virtual void load();
    virtual void create(const GaugeRect& rect);
    virtual void loadInserted();
    virtual void updateGeometry() {}
    virtual bool isGroupLoaded() const { return false; }
    virtual void setGroupLoaded(bool) {}
    virtual std::shared_ptr<Gauge> findByItem(const SetupItem* item);
    virtual bool supportsDirectColour() const { return false; }
    virtual void check(SetupCheckModel& checks);
    virtual bool repairInputReferences();
    virtual void addToSetup(const GaugeRect& rect) = 0;
    virtual void loadFromSetup() = 0;
    virtual void resetDefaults() {}
    virtual void setDepthOrder(uint16_t order) { depthOrder_ = order; }
    virtual void storeDepthOrder();
    virtual void setRect(const GaugeRect& rect);
    virtual void moveBy(const GaugePoint& delta);
    virtual GaugeSize size() const { return {width_.value, height_.value}; }
    virtual zarn::Uuid groupUuid() const;
    virtual void ensureName();
    virtual void setInput(const zarn::GuardedPtr<SetupChannel>& channel);
    virtual void setHeight(int height);
    virtual void setWidth(int width);
    virtual bool setSize(const GaugeSize& size);

    // --- everyone ---
    GaugeModel* model() const noexcept { return model_; }
    // The model lets go of the gauge: it stops following its item and
    // reaches the model no more, though someone may still hold it.
    void detachFromModel();
    const zarn::RCPtr<SetupItem>& item() const noexcept { return item_; }
    uint16_t typeCode() const noexcept { return typeCode_; }
    SetupModel* setup() const;
    // The gauge's set, defined afresh; while someone shows it, refreshed as
    // refreshProperties() does instead.
    MultiProperties& properties();
    // The set itself, made on first use.
    MultiProperties& propertySet();
    // While someone shows the set: a set of other properties replaces it and
    // is announced; the same properties stay and re-read their values, so
    // that open editors follow without being rebuilt.
    void refreshProperties();
    // After changes made by writes through these properties alone: when each
    // is one of the shown set's properties that change their own value only,
    // they alone re-read it; otherwise as refreshProperties().
    void refreshWrittenProperties(const std::vector<zarn::GuardedPtr<zarn::Property>>& written);
    zarn::String name() const { return name_; }
    void setName(const zarn::String& text);
    zarn::String defaultName() const;
    zarn::String defaultInputName() const;
    zarn::GuardedPtr<SetupChannel> inputChannel() const { return inputAt(inputRid_); }
    zarn::GuardedPtr<SetupChannel> inputAt(uint16_t rid) const;
    void setInputAt(uint16_t rid, const zarn::GuardedPtr<SetupChannel>& channel);
    zarn::RCPtr<SetupItem> subItem(int index) const;
    bool nameEditable() const noexcept { return nameEditable_; }
    bool isResizable() const noexcept { return resizable_; }
    // The size is kept in the item; a kind without one sizes itself (to its text).
    bool storesSize() const noexcept { return hasStoredSize_; }
    bool isLoading() const noexcept { return loading_; }
    bool isDetached() const noexcept { return detached_; }
    void setDetached(bool detached) noexcept { detached_ = detached; }
    uint16_t depthOrder() const noexcept { return depthOrder_; }
    Gauge* parent() const { return parent_.get(); }
    void setParent(Gauge* parent) { parent_ = zarn::GuardedPtr<Gauge>(parent); }
    // Where the gauge last was in its parent's list: a guess its parent checks.
    int rowHint() const noexcept { return rowHint_; }
    void setRowHint(int row) const noexcept { rowHint_ = row; }
    bool isAncestorOf(const Gauge* other) const;
    void updateParentGeometry();

    void beginUpdate();
    // std::logic_error "Gauge::endUpdate() mismatch" without a matching begin.
    void endUpdate();
    int updateDepth() const noexcept { return updateDepth_; }
    // The document's insert bracket and the gauge's update bracket for a
    // block: both close when it ends, also when an exception leaves it (a
    // failure to close then gives way to that exception).
    class UpdateScope {
    public:
        explicit UpdateScope(Gauge& gauge);
        ~UpdateScope() noexcept(false);
        UpdateScope(const UpdateScope&) = delete;
        UpdateScope& operator=(const UpdateScope&) = delete;

    private:
        Gauge& gauge_;
        SetupModel* document_;
        int exceptions_;
    };
    void notifyChanged();
    // The undo step of gauge edits, "Gauge Property Change", unless one is
    // open or undo runs.
    SetupUndoScope openUndoScope();

    bool setPosition(const GaugePoint& point);
    bool place(const GaugeRect& rect);
    // A new gauge's first place (initNew): placed and written to the item at
    // once, since a later change of the item reloads the gauge from it.
    bool placeForFirstUse(const GaugeRect& rect);
    void storeTypeAndName();
    void loadName();
    void loadPosition();
    void loadSize();
    void storeSize();
    bool storeSizeIfChanged();
    bool storePosition();
    void clampAndStoreSize();
    void constrainAndStorePosition();
    GaugePoint constrainPosition(GaugePoint point, const GaugeSize& size) const;
    void setTextValue(zarn::String& member, const zarn::String& text);
    // A text the format refuses raises its zarn::PropertyError, naming the
    // column of the first error; nothing is written then.
    void setFormatText(GaugeFormatText& format, const zarn::String& text);
    void setColourValue(uint16_t vid, zarn::Rgba& member, const zarn::Rgba& colour);
    void setGaugeFont(zarn::GaugeFont& member, const zarn::GaugeFont& font, const zarn::RCPtr<SetupItem>& item);
    void makeNameUnique(const zarn::String& base);
    // Value setters: each writes its member's current value to the item
    // under the member's VID with the stored width the VID has, as one
    // undoable step that joins an open one, then tells the model (once, when
    // an update is open). A member or stored value of another width is
    // refused with zarn::InternalException before anything is written.
    template <class T, class S>
    void setLineColour(VidProperty<VID_LINE_RGB, T, S>& m) { writeVidMember<4>(m); }
    template <class T, class S>
    void setXAxisStart(VidProperty<VID_X_AXIS_START, T, S>& m) { writeVidMember<8>(m); }
    template <class T, class S>
    void setXAxisOffset(VidProperty<VID_X_AXIS_OFFSET, T, S>& m) { writeVidMember<8>(m); }
    template <class T, class S>
    void setYAxisStart(VidProperty<VID_Y_AXIS_START, T, S>& m) { writeVidMember<8>(m); }
    template <class T, class S>
    void setYAxisOffset(VidProperty<VID_Y_AXIS_OFFSET, T, S>& m) { writeVidMember<8>(m); }
    template <class T, class S>
    void setCrossHairType(VidProperty<VID_XHAIR_TYPE, T, S>& m) { writeVidMember<1>(m); }
    template <class T, class S>
    void setLineWidth(VidProperty<VID_LINE_WIDTH, T, S>& m) { writeVidMember<1>(m); }
    template <class T, class S>
    void setMinimum(VidProperty<VID_MIN, T, S>& m) { writeVidMember<8>(m); }
    template <class T, class S>
    void setMaximum(VidProperty<VID_MAX, T, S>& m) { writeVidMember<8>(m); }
    template <class T, class S>
    void setCentreX(VidProperty<VID_RT_X_CENTRE, T, S>& m) { writeVidMember<2>(m); }
    template <class T, class S>
    void setCentreY(VidProperty<VID_RT_Y_CENTRE, T, S>& m) { writeVidMember<2>(m); }
    template <class T, class S>
    void setCentreOffset(VidProperty<VID_RT_CENTRE_OFFSET, T, S>& m) { writeVidMember<2>(m); }
    template <class T, class S>
    void setStartAngle(VidProperty<VID_RT_START_ANGLE, T, S>& m) { writeVidMember<2>(m); }
    template <class T, class S>
    void setEndAngle(VidProperty<VID_RT_END_ANGLE, T, S>& m) { writeVidMember<2>(m); }
    template <class T, class S>
    void setDrawCentre(VidProperty<VID_DRAW_CENTRE, T, S>& m) { writeVidMember<1>(m); }
    template <class T, class S>
    void setNeedleWidth(VidProperty<VID_NEEDLE_WIDTH, T, S>& m) { writeVidMember<2>(m); }
    template <class T, class S>
    void setLabelFrequency(VidProperty<VID_GRTCL_LABEL_FREQ, T, S>& m) { writeVidMember<2>(m); }
    template <class T, class S>
    void setDivisor(VidProperty<VID_DIVISOR, T, S>& m) { writeVidMember<4>(m); }
    template <class T, class S>
    void setBorderless(VidProperty<VID_BORDERLESS, T, S>& m) { writeVidMember<1>(m); }
    template <class T, class S>
    void setFlashAll(VidProperty<VID_FLASH_ALL, T, S>& m) { writeVidMember<1>(m); }
    // The same step for a VID chosen at run time; callers decide whether the
    // value changed.
    template <class T>
        requires std::is_arithmetic_v<T>
    void setVidUndoable(uint16_t vid, T value)
    {
        writeVidValue([&](ValueInterface& item) { item.insertValueT<T>(vid, value); });
        notifyChanged();
    }
    // Reads the one-byte justification into the member, or the member's
    // default (the text-like gauges each give their own) when the item lacks
    // it; true when the item held it.
    template <class T, class S>
    bool getJustify(VidProperty<VID_JUSTIFY, T, S>& m)
    {
        if (item_)
            return m.load(*item_);
        m.value = m.defaultValue;
        return false;
    }
    // Reads the line colour into the member (opaque), or its default when the
    // item lacks it; true when the item held it.
    template <class T, class S>
    bool loadLineColour(VidProperty<VID_LINE_RGB, T, S>& m)
    {
        if (item_)
            return m.load(*item_);
        m.value = m.defaultValue;
        return false;
    }
    // Nothing when all four bytes equal the member's; otherwise the member
    // takes the colour (through its transform) and it is written.
    template <class S>
    void changeLineColour(VidProperty<VID_LINE_RGB, zarn::Rgba, S>& m, const zarn::Rgba& colour)
    {
        if (m.value == colour)
            return;
        m.value = transformed(m, colour);
        setLineColour(m);
    }
    void reportCheck(SetupCheckModel& checks, int level, const zarn::String& text);
    void checkInput(SetupCheckModel& checks);
    void syncGroupFromStore();

    zarn::String classTitle() const;
    zarn::String classTip() const;
    int16_t currentAnchorOffset() const { return anchorOffset(width_.value); }
    GaugePoint origin() const { return {x_.value + currentAnchorOffset(), y_.value}; }
    GaugeRect rect() const { return {origin(), size()}; }
    bool intersects(const GaugeRect& other) const { return rect().intersects(other); }
    bool isInside(const GaugeRect& other) const { return other.contains(rect()); }
    static GaugeRect boundingRect(const std::vector<Gauge*>& gauges);

    // The display size the gauge must stay inside.
    GaugeSize displaySize() const;
    bool isImporting() const;

    // Geometry values; kinds may install transforms on them.
    VidProperty<VID_POSX, int16_t, uint16_t>& x() noexcept { return x_; }
    VidProperty<VID_POSY, int16_t, uint16_t>& y() noexcept { return y_; }
    VidProperty<VID_SIZEX, int16_t, uint16_t>& width() noexcept { return width_; }
    VidProperty<VID_SIZEY, int16_t, uint16_t>& height() noexcept { return height_; }
    VidProperty<VID_SIZE, int16_t, uint16_t>& sizeValue() noexcept { return sizeValue_; }

    // VidPropertyOwner
    void writeVidValue(const std::function<void(ValueInterface& item)>& write) override;
    void vidValueChanged() override { notifyChanged(); }

    // SetupNodeListener: the item or something below it changed.
    void onSetupNodeEvent(const SetupNodeEvent& event) override;
    // Something on page 0 changed (for gauges that follow it): the gauge
    // draws again. What concerns its own item and references comes through
    // its own listener.
    void onPageZeroChanged();

protected:
    // Kinds that share one class switch between their codes.
    void setTypeCode(uint16_t code) noexcept { typeCode_ = code; }
    void addNameProperty(MultiProperties& set);
    // The filter chain of the input under the reference id, edited in place
    // by its picker; the gauge reloads after each change. Without an id: the
    // gauge's input, as "gauge/inputFilter".
    zarn::PropertyPtr addInputFilter(MultiProperties& set, uint16_t rid, const zarn::PropInfoPtr& description);
    zarn::PropertyPtr addInputFilter(MultiProperties& set);
    void addPositionProperties(MultiProperties& set);
    void addSizeProperties(MultiProperties& set);
    // A value member bound to an undoable property: edits go to the item
    // inside the gauge's undo step, then the gauge redraws.
    template <StoreBoundField Field, typename Policy>
    zarn::PropertyPtr addVidProperty(MultiProperties& set, Field& field, const Policy& policy,
                                     const zarn::PropInfoPtr& description)
    {
        return ::addVidProperty(set, static_cast<VidPropertyOwner&>(*this), field, policy, description);
    }
    // The proposed value through the member's transform.
    template <class Field>
    static typename Field::value_type transformed(const Field& field, typename Field::value_type v)
    {
        return field.clamp ? field.clamp(v) : v;
    }
    // Whether the values the gauge keeps are those its item holds; a change
    // of the item's values reloads the gauge only when they are not (undo,
    // redo, another editor). Kinds that keep more values extend it.
    virtual bool showsStoredValues() const;
    // Stored size: (width, height) as the item holds them.
    GaugeSize storedSize() const;
    void recomputeSizeValue();
    void registerListener();
    void unregisterListener();
    // Hears the changes of page 0 too, through the model.
    void followPageZero();
    void unfollowPageZero();
    // Every change of the name goes through here, so the page's name set follows.
    void assignName(const zarn::String& name);

    bool singleSize_ = false;
    bool sizeFollowsHeight_ = true;
    bool hasStoredSize_ = true;
    bool resizable_ = true;
    bool nameEditable_ = false;
    uint16_t inputRid_ = kInputRid;

private:
    template <std::size_t Width, uint16_t Vid, class T, class S>
    void writeVidMember(VidProperty<Vid, T, S>& m)
    {
        static_assert(sizeof(S) == Width, "the member's stored type has another width than the value's");
        setVidUndoable<S>(Vid, VidProperty<Vid, T, S>::toStorage(m.value));
    }
    // Load, create and reload run in one document batch and one update bracket.
    template <class Steps>
    void loadBracket(Steps&& steps);
    // An edit of several values is one undo step, and the store's change
    // reports wait until all are written, so none reloads the gauge half way.
    template <class Steps>
    void editBracket(Steps&& steps);

    GaugeModel* model_;
    zarn::RCPtr<SetupItem> item_;
    uint16_t typeCode_;
    bool loading_ = false;
    zarn::String name_;
    VidProperty<VID_POSX, int16_t, uint16_t> x_{0};
    VidProperty<VID_POSY, int16_t, uint16_t> y_{0};
    VidProperty<VID_SIZEX, int16_t, uint16_t> width_{30};
    VidProperty<VID_SIZEY, int16_t, uint16_t> height_{30};
    VidProperty<VID_SIZE, int16_t, uint16_t> sizeValue_{30};
    zarn::GuardedPtr<Gauge> parent_;
    mutable int rowHint_ = -1;
    uint16_t depthOrder_ = 0;
    bool detached_ = true;
    // Made when first asked for: a page of thousands of gauges that nobody
    // shows would hold a set of models per gauge, most of its memory.
    zarn::PropertyUndoHost* propertyHost_;
    std::unique_ptr<MultiProperties> propertySet_;
    uint16_t updateDepth_ = 0;
    bool changePending_ = false;
    bool listening_ = false;
    bool followsPageZero_ = false;
    bool nameListed_ = false;
};
