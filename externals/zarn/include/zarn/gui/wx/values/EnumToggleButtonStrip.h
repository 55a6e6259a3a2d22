#pragma once
// zarn::gui::wx::EnumToggleButtonStrip<E>: a strip of cells, one per value of
// E, of which at most one is pressed; pressing one reports its index and then
// its value. A strip is built with nothing pressed and reports nothing until
// the selection changes.

#include <optional>
#include <type_traits>
#include <vector>

#include "zarn/base/Format.h"
#include "zarn/base/GuardedObject.h"
#include "zarn/base/Signal.h"
#include "zarn/gui/wx/values/EnumComboNames.h"
#include "zarn/gui/wx/values/ItemSelectorStrip.h"
#include "zarn/value/EnumNameMap.h"

namespace zarn::gui::wx {

template <typename E>
    requires std::is_enum_v<E>
class EnumToggleButtonStrip : public ItemSelectorStrip {
public:
    // One cell per value, in list order, named from the table (empty text for
    // a value without a name).
    EnumToggleButtonStrip(wxWindow* parent, const EnumNameMap<E>& names, const std::vector<E>& values)
        : ItemSelectorStrip(parent)
    {
        for (const E value : values)
            addValue(names.textOf(value), value);
        makeExclusive();
    }

    // Every value of E's table, sorted by name without regard to case.
    template <typename T = E>
        requires HasEnumComboNames<T>
    explicit EnumToggleButtonStrip(wxWindow* parent) : ItemSelectorStrip(parent)
    {
        for (const auto& [name, value] : EnumComboNames<E>::get().byName())
            addValue(name, value);
        makeExclusive();
    }

    template <typename T = E>
        requires HasEnumComboNames<T>
    EnumToggleButtonStrip(wxWindow* parent, const std::vector<E>& values)
        : EnumToggleButtonStrip(parent, EnumComboNames<E>::get(), values)
    {
    }

    // Presses the cells of value and releases the others.
    void setValue(E value) { selectValues({toVariant(value)}); }

    // The value of the pressed cell; none while no cell is pressed.
    std::optional<E> value() const
    {
        const Item* item = itemAt(selection());
        if (item == nullptr)
            return std::nullopt;
        return fromVariant(item->value);
    }

    // The index of the pressed cell, or -1.
    Signal<int> indexChanged;
    Signal<E> valueChanged;

protected:
    void onSelectionChanged() override
    {
        GuardedPtr<EnumToggleButtonStrip> self(this);
        ItemSelectorStrip::onSelectionChanged();
        if (!self)
            return;
        const int index = selection();
        indexChanged.emit(index);
        // A slot may have destroyed the strip.
        if (!self || index == -1)
            return;
        const Item* item = itemAt(index);
        valueChanged.emit(item != nullptr ? fromVariant(item->value) : static_cast<E>(0));
    }

private:
    using Underlying = std::underlying_type_t<E>;

    static Variant toVariant(E value)
    {
        if constexpr (sizeof(Underlying) <= sizeof(int) && std::is_signed_v<Underlying>)
            return Variant(static_cast<int>(value));
        else
            return Variant(static_cast<long long>(value));
    }
    static E fromVariant(const Variant& value) { return static_cast<E>(static_cast<Underlying>(value.toInt64())); }

    void addValue(const String& name, E value)
    {
        addItem(Item(name.empty() ? String() : translate(name).str(), String(), toVariant(value)));
    }

    void makeExclusive()
    {
        setSingleSelection(true);
        selectValues({});
    }
};

} // namespace zarn::gui::wx
