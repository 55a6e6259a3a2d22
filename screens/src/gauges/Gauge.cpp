/*
 * Carries what gauges on a screen page have in common: name, position, size, inputs, group,
 * properties and the link to the stored item. Values live twice, in the gauge and in its
 * SetupItem. Setters change the gauge's copy, write it to the item inside an undo scope and
 * announce the change; changes made in the store come back through onSetupNodeEvent() and load().
 * Update brackets nest and gather notifications into one. After detachFromModel() setup() returns
 * null, which the setters test before they write to the store.
 */
#include <screens/gauges/Gauge.h>

#include <screens/format/GaugeFormatText.h>

#include <screens/gauges/GaugeModel.h>
#include <screens/gauges/ItemValueAccessors.h>
#include <screens/gauges/PropDescriptors.h>

#include <channels/filters/ChannelFilterProperty.h>

#include <setup/channels/InputModifierChain.h>
#include <setup/checks/SetupCheckItem.h>
#include <setup/checks/SetupCheckModel.h>
#include <setup/channels/SetupChannel.h>
#include <setup/document/GaugeFontItem.h>
#include <setup/document/SetupLocation.h>
#include <setup/document/SetupModel.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/property/PropertyError.h"
#include "zarn/property/PropertyPolicies.h"
#include "zarn/property/StringPropertyPolicy.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <typeinfo>
#include <stdexcept>
#include <utility>

namespace {

// Saturates instead of wrapping: 40000 becomes 32767, where a plain cast would give -25536 and
// throw the gauge to the other side.
int16_t gaugeToInt16(int value)
{
    return static_cast<int16_t>(
        std::clamp(value, int{std::numeric_limits<int16_t>::min()}, int{std::numeric_limits<int16_t>::max()}));
}

// The store holds 16 unsigned bits, read back as signed: 65526 is -10. The fallback is returned
// when the item has no such value.
int16_t gaugeStoredInt16(const SetupItem& item, uint16_t vid, int16_t fallback)
{
    uint16_t stored = 0;
    return item.getValueTP<uint16_t>(vid, &stored) ? static_cast<int16_t>(stored) : fallback;
}

} // namespace

// Nothing is loaded here; load(), create() or loadInserted() does that. Without a model the gauge
// has no setup and no undo host. The name can be edited on page 0 only.
Gauge::Gauge(GaugeModel* model, zarn::RCPtr<SetupItem> item, uint16_t typeCode)
    : model_(model), item_(std::move(item)), typeCode_(typeCode),
      propertyHost_(model ? static_cast<zarn::PropertyUndoHost*>(&model->setup()) : nullptr)
{
    nameEditable_ = model_ && model_->pageNumber() == 0;
    registerListener();
}

Gauge::~Gauge()
{
    unfollowPageZero();
    unregisterListener();
}

void Gauge::registerListener()
{
    // The flag keeps the calls paired: registering twice adds one listener, and unregistering
    // twice removes it once.
    if (item_ && !listening_) {
        item_->addListener(this);
        listening_ = true;
    }
}

void Gauge::unregisterListener()
{
    if (item_ && listening_) {
        item_->removeListener(this);
        listening_ = false;
    }
}

void Gauge::followPageZero()
{
    if (model_ && !followsPageZero_) {
        model_->followPageZero(this);
        followsPageZero_ = true;
    }
}

void Gauge::unfollowPageZero()
{
    if (model_ && std::exchange(followsPageZero_, false))
        model_->unfollowPageZero(this);
}

void Gauge::detachFromModel()
{
    // Both steps come before the pointer is cleared, because leaving page 0 goes through the
    // model. The name is only marked as unlisted; the model's list is not touched here.
    unfollowPageZero();
    unregisterListener();
    model_ = nullptr;
    nameListed_ = false;
}

SetupModel* Gauge::setup() const
{
    return model_ ? &model_->setup() : nullptr;
}

GaugeSize Gauge::displaySize() const
{
    if (const SetupModel* document = setup())
        return {static_cast<int32_t>(document->screenWidth()), static_cast<int32_t>(document->screenHeight())};
    return {320, 240};
}

bool Gauge::isImporting() const
{
    return model_ && model_->isImporting();
}

// --- update bracket and undo ---

void Gauge::beginUpdate()
{
    ++updateDepth_;
}

void Gauge::endUpdate()
{
    if (updateDepth_ == 0)
        throw std::logic_error("Gauge::endUpdate() mismatch");
    // Only the outermost call sends the notification, and only when a change was held back in
    // between: three changes inside two nested brackets give one.
    if (--updateDepth_ == 0 && changePending_)
        notifyChanged();
}

// The document is remembered here, so that the destructor closes the bracket on the same one even
// if the gauge is detached meanwhile. The document's bracket opens first and closes last, so the
// gauge's notification goes out inside it.
Gauge::UpdateScope::UpdateScope(Gauge& gauge)
    : gauge_(gauge), document_(gauge.setup()), exceptions_(std::uncaught_exceptions())
{
    if (document_)
        document_->beginInsert();
    gauge_.beginUpdate();
}

Gauge::UpdateScope::~UpdateScope() noexcept(false)
{
    // Both brackets are closed even when the first closing throws, and the first error is the one
    // kept.
    std::exception_ptr failure;
    try {
        gauge_.endUpdate();
    } catch (...) {
        failure = std::current_exception();
    }
    if (document_) {
        try {
            document_->endInsert();
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    // Rethrown only when no other exception has started since the constructor ran. Throwing from a
    // destructor during unwinding would end the program.
    if (failure && std::uncaught_exceptions() == exceptions_)
        std::rethrow_exception(failure);
}

void Gauge::notifyChanged()
{
    // Inside a bracket the change is only noted; endUpdate() calls here again once the depth is
    // back at zero.
    if (updateDepth_ > 0) {
        changePending_ = true;
        return;
    }
    changePending_ = false;
    if (model_)
        model_->gaugeChanged(*this);
}

SetupUndoScope Gauge::openUndoScope()
{
    SetupModel* document = setup();
    if (!document)
        throw zarn::InternalException(zarn::String(u"Gauge::openUndoScope: the gauge has no setup"));
    return SetupModel::UndoScope(*document, "Gauge Property Change");
}

void Gauge::writeVidValue(const std::function<void(ValueInterface& item)>& write)
{
    // A gauge its page let go of writes nothing.
    if (!item_ || !setup())
        return;
    SetupUndoScope scope = openUndoScope();
    write(*item_);
    scope.close();
}

template <class Steps>
void Gauge::loadBracket(Steps&& steps)
{
    SetupModel* document = setup();
    if (document)
        document->beginInsert();
    beginUpdate();
    // Remembered rather than reset to false, since a load can run inside another one.
    const bool wasLoading = loading_;
    loading_ = true;
    try {
        steps();
    } catch (...) {
        loading_ = wasLoading;
        // A failed load announces nothing: the pending mark is dropped before endUpdate() could
        // send it.
        changePending_ = false;
        endUpdate();
        if (document)
            document->endInsert();
        throw;
    }
    loading_ = wasLoading;
    endUpdate();
    if (document)
        document->endInsert();
}

// Runs one edit: the steps, an undo scope round them and the document's bracket round both. The
// scope lives inside the try block, so it is gone before endInsert() on either way out. Without a
// document the steps still run and change the gauge alone.
template <class Steps>
void Gauge::editBracket(Steps&& steps)
{
    SetupModel* document = setup();
    if (!document) {
        steps();
        return;
    }
    document->beginInsert();
    try {
        // One undo step for all the values.
        SetupUndoScope scope = openUndoScope();
        steps();
        scope.close();
    } catch (...) {
        document->endInsert();
        throw;
    }
    document->endInsert();
}

void Gauge::load()
{
    loadBracket([this] {
        loadFromSetup();
        updateGeometry();
    });
}

void Gauge::create(const GaugeRect& rect)
{
    loadBracket([&] {
        // The item has to exist before storeSize(), which returns without writing when there is
        // none. updateGeometry() comes between, so that a size it works out is the one stored.
        addToSetup(rect);
        updateGeometry();
        storeSize();
        notifyChanged();
    });
}

void Gauge::loadInserted()
{
    loadBracket([this] {
        loadFromSetup();
        updateGeometry();
        // Comes after the load because it looks at the loaded name: on page 0 that name stays
        // unless it is empty, on other pages it is replaced by the default.
        ensureName();
        notifyChanged();
    });
}

// --- values ---

void Gauge::assignName(const zarn::String& name)
{
    if (model_) {
        // The model keeps a list of gauge names. A gauge already in it swaps its old name for the
        // new one, which is why name_ changes last; otherwise the name is added. Nothing is
        // written to the item here.
        if (nameListed_)
            model_->replaceName(name_, name);
        else
            model_->addName(name);
        nameListed_ = true;
    }
    name_ = name;
}

void Gauge::loadName()
{
    assignName(getString(item_.get(), VID_NAME));
}

void Gauge::loadPosition()
{
    if (!item_)
        return;
    x_.load(*item_);
    y_.load(*item_);
}

GaugeSize Gauge::storedSize() const
{
    if (!item_)
        return {0, 0};
    if (!hasStoredSize_)
        return {width_.value, height_.value};
    if (singleSize_) {
        // A single-size kind stores one dimension and takes the other from the gauge: with a
        // stored 24 that follows the height and a width of 80, this gives 80 by 24.
        const int16_t single = gaugeStoredInt16(*item_, VID_SIZE, sizeValue_.value);
        return sizeFollowsHeight_ ? GaugeSize{width_.value, single} : GaugeSize{single, height_.value};
    }
    return {gaugeStoredInt16(*item_, VID_SIZEX, width_.value), gaugeStoredInt16(*item_, VID_SIZEY, height_.value)};
}

void Gauge::recomputeSizeValue()
{
    sizeValue_.value = transformed(sizeValue_, sizeFollowsHeight_ ? height_.value : width_.value);
}

void Gauge::loadSize()
{
    if (hasStoredSize_) {
        const GaugeSize stored = storedSize();
        width_.value = transformed(width_, gaugeToInt16(stored.width));
        height_.value = transformed(height_, gaugeToInt16(stored.height));
    }
    recomputeSizeValue();
}

void Gauge::storeSize()
{
    if (!hasStoredSize_ || !item_ || !setup())
        return;
    if (singleSize_) {
        recomputeSizeValue();
        // This branch opens its own undo scope and notifies; the two-value branch below does
        // neither and leaves both to its caller, such as storeSizeIfChanged().
        SetupUndoScope scope = openUndoScope();
        item_->setValueT<uint16_t>(VID_SIZE, static_cast<uint16_t>(sizeValue_.value));
        scope.close();
        notifyChanged();
        return;
    }
    item_->setValueT<uint16_t>(VID_SIZEX, static_cast<uint16_t>(width_.value));
    item_->setValueT<uint16_t>(VID_SIZEY, static_cast<uint16_t>(height_.value));
}

bool Gauge::storeSizeIfChanged()
{
    if (!item_ || !hasStoredSize_ || !setup())
        return false;
    // A missing value counts as different: the stored size falls back to the
    // current one, and an item without a size would never get one.
    const bool present =
        singleSize_ ? item_->hasValue(VID_SIZE) : item_->hasValue(VID_SIZEX) && item_->hasValue(VID_SIZEY);
    if (present && storedSize() == size())
        return false;
    const UpdateScope update(*this);
    SetupUndoScope scope = openUndoScope();
    storeSize();
    scope.close();
    return true;
}

bool Gauge::storePosition()
{
    if (!item_ || !setup())
        return false;
    const int16_t storedX = gaugeStoredInt16(*item_, VID_POSX, 0);
    const int16_t storedY = gaugeStoredInt16(*item_, VID_POSY, 0);
    // A missing coordinate reads as 0 but counts as different, so it is written along with the
    // other one. With nothing stored, a gauge at (10, 0) writes both values, while one at (0, 0)
    // writes none because of the test below.
    const bool xDiffers = storedX != x_.value || !item_->hasValue(VID_POSX);
    const bool yDiffers = storedY != y_.value || !item_->hasValue(VID_POSY);
    if (storedX == x_.value && storedY == y_.value)
        return false;
    const UpdateScope update(*this);
    SetupUndoScope scope = openUndoScope();
    if (xDiffers)
        item_->insertValueT<uint16_t>(VID_POSX, static_cast<uint16_t>(x_.value));
    if (yDiffers)
        item_->insertValueT<uint16_t>(VID_POSY, static_cast<uint16_t>(y_.value));
    scope.close();
    return true;
}

void Gauge::storeTypeAndName()
{
    if (!item_)
        return;
    item_->setValueT<uint16_t>(VID_GAUGE, typeCode_);
    // ensureName() may find the name unchanged and write nothing, so the name is written below in
    // any case.
    ensureName();
    item_->setUtf16(VID_NAME, name_.c_str());
}

// --- geometry ---

int16_t Gauge::anchorOffset(int) const
{
    // The distance from the stored x to the left edge for a given width. Zero means that x is the
    // left edge; constrainPosition() adds the offset and setRect() takes it off.
    return 0;
}

GaugePoint Gauge::constrainPosition(GaugePoint p, const GaugeSize& s) const
{
    const GaugeSize display = displaySize();
    // A gauge larger than the display cannot fit and is left alone on that axis. On a display 320
    // wide, a gauge of width 100 at x = 250 moves to 220. With an offset of -50, x = 10 would put
    // the left edge at -40, so x becomes 50.
    if (s.width <= display.width) {
        const int32_t c = anchorOffset(s.width);
        if (p.x + c < 0)
            p.x = -c;
        if (c + s.width + p.x > display.width)
            p.x = display.width - c - s.width;
    }
    if (s.height <= display.height) {
        if (p.y < 0)
            p.y = 0;
        if (p.y + s.height > display.height)
            p.y = display.height - s.height;
    }
    return p;
}

void Gauge::constrainAndStorePosition()
{
    // While importing, the position is stored as it stands, even outside the display.
    if (isImporting()) {
        storePosition();
        return;
    }
    const GaugePoint p = constrainPosition({x_.value, y_.value}, size());
    x_.value = transformed(x_, gaugeToInt16(p.x));
    y_.value = transformed(y_, gaugeToInt16(p.y));
    storePosition();
    updateParentGeometry();
}

void Gauge::clampAndStoreSize()
{
    if (isImporting()) {
        storeSizeIfChanged();
        return;
    }
    const GaugeSize display = displaySize();
    width_.value = transformed(width_, gaugeToInt16(std::max(1, std::min<int>(width_.value, display.width))));
    height_.value = transformed(height_, gaugeToInt16(std::max(1, std::min<int>(height_.value, display.height))));
    storeSizeIfChanged();
    updateParentGeometry();
}

// Changes memory only, and setSize() below does the same; storing is left to the caller. The
// return value tells whether the request differed from the present position.
bool Gauge::setPosition(const GaugePoint& p)
{
    if (p.x == x_.value && p.y == y_.value)
        return false;
    x_.value = transformed(x_, gaugeToInt16(p.x));
    y_.value = transformed(y_, gaugeToInt16(p.y));
    return true;
}

bool Gauge::setSize(const GaugeSize& s)
{
    if (!resizable_ || s == size())
        return false;
    width_.value = transformed(width_, gaugeToInt16(s.width));
    height_.value = transformed(height_, gaugeToInt16(s.height));
    recomputeSizeValue();
    return true;
}

bool Gauge::place(const GaugeRect& rect)
{
    // The two calls stand on lines of their own: written straight into the or, a successful move
    // would skip the resizing.
    const bool moved = setPosition(rect.origin());
    const bool resized = setSize(rect.size());
    return moved || resized;
}

bool Gauge::placeForFirstUse(const GaugeRect& rect)
{
    const bool changed = place(rect);
    SetupModel* document = setup();
    if (!document)
        return changed;
    document->beginInsert();
    storePosition();
    storeSizeIfChanged();
    document->endInsert();
    return changed;
}

void Gauge::setWidth(int w)
{
    editBracket([&] {
        if (!resizable_)
            return;
        // A single-size kind has one editable dimension; a request for the other is dropped here
        // without an error.
        if (singleSize_) {
            if (sizeFollowsHeight_)
                return;
            sizeValue_.value = transformed(sizeValue_, gaugeToInt16(w));
        }
        width_.value = transformed(width_, gaugeToInt16(w));
        // The size is limited before the position, because the place allowed depends on the final
        // width. On a display 320 wide with no anchor offset, a width of 400 at x = 200 becomes
        // 320, and then x becomes 0. sizeValue_ is worked out again afterwards, since the limit
        // may have changed the width.
        clampAndStoreSize();
        constrainAndStorePosition();
        recomputeSizeValue();
        notifyChanged();
    });
}

void Gauge::setHeight(int h)
{
    editBracket([&] {
        if (!resizable_)
            return;
        if (singleSize_) {
            if (!sizeFollowsHeight_)
                return;
            sizeValue_.value = transformed(sizeValue_, gaugeToInt16(h));
        }
        height_.value = transformed(height_, gaugeToInt16(h));
        clampAndStoreSize();
        constrainAndStorePosition();
        recomputeSizeValue();
        notifyChanged();
    });
}

void Gauge::setRect(const GaugeRect& r)
{
    editBracket([&] {
        width_.value = transformed(width_, gaugeToInt16(r.width));
        height_.value = transformed(height_, gaugeToInt16(r.height));
        recomputeSizeValue();
        // The rectangle gives the visible left edge, so the anchor offset for the new width is
        // taken off to get the stored x.
        const int32_t c = anchorOffset(width_.value);
        x_.value = transformed(x_, gaugeToInt16(r.x - c));
        y_.value = transformed(y_, gaugeToInt16(r.y));
        updateGeometry();
        constrainAndStorePosition();
        clampAndStoreSize();
        updateParentGeometry();
    });
}

void Gauge::moveBy(const GaugePoint& d)
{
    editBracket([&] {
        const GaugePoint target = constrainPosition({x_.value + d.x, y_.value + d.y}, size());
        const int32_t dx = target.x - x_.value;
        const int32_t dy = target.y - y_.value;
        x_.value = transformed(x_, gaugeToInt16(x_.value + dx));
        y_.value = transformed(y_, gaugeToInt16(y_.value + dy));
        constrainAndStorePosition();
    });
}

GaugeRect Gauge::boundingRect(const std::vector<Gauge*>& gauges)
{
    GaugeRect bounds;
    for (const Gauge* gauge : gauges)
        if (gauge)
            bounds = bounds.united(gauge->rect());
    return bounds;
}

// --- names ---

zarn::String Gauge::classTitle() const
{
    const zarn::HelpIdData entry = propHelpEntry(classKey());
    return entry.title.empty() ? zarn::translate("Gauge").str() : entry.title;
}

zarn::String Gauge::classTip() const
{
    return propHelpEntry(classKey()).tip;
}

zarn::String Gauge::defaultInputName() const
{
    if (!item_)
        return {};
    // A filtered input is named after the channel its filters read.
    const InputModifierChain chain(item_, inputRid_);
    if (chain.hasNoModifiers())
        return item_->referencedName(inputRid_);
    const zarn::RCPtr<SetupItem> source = chain.sourceItem();
    return source ? getString(source.get(), VID_NAME) : zarn::String();
}

zarn::String Gauge::defaultName() const
{
    // The first that exists wins: the kind followed by the input's name, then the name stored in a
    // valid item, then the kind alone.
    const zarn::String kind = classTitle();
    const zarn::String input = inputName();
    if (!input.empty())
        return kind + zarn::String(u": ") + input;
    if (item_ && item_->isValid()) {
        const zarn::String stored = getString(item_.get(), VID_NAME);
        if (!stored.empty())
            return stored;
    }
    return kind;
}

void Gauge::ensureName()
{
    // Only a name on page 0 is kept. Elsewhere the default is set again on each call, so the name
    // follows the input when that changes.
    if (nameEditable_ && !name_.empty())
        return;
    setName(defaultName());
}

void Gauge::setName(const zarn::String& text)
{
    if (!item_ || !setup())
        return;
    // An empty text asks for the default name. Should that be empty too, the edit is refused with
    // a PropertyError and the old name stays.
    zarn::String wanted = text.empty() ? defaultName() : text;
    if (wanted.empty())
        throw zarn::PropertyError(zarn::translate("Name may not be empty.").str());
    if (wanted == name_)
        return;
    assignName(wanted);
    if (nameEditable_) {
        item_->setUtf16(VID_NAME, name_.c_str());
    } else {
        SetupUndoScope scope(*setup(), SetupUndoScope::Unnamed);
        item_->setUtf16(VID_NAME, name_.c_str());
        scope.close();
    }
    notifyChanged();
    // A set nobody made has no one to tell.
    if (propertySet_)
        propertySet_->refresh();
}

void Gauge::makeNameUnique(const zarn::String& base)
{
    zarn::String candidate = base;
    // Tries base, then base1, base2 and so on until the model does not know the name. Without a
    // model the base is taken untested. Only memory and the name list change.
    for (uint32_t n = 1; model_ && model_->hasName(candidate); ++n)
        candidate = base + zarn::String(std::to_string(n));
    assignName(candidate);
}

// --- inputs, groups, children ---

zarn::GuardedPtr<SetupChannel> Gauge::inputAt(uint16_t rid) const
{
    SetupModel* document = setup();
    if (!item_ || !document)
        return {};
    // Through the input's filters and modifiers: the gauge shows the channel they read.
    return document->channelOfItem(InputModifierChain(item_, rid).sourceItem());
}

void Gauge::setInputAt(uint16_t rid, const zarn::GuardedPtr<SetupChannel>& channel)
{
    if (!item_ || !setup() || inputAt(rid).get() == channel.get())
        return;
    SetupUndoScope scope = openUndoScope();
    // The chain's filters stay; only the channel they read changes.
    InputModifierChain(item_, rid).setSourceChannel(channel);
    scope.close();
    notifyChanged();
}

void Gauge::setInput(const zarn::GuardedPtr<SetupChannel>& channel)
{
    setInputAt(inputRid_, channel);
    // Runs after the input is set, because the default name is built from it.
    ensureName();
}

zarn::RCPtr<SetupItem> Gauge::subItem(int index) const
{
    return item_ ? item_->childItem(TID_GROUP, index) : nullptr;
}

zarn::Uuid Gauge::groupUuid() const
{
    if (!item_)
        return {};
    const zarn::RCPtr<SetupItem> group = item_->crossReference(kGroupXref);
    return group ? getUuid(group.get()) : zarn::Uuid{};
}

void Gauge::syncGroupFromStore()
{
    if (!item_ || !item_->isValid() || !model_)
        return;
    const zarn::RCPtr<SetupItem> group = item_->crossReference(kGroupXref);
    const Gauge* holder = parent_.get();
    const SetupItem* current = holder ? holder->item().get() : nullptr;
    // The store leads: the items are compared, and the gauge moves only when its stored group and
    // its present parent differ. Both being null means ungrouped and already in agreement.
    if (group.get() != current)
        model_->regroup(*this, group);
}

bool Gauge::isAncestorOf(const Gauge* other) const
{
    for (const Gauge* up = other ? other->parent() : nullptr; up; up = up->parent())
        if (up == this)
            return true;
    return false;
}

void Gauge::updateParentGeometry()
{
    if (Gauge* holder = parent_.get())
        holder->updateGeometry();
}

std::shared_ptr<Gauge> Gauge::findByItem(const SetupItem* item)
{
    if (item && item == item_.get())
        return weak_from_this().lock();
    return {};
}

void Gauge::removeFromSetup()
{
    if (!item_)
        return;
    // The page lets go of the gauge when the store reports the removal.
    const std::shared_ptr<Gauge> kept = weak_from_this().lock();
    // Removing can drop the page's last reference to this gauge while the call still runs. The
    // pointer taken above keeps it alive until propertySet_ has been emptied.
    item_->remove();
    if (propertySet_)
        propertySet_->clearProperties();
}

void Gauge::copyTo(GaugeCopyData& data)
{
    if (!item_)
        return;
    // The group is ended on both ways out, so a failed copy does not leave the data with an open
    // group.
    data.beginGroup();
    try {
        data.addItem(item_);
    } catch (...) {
        data.endGroup();
        throw;
    }
    data.endGroup();
}

bool Gauge::repairInputReferences()
{
    return false;
}

void Gauge::storeDepthOrder()
{
    if (!item_)
        return;
    if (!item_->moveTo(depthOrder_))
        throw zarn::Exception(
            zarn::translate(u"Failed to set depth order on \"%0\" to %1").arg(name_).argUShort(depthOrder_));
}

// --- fonts and colours ---

void Gauge::setTextValue(zarn::String& member, const zarn::String& text)
{
    if (member == text)
        return;
    member = text;
    if (item_ && setup()) {
        SetupUndoScope scope = openUndoScope();
        item_->setUtf16(VID_VARSTR, member.c_str());
        scope.close();
    }
    notifyChanged();
}

void Gauge::setFormatText(GaugeFormatText& format, const zarn::String& text)
{
    if (!format.setText(text))
        return;
    if (item_ && setup()) {
        SetupUndoScope scope = openUndoScope();
        format.store(*item_);
        scope.close();
    }
    notifyChanged();
}

void Gauge::setColourValue(uint16_t vid, zarn::Rgba& member, const zarn::Rgba& colour)
{
    if (member == colour)
        return;
    member = colour;
    if (item_ && setup()) {
        SetupUndoScope scope = openUndoScope();
        // Packs red into the lowest byte, then green, then blue: 255, 128, 0 becomes 255 + 128 *
        // 256 = 33023. Alpha is not stored.
        setColour(item_.get(), vid, int32_t{colour.red} | int32_t{colour.green} << 8 | int32_t{colour.blue} << 16);
        scope.close();
    }
    notifyChanged();
}

void Gauge::setGaugeFont(zarn::GaugeFont& member, const zarn::GaugeFont& font, const zarn::RCPtr<SetupItem>& item)
{
    if (font.faceName.empty() || font.size == 0 || font == member || !item || !setup())
        return;
    SetupUndoScope scope = openUndoScope();
    writeGaugeFont(font, *item);
    // The shift applies when the gauge's own item holds the font and the face stays the same. With
    // x = 100 and the offset going from 4 to 1, x becomes 103 and the text stays at 104. It has to
    // run before member takes the new font, as it needs the old offsets.
    if (item.get() == item_.get() && font.faceName == member.faceName) {
        // Keep the text where it was drawn when only the font's offsets move it.
        if (member.offsetX != font.offsetX)
            x_.value = transformed(x_, gaugeToInt16(member.offsetX + x_.value - font.offsetX));
        if (member.offsetY != font.offsetY)
            y_.value = transformed(y_, gaugeToInt16(member.offsetY + y_.value - font.offsetY));
        storePosition();
    }
    member = font;
    scope.close();
    notifyChanged();
}

// --- checks ---

void Gauge::reportCheck(SetupCheckModel& checks, int level, const zarn::String& text)
{
    const zarn::String page = model_ ? model_->pageLabel() : zarn::String();
    const zarn::String full = page + zarn::String(u": ") + name_ + zarn::String(u": ") + text;
    checks.insertItem(std::make_unique<SetupCheckItem>(nullptr, level, full, SetupLocation(item_), false));
}

void Gauge::check(SetupCheckModel& checks)
{
    const GaugePoint constrained = constrainPosition({x_.value, y_.value}, size());
    if (constrained.x != x_.value || constrained.y != y_.value) {
        setPosition(constrained);
        // Stored too, so that the file agrees with what the check reports.
        storePosition();
        reportCheck(checks, kCheckInfo,
                    zarn::translate("Position constrained to fit gauge inside the display area").str());
    }
}

void Gauge::checkInput(SetupCheckModel& checks)
{
    if (!inputChannel())
        reportCheck(checks, kCheckWarning, zarn::translate("Missing input").str());
}

// --- properties ---

namespace {

// The same keys in the same order, each of the same property class: the
// properties read their owner live, so the old ones can stay.
bool gaugeSameProperties(const MultiProperties& shown, const MultiProperties& fresh)
{
    const auto& a = shown.flatList().rows();
    const std::vector<zarn::FlatProperty>& b = fresh.notedShape();
    // Lists of different length compare unequal. typeid on the references gives the dynamic class,
    // so a property whose class changed under the same key forces a rebuild.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const zarn::FlatProperty& y) {
        if (!x->description || !x->property)
            return false;
        const zarn::Property& px = *x->property;
        const zarn::Property& py = *y.property;
        return x->description->key == y.description->key && typeid(px) == typeid(py) && !px.isExpired();
    });
}

} // namespace

MultiProperties& Gauge::propertySet()
{
    if (!propertySet_)
        propertySet_ = std::make_unique<MultiProperties>(propertyHost_);
    return *propertySet_;
}

MultiProperties& Gauge::properties()
{
    MultiProperties& set = propertySet();
    // Shown: whoever shows the set keeps its properties, or hears of new ones.
    if (set.changed.impl()->liveSlotCount() > 0) {
        refreshProperties();
        return set;
    }
    // Nobody listens, so the set can be emptied and built anew without pulling properties from
    // under an editor. A gauge without an item still defines its properties; one whose item is no
    // longer valid defines none.
    set.clearProperties();
    if (!item_ || item_->isValid())
        defineProperties(set);
    return set;
}

void Gauge::refreshProperties()
{
    // Not made yet: nobody shows it, and there is nothing to empty.
    if (!propertySet_)
        return;
    MultiProperties& shown = *propertySet_;
    // Without a listener, emptying is enough: properties() builds the set again when it is asked
    // for.
    if (shown.changed.impl()->liveSlotCount() == 0) {
        shown.clearProperties();
        return;
    }
    // Only the shape of a fresh set is needed to know whether to rebuild.
    MultiProperties fresh(shown.setup());
    fresh.noteShapeOnly();
    // A group defines into no set but its own, whose shape is the base
    // gauge's: asked to fill this one it would refuse it.
    if (!item_ || item_->isValid()) {
        if (asGroup() != nullptr)
            Gauge::defineProperties(fresh);
        else
            defineProperties(fresh);
    }
    // The same shape means that the shown properties stay and only read their values again.
    // Otherwise the set is rebuilt and its listeners are told, unless the signal is blocked.
    if (gaugeSameProperties(shown, fresh)) {
        shown.refresh();
        return;
    }
    shown.clearProperties();
    defineProperties(shown);
    if (!shown.changed.isBlocked())
        shown.changed.emit();
}

void Gauge::refreshWrittenProperties(const std::vector<zarn::GuardedPtr<zarn::Property>>& written)
{
    // Not made yet: nobody shows it (refreshProperties() leaves it alone).
    if (!propertySet_)
        return;
    const auto& rows = propertySet_->flatList().rows();
    // True for a live property that belongs to this set and is flagged as changing no value but
    // its own.
    const auto ownValueOnly = [&rows](const zarn::Property* property) {
        return property && !property->isExpired() && std::any_of(rows.begin(), rows.end(), [property](const auto& row) {
                   return row->property.get() == property && row->description &&
                          (row->description->flags & kPropInfoOwnValueOnly) != 0;
               });
    };
    // The short way is open only if each written property passes that test, someone listens and
    // the item is not invalid. One property that fails sends the whole list through the full
    // refresh.
    if (written.empty() || propertySet_->changed.impl()->liveSlotCount() == 0 || (item_ && !item_->isValid()) ||
        !std::all_of(written.begin(), written.end(), [&](const auto& p) { return ownValueOnly(p.get()); })) {
        refreshProperties();
        return;
    }
    // Each pointer is looked up again at its turn, because refreshing one property may destroy a
    // later one.
    for (const zarn::GuardedPtr<zarn::Property>& property : written)
        if (zarn::Property* live = property.get())
            live->refreshValue();
}

void Gauge::defineProperties(MultiProperties& set)
{
    addNameProperty(set);
    addPositionProperties(set);
}

void Gauge::addNameProperty(MultiProperties& set)
{
    if (nameEditable_) {
        set.addAccessorProperty([this] { return name_; }, [this](const zarn::String& text) { setName(text); },
                                zarn::StringPropertyPolicy{}, propinfo::gauge::name());
    } else {
        // Shown only, in a borderless editor.
        set.addReadOnlyMemberProperty(*this, &Gauge::name, propinfo::gauge::name());
    }
}

zarn::PropertyPtr Gauge::addInputFilter(MultiProperties& set, uint16_t rid, const zarn::PropInfoPtr& description)
{
    return ChannelFilter::addInputFilterProperty(
        set, [this, rid] { return ChannelFilter::Chain{item(), rid}; },
        [this](const ChannelFilter::Chain&) {
            // The picker edited the chain in the store: read it back.
            load();
            notifyChanged();
        },
        description);
}

zarn::PropertyPtr Gauge::addInputFilter(MultiProperties& set)
{
    return addInputFilter(set, inputRid_, propinfo::gauge::inputFilter());
}

void Gauge::addPositionProperties(MultiProperties& set)
{
    // The getter reads the gauge live, so after an entry of 500 for a gauge of width 100 on a
    // display 320 wide, with no anchor offset, 220 is shown.
    set.addAccessorProperty([this] { return int{x_.value}; },
                            [this](const int& v) {
                                x_.value = transformed(x_, gaugeToInt16(v));
                                constrainAndStorePosition();
                            },
                            zarn::SignedIntPolicy{}, propinfo::gauge::left());
    set.addAccessorProperty([this] { return int{y_.value}; },
                            [this](const int& v) {
                                y_.value = transformed(y_, gaugeToInt16(v));
                                constrainAndStorePosition();
                            },
                            zarn::SignedIntPolicy{}, propinfo::gauge::top());
}

void Gauge::addSizeProperties(MultiProperties& set)
{
    set.addAccessorProperty([this] { return int{size().width}; }, [this](const int& v) { setWidth(v); },
                            zarn::SignedIntPolicy{}, propinfo::gauge::width());
    set.addAccessorProperty([this] { return int{size().height}; }, [this](const int& v) { setHeight(v); },
                            zarn::SignedIntPolicy{}, propinfo::gauge::height());
}

// --- store changes ---

bool Gauge::showsStoredValues() const
{
    if (!item_)
        return true;
    // Answers whether the store still says what the gauge holds. A missing coordinate counts as
    // its default. A kind that loads more values has to compare them in its override, as
    // SquareBarGauge does.
    if (getString(item_.get(), VID_NAME) != name_)
        return false;
    if (gaugeStoredInt16(*item_, VID_POSX, x_.defaultValue) != x_.value ||
        gaugeStoredInt16(*item_, VID_POSY, y_.defaultValue) != y_.value)
        return false;
    // The size as loaded: a kind may show another (a warning light is square).
    return !hasStoredSize_ || storedSize() == Gauge::size();
}

void Gauge::onPageZeroChanged()
{
    if (!item_ || !item_->isValid()) {
        unregisterListener();
        return;
    }
    // A reference record added or dropped on page 0 (a hidden gauge's, say)
    // changes nothing of this gauge's own references, group or name, which
    // its own listener follows: only its drawing may follow.
    load();
}

void Gauge::onSetupNodeEvent(const SetupNodeEvent& event)
{
    if (!item_ || !item_->isValid()) {
        unregisterListener();
        return;
    }
    const uint32_t flags = event.flags();
    const zarn::String shownName = name_;
    bool reload = true;
    // The gauge hears its own writes as well. For a value change in its own item it reloads only
    // if the stored values differ from those held; other events reload without a test.
    if ((flags & SetupNodeEvent::Item) && (flags & SetupNodeEvent::ValueChanged) && event.node().get() == item_.get())
        reload = !showsStoredValues();
    if (event.tid() == TID_REFERENCE) {
        syncGroupFromStore();
        ensureName();
    }
    if (reload)
        load();
    // An undo can bring back the stored name after the reference it follows
    // (a gauge named after its input): the views that show the name hear it.
    if (!shownName.empty() && name_ != shownName)
        notifyChanged();
    // Which properties a gauge offers can follow its references (a colour
    // mode's input, say): an undo that takes one away must rebuild them.
    if (event.tid() == TID_REFERENCE) {
        // With a model the rebuild is left to it, marked as pending; without one the properties
        // are refreshed at once.
        if (model_)
            model_->markPending(this, GaugeModel::kMembersChanged);
        else
            refreshProperties();
    }
}
