#pragma once
// A bitmap button that cycles through valued items: each click shows the next
// item (the first again after the last) and emits valueChanged with its value.

#include <vector>

#include "zarn/base/RCPtr.h"
#include "zarn/gui/wx/button/BitmapButton.h"

namespace zarn::gui::wx {

class BitmapToggleButton : public BitmapButton {
public:
    class Item : public thread::RCObjectBase {
    public:
        // An empty hover icon is the normal one on a light blue field with a
        // dark blue outline.
        Item(int value, const Icon& normal, const Icon& hover = Icon(), const Icon& pressed = Icon());
        ~Item() override;

        int value() const noexcept { return value_; }
        const Icon& normalIcon() const noexcept { return normal_; }
        const Icon& hoverIcon() const noexcept { return hover_; }
        const Icon& pressedIcon() const noexcept { return pressed_; }

    private:
        int value_;
        Icon normal_;
        Icon hover_;
        Icon pressed_;
    };

    BitmapToggleButton(wxWindow* parent, wxWindowID id = wxID_ANY);
    ~BitmapToggleButton() override;

    // The first item added is shown at once.
    RCPtr<Item> addItem(int value, const Icon& normal, const Icon& hover = Icon(), const Icon& pressed = Icon());
    int selectedIndex() const noexcept { return selected_; }
    size_t itemCount() const noexcept { return items_.size(); }
    const RCPtr<Item>& item(size_t index) const { return items_.at(index); }
    // The value of the item shown; -1 without items.
    int getValue() const;
    // Shows the first item of the value without emitting valueChanged; a
    // value no item has changes nothing.
    void setValue(int value);

    // A click moves to the next item (the first after the last).
    const Signal1<int>& valueChanged() const noexcept { return valueChanged_; }

    // The item shown, at the button's scale.
    void refreshBitmaps() override;

protected:
    void onButton(wxCommandEvent& event) override;

private:
    void showItem(const Item& item);

    int selected_ = 0;
    std::vector<RCPtr<Item>> items_;
    Signal1<int> valueChanged_;
};

} // namespace zarn::gui::wx
