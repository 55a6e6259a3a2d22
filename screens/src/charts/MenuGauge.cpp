/*
 * Keeps a menu gauge's colours, font, spacing and list of entries, stores them in the setup item
 * and draws the entries as rows of text. The entries live in a row model whose signals are
 * connected in the constructor: each insert, removal or change there is copied to the TID_GROUP
 * sub item at the same index. Loading runs the other way and sets loadingItems_, so that filling
 * the model does not write back to the store. Rows and group items must therefore stay in the same
 * order and number.
 */
#include <screens/charts/MenuGauge.h>

#include <screens/gauges/GaugeModel.h>
#include <screens/gauges/GaugeRenderer.h>
#include <screens/gauges/ItemValueAccessors.h>
#include <screens/gauges/PlainGaugeSupport.h>
#include <screens/gauges/PropDescriptors.h>
#include <screens/pages/ScreenPage.h>

#include <channels/events/ChannelEventProperty.h>

#include <setup/channels/SetupChannel.h>
#include <setup/document/GaugeFontItem.h>
#include <setup/document/SetupModel.h>

#include "zarn/base/Format.h"
#include "zarn/domain/DomainPolicies.h"
#include "zarn/property/EnumPolicy.h"
#include "zarn/property/PropertyPolicies.h"

#include <cmath>

namespace {

zarn::PropInfoPtr menuPropInfo(const PropCategory& category, std::string_view key)
{
    return makePropInfo(category, propHelpEntry(key), 0);
}

const PropCategory& menuItemsCategory()
{
    // The label is translated once, at the first call, and kept for the rest of the run.
    static const PropCategory category = makePropCategory(zarn::String(u"items"), zarn::translate("Items").str());
    return category;
}

struct MenuInfos {
    zarn::PropInfoPtr selected, lineSpacing, up, down, select, items;
};

const MenuInfos& menuInfos()
{
    // The entries are matched to the members by position. All have the same type, so swapping two
    // would still compile and only show as wrong names on the properties.
    static const MenuInfos infos{
        menuPropInfo(propcategory::appearance(), "gauge/Menu/selectedColour"),
        menuPropInfo(propcategory::appearance(), "gauge/Menu/lineSpacing"),
        menuPropInfo(propcategory::events(), "gauge/Menu/eventUp"),
        menuPropInfo(propcategory::events(), "gauge/Menu/eventDown"),
        menuPropInfo(propcategory::events(), "gauge/Menu/eventSelect"),
        menuPropInfo(menuItemsCategory(), "gauge/Menu/items"),
    };
    return infos;
}

// The text and page written here are what rebuildItems and showsStoredValues read back, so the ids
// and the uint16_t type must match in all three.
void menuWriteItem(SetupItem& stored, const MenuGaugeItem& item)
{
    setString(&stored, VID_VARSTR, item.text);
    stored.insertValueT<uint16_t>(VID_IDNUM, item.page);
}

} // namespace

MenuGauge::MenuGauge(GaugeModel* model, zarn::RCPtr<SetupItem> item)
    : Gauge(model, std::move(item), kTypeCode), items_(std::make_unique<MenuGaugeItemModel>())
{
    // Guarded by the gauge: a signal after the gauge died does nothing.
    items_->rowsInserted.connect(this, [this](const zarn::ModelIndex&, int first, int last) {
        rowsInserted(first, last);
    });
    items_->rowsRemoved.connect(this, [this](const zarn::ModelIndex&, int first, int last) {
        rowsRemoved(first, last);
    });
    items_->rowsChanged.connect(this, [this](const std::vector<int>& rows) { rowsChanged(rows); });
}

std::string MenuGauge::iconName(const zarn::String& suffix) const
{
    return "gauge-menu" + zarn::toUtf8(std::u16string_view(suffix)) + ".png";
}

// --- life cycle ---

void MenuGauge::resetDefaults()
{
    const ScreenPage* page = model() ? model()->page() : nullptr;
    if (page) {
        text_.value = text_.defaultValue = transformed(text_, page->defaultTextColour());
        line_.value = line_.defaultValue = transformed(line_, page->defaultLineColour());
        font_ = page->defaultFont();
    }
    // These two colours do not come from the page, so they are set even when there is none; text,
    // line and font then keep their present values.
    selected_.value = selected_.defaultValue = transformed(selected_, zarn::Rgba{255, 0, 0, 255});
    background_.value = background_.defaultValue = transformed(background_, zarn::Rgba{0, 0, 0, 255});
}

void MenuGauge::initNew(const GaugeRect& rect)
{
    // Only the value is set, not the default, so this blue counts as a change from the default
    // text colour.
    text_.value = transformed(text_, zarn::Rgba{102, 128, 255, 255});
    zarn::GaugeFont font = font_;
    // A fifth of the height, rounded down: 64 gives 12.8 and so 12. A height below 5 gives size 0,
    // which the drawing treats as having no font.
    font.size = static_cast<uint16_t>(std::trunc(rect.height * 0.2));
    font_ = font;
}

void MenuGauge::loadFromSetup()
{
    loadName();
    loadPosition();
    loadSize();
    // Sets the fallbacks first, so that the loads below can replace them. Later it would overwrite
    // the stored colours and font.
    resetDefaults();
    const zarn::RCPtr<SetupItem>& stored = item();
    if (!stored)
        return;
    background_.load(*stored);
    line_.load(*stored);
    text_.load(*stored);
    selected_.load(*stored);
    lineSpacing_.load(*stored);
    justify_.load(*stored);
    // Without a stored font, the one set by resetDefaults stays in use.
    if (stored->hasValue(VID_FONT))
        font_ = readGaugeFont(stored.get());
    rebuildItems();
}

void MenuGauge::rebuildItems()
{
    // The entries are read into a separate list first, so the model is not touched until the whole
    // store has been read.
    std::vector<MenuGaugeItemPtr> loaded;
    const int count = item() ? item()->itemCount(TID_GROUP) : 0;
    for (int index = 0; index < count; ++index) {
        const zarn::RCPtr<SetupItem> sub = subItem(index);
        // An entry is made even when the sub item is missing, so row numbers keep matching group
        // indexes.
        auto entry = std::make_shared<MenuGaugeItem>();
        if (sub) {
            entry->text = getString(sub.get(), VID_VARSTR);
            // A group without a page number counts as page 1; showsStoredValues applies the same
            // rule.
            uint16_t page = 1;
            entry->page = sub->getValueTP<uint16_t>(VID_IDNUM, &page) ? page : 1;
        }
        loaded.push_back(std::move(entry));
    }
    const bool wasLoading = loadingItems_;
    // Keeps rowsInserted and rowsRemoved from acting on the signals sent below. Without it, each
    // loaded row would be appended to the store a second time.
    loadingItems_ = true;
    try {
        items_->clear();
        items_->notifyAboutToReset();
        for (MenuGaugeItemPtr& entry : loaded)
            items_->rows().push_back(std::move(entry));
        // An empty list must not be announced, as its last row would be -1.
        if (!items_->rows().empty())
            items_->notifyRowsInserted(zarn::ModelIndex::invalid(), 0, items_->rowCount() - 1);
        items_->notifyReset();
    } catch (...) {
        // The earlier value is put back rather than false, so a call made while loading was
        // already under way does not end it. It is needed on this path too, or later edits would
        // no longer be stored.
        loadingItems_ = wasLoading;
        throw;
    }
    loadingItems_ = wasLoading;
}

void MenuGauge::addToSetup(const GaugeRect& rect)
{
    storeTypeAndName();
    // Comes before the inserts, which store the members as they stand at that point.
    resetDefaults();
    setPosition(rect.origin());
    place(rect);
    const zarn::RCPtr<SetupItem>& stored = item();
    if (!stored)
        return;
    SetupItem& target = *stored;
    storeNewGaugeGeometry(*this, target);
    background_.insert(target, background_.value);
    line_.insert(target, line_.value);
    text_.insert(target, text_.value);
    selected_.insert(target, selected_.value);
    lineSpacing_.insert(target, lineSpacing_.value);
    justify_.insert(target, justify_.value);
    // A font without a face name or with size 0 is not stored, so a later load falls back to the
    // default font.
    if (!font_.faceName.empty() && font_.size != 0)
        writeGaugeFont(font_, target);
    assignControlOutput();
}

// Connects the gauge to the setup's menu channel. A gauge that already has a reference is left
// alone and gives false, so addToSetup and check can both call this.
bool MenuGauge::assignControlOutput()
{
    const zarn::RCPtr<SetupItem>& stored = item();
    SetupModel* document = setup();
    if (!stored || !document || stored->hasReference(kInputRid))
        return false;
    SetupUndoScope scope = SetupModel::UndoScope(*document, "Add menu control output");
    if (const zarn::RCPtr<SetupItem> output = document->menuChannelItem())
        stored->setNamedReference(kInputRid, output);
    else
        stored->removeReference(kInputRid);
    scope.close();
    return true;
}

void MenuGauge::check(SetupCheckModel& checks)
{
    // The check is not read-only: the call after this one may change the setup, in its own undo
    // scope.
    Gauge::check(checks);
    if (assignControlOutput())
        reportCheck(checks, kCheckInfo, zarn::translate("Fixed Menu Gauge control input").str());
}

// Compares the members and rows with the store without changing either. A font is compared only if
// one is stored, since a gauge without one shows a default.
bool MenuGauge::showsStoredValues() const
{
    if (!Gauge::showsStoredValues())
        return false;
    const zarn::RCPtr<SetupItem>& stored = item();
    if (!stored)
        return true;
    if (stored->hasValue(VID_FONT) && readGaugeFont(stored.get()) != font_)
        return false;
    if (!membersMatchItem(*stored, background_, line_, text_, selected_, lineSpacing_, justify_))
        return false;
    // The rows as the group items hold them.
    if (stored->itemCount(TID_GROUP) != items_->rowCount())
        return false;
    for (int index = 0; index < items_->rowCount(); ++index) {
        const zarn::RCPtr<SetupItem> sub = subItem(index);
        const MenuGaugeItemPtr& row = items_->rows()[static_cast<std::size_t>(index)];
        uint16_t page = 1;
        // The null tests come first because the comparisons after them read through both pointers.
        if (!sub || !row || getString(sub.get(), VID_VARSTR) != row->text ||
            (sub->getValueTP<uint16_t>(VID_IDNUM, &page) ? page : 1) != row->page)
            return false;
    }
    return true;
}

void MenuGauge::setFont(const zarn::GaugeFont& font)
{
    setGaugeFont(font_, font, item());
}

// --- rows into group items ---

void MenuGauge::rowsInserted(int first, int last)
{
    // Runs after the model has taken the rows, so first and last already index the new entries.
    const zarn::RCPtr<SetupItem>& stored = item();
    if (loadingItems_ || !stored || !setup())
        return;
    SetupUndoScope scope = SetupModel::UndoScope(*setup(), "Insert menu items");
    // Must be read before the loop, which adds groups. It tells an append from an insert: with 3
    // groups, first = 3 leaves the new ones in place, while rows 1 to 2 are each appended and then
    // moved to 1 and 2.
    const int before = stored->itemCount(TID_GROUP);
    for (int row = first; row <= last; ++row) {
        // The group is created even for a null entry, so that the counts still match.
        const zarn::RCPtr<SetupItem> sub = stored->appendChild(TID_GROUP);
        if (const MenuGaugeItemPtr& entry = items_->rows()[static_cast<std::size_t>(row)])
            menuWriteItem(*sub, *entry);
        // Rows added at the end stay where they were appended.
        if (first != before)
            sub->moveTo(row);
    }
    scope.close();
    notifyChanged();
}

void MenuGauge::rowsRemoved(int first, int last)
{
    const zarn::RCPtr<SetupItem>& stored = item();
    if (loadingItems_ || !stored || !setup())
        return;
    SetupUndoScope scope = SetupModel::UndoScope(*setup(), "Erase menu items");
    // Goes backwards because each removal shifts the groups after it. Removing rows 1 to 2 of four
    // takes 2 and then 1; going forwards, the second step would hit the former row 3.
    for (int row = last; row >= first; --row)
        if (row < stored->itemCount(TID_GROUP))
            stored->removeItem(TID_GROUP, row);
    scope.close();
    notifyChanged();
}

void MenuGauge::rowsChanged(const std::vector<int>& rows)
{
    if (loadingItems_ || !item() || !setup())
        return;
    // The outer scope spans the whole batch, although modifyItem opens one for each row. Listeners
    // are notified once, after the last row.
    SetupUndoScope scope = SetupModel::UndoScope(*setup(), "Modify menu items");
    for (int row : rows)
        modifyItem(row);
    scope.close();
    notifyChanged();
}

// Checks the index and the sub item before a scope is opened, so a row that cannot be written
// makes no undo step. It does not notify; rowsChanged does that.
void MenuGauge::modifyItem(int index)
{
    if (loadingItems_ || !setup() || index < 0 || index >= items_->rowCount())
        return;
    const zarn::RCPtr<SetupItem> sub = subItem(index);
    if (!sub)
        return;
    SetupUndoScope scope = SetupModel::UndoScope(*setup(), "Modify menu item");
    writeItem(index);
    scope.close();
}

// Indexes the rows without a range check, so the caller must have made sure that the index is
// valid.
void MenuGauge::writeItem(int index)
{
    const zarn::RCPtr<SetupItem> sub = subItem(index);
    const MenuGaugeItemPtr& entry = items_->rows()[static_cast<std::size_t>(index)];
    if (sub && entry)
        menuWriteItem(*sub, *entry);
}

// --- drawing ---

std::vector<int32_t> MenuGauge::rowTops(int32_t lineHeight) const
{
    std::vector<int32_t> tops;
    // The distance from one row's top to the next, worked out the same way as in render.
    const int32_t pitch = lineHeight + lineSpacing_.value;
    const int32_t h = size().height;
    int32_t y = 1;
    for (int row = 0; row < items_->rowCount(); ++row) {
        tops.push_back(y);
        // Stops when the next row would not fit completely. With a pitch of 20 and a height of
        // 100, the tops are 1, 21, 41 and 61; a row at 81 would end at 101, beyond 99. The first
        // row is returned even if it is too tall itself.
        if (h - 1 < y + 2 * pitch)
            break;
        y += pitch;
    }
    return tops;
}

void MenuGauge::render(GaugeRenderer& renderer)
{
    const GaugeSize s = size();
    const bool hasFont = !font_.faceName.empty() && font_.size != 0;
    // The font must be set before the line height is asked for below, because that height depends
    // on it.
    if (hasFont)
        renderer.setFont(font_, text_.value);
    renderer.setLineColour(line_.value, 2);
    renderer.setFillColour(background_.value);
    renderer.drawRectangle({0, 0, s.width, s.height});
    const int32_t lineHeight = hasFont ? renderer.lineHeight() : 0;
    const int32_t pitch = lineHeight + lineSpacing_.value;
    renderer.setLineColour(selected_.value, 2);
    renderer.setFillColour(zarn::Rgba{0, 0, 0, 0});
    // Marks the first row. With a pitch of 20 the circle starts at 7 and is 8 high, so its centre
    // is at 11, the middle of a row that starts at 1.
    renderer.drawEllipse({4, pitch / 2 - 3, 8, 8});
    if (!hasFont)
        return;
    const std::vector<int32_t> tops = rowTops(lineHeight);
    for (std::size_t row = 0; row < tops.size(); ++row) {
        // The preview shows the first row as the selected one. The colour is passed along with the
        // font, so the font is set again for each row.
        renderer.setFont(font_, row == 0 ? selected_.value : text_.value);
        const MenuGaugeItemPtr& entry = items_->rows()[row];
        // The text starts at 16, clear of the marker, which ends at 12. A null entry draws as
        // empty text and keeps its row.
        renderer.drawText(entry ? entry->text : zarn::String(), {16, tops[row]});
    }
}

// --- properties ---

void MenuGauge::defineProperties(MultiProperties& set)
{
    addNameProperty(set);
    addPositionProperties(set);
    addSizeProperties(set);
    set.addAccessorProperty([this] { return font_; }, [this](const zarn::GaugeFont& f) { setFont(f); },
                            zarn::GaugeFontPropertyPolicy{}, propinfo::gauge::font());
    const zarn::ColourPropertyPolicy colour;
    addVidProperty(set, background_, colour, propinfo::gauge::backgroundColour());
    addVidProperty(set, line_, colour, propinfo::gauge::lineColour());
    addVidProperty(set, text_, colour, propinfo::gauge::textColour());
    const MenuInfos& infos = menuInfos();
    addVidProperty(set, selected_, colour, infos.selected);
    zarn::BoundedIntPolicy spacing;
    spacing.minimum = 0;
    spacing.maximum = 255;
    addVidProperty(set, lineSpacing_, spacing, infos.lineSpacing);
    addVidProperty(set, justify_, zarn::EnumPolicy(1, 0, static_cast<int32_t>(zarn::GaugeJustify::Left)),
                   propinfo::gauge::textJustify());
    // The events belong to the setup's menu source: they apply to all menu gauges.
    if (SetupModel* document = setup()) {
        if (const zarn::RCPtr<SetupItem> output = document->menuChannelItem()) {
            const zarn::GuardedPtr<Channel> channel(document->channelOfItem(output).get());
            channels::addChannelEventProperty(set, channel, kEventUp, infos.up);
            channels::addChannelEventProperty(set, channel, kEventDown, infos.down);
            channels::addChannelEventProperty(set, channel, kEventSelect, infos.select);
        }
    }
    // The property works on the row model itself, so edits to the rows reach the store through the
    // signals connected in the constructor.
    addMenuGaugeItemsProperty(set, *items_, infos.items);
}
