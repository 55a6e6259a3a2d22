/*
 * A button that steps through a list of items, each with a value and icons. selected_ is an index
 * into items_, and showItem hands that item's icons to the base class. A click moves on by one,
 * then emits the new value and after it the plain click; setValue and addItem change the display
 * without emitting anything.
 */
#include "zarn/gui/wx/button/BitmapToggleButton.h"

#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/icons/IconSourceBackground.h"

namespace zarn::gui::wx {

namespace {

Icon highlighted(const Icon& icon)
{
    if (icon.isEmpty())
        return Icon();
    return Icon(std::make_shared<IconSourceBackground>(icon.source(), SmartColour("#E2E5EE"),
                                                       SmartColour("#335EA8"), 1));
}

} // namespace

BitmapToggleButton::Item::Item(int value, const Icon& normal, const Icon& hover, const Icon& pressed)
    : value_(value), normal_(normal), hover_(hover.isEmpty() ? highlighted(normal) : hover), pressed_(pressed)
{
}

BitmapToggleButton::Item::~Item() = default;

BitmapToggleButton::BitmapToggleButton(wxWindow* parent, wxWindowID id) : BitmapButton(parent, id, Icon()) {}

BitmapToggleButton::~BitmapToggleButton() = default;

RCPtr<BitmapToggleButton::Item> BitmapToggleButton::addItem(int value, const Icon& normal, const Icon& hover,
                                                            const Icon& pressed)
{
    RCPtr<Item> item(new Item(value, normal, hover, pressed));
    items_.push_back(item);
    // The first item is selected at once, so the button has something to show.
    if (items_.size() == 1) {
        selected_ = 0;
        showItem(*item);
    }
    return item;
}

int BitmapToggleButton::getValue() const
{
    // -1 stands for no selection, so an item whose own value is -1 cannot be told apart from it.
    if (selected_ < 0 || static_cast<size_t>(selected_) >= items_.size())
        return -1;
    return items_[static_cast<size_t>(selected_)]->value();
}

void BitmapToggleButton::refreshBitmaps()
{
    if (selected_ >= 0 && static_cast<size_t>(selected_) < items_.size())
        showItem(*items_[static_cast<size_t>(selected_)]);
    else
        BitmapButton::refreshBitmaps();
}

void BitmapToggleButton::setValue(int value)
{
    // The first item with the value wins; an unknown value leaves the selection as it was.
    for (size_t i = 0; i < items_.size(); ++i) {
        if (items_[i]->value() == value) {
            selected_ = static_cast<int>(i);
            showItem(*items_[i]);
            return;
        }
    }
}

void BitmapToggleButton::showItem(const Item& item)
{
    setIcons(item.normalIcon(), item.pressedIcon(), item.hoverIcon(), Icon());
}

void BitmapToggleButton::onButton(wxCommandEvent& event)
{
    if (!items_.empty()) {
        // Wraps round: with three items, index 2 is followed by 0. A lone item selects itself
        // again and still reports its value.
        selected_ = (selected_ + 1) % static_cast<int>(items_.size());
        // Held by a counted pointer, so the item outlives any change a handler makes to the list.
        const RCPtr<Item> item = items_[static_cast<size_t>(selected_)];
        showItem(*item);
        // A handler may delete this button. The guard then tests false, and no member may be
        // touched after that.
        const GuardedPtr<BitmapToggleButton> self(this);
        valueChanged_.emit(item->value());
        if (!self)
            return;
    }
    emitClicked(event);
}

} // namespace zarn::gui::wx
