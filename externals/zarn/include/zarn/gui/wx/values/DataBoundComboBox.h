#pragma once
// zarn::gui::wx::DataBoundComboBox<E> (and DataBoundComboBoxNative<E>): a drop-down list whose entries each
// stand for one value of E, so that an editor reads and writes values, never
// texts. A new selection, by the user or the program, reports its value once;
// selecting the entry already selected, or clearing the selection, reports
// nothing.

#include <cstdint>
#include <optional>
#include <type_traits>

#include <wx/clntdata.h>

#include "zarn/base/Format.h"
#include "zarn/base/GuardedObject.h"
#include "zarn/base/Signal.h"
#include "zarn/domain/EnumNameTables.h"
#include "zarn/gui/wx/combo/ComboBox.h"
#include "zarn/gui/wx/combo/ComboBoxNative.h"
#include "zarn/value/EnumNameMap.h"

namespace zarn::gui::wx {

// The value an entry stands for, widened to 64 bits.
class DataBoundComboBoxItem : public wxClientData {
public:
    explicit DataBoundComboBoxItem(int64_t value) noexcept : value(value) {}
    int64_t value;
};

// The name table a combo over E fills itself from; specialised for each
// enumeration that has one.
template <typename E>
struct EnumComboNames;

#define ZARN_ENUM_COMBO_NAMES(E, table)                                                                                \
    template <>                                                                                                        \
    struct EnumComboNames<E> {                                                                                         \
        static const EnumNameMap<E>& get() { return table(); }                                                        \
    }
ZARN_ENUM_COMBO_NAMES(ShapeGaugeShape, shapeGaugeShapeName);
ZARN_ENUM_COMBO_NAMES(GaugeJustify, justifyName);
ZARN_ENUM_COMBO_NAMES(GaugeDirection, gaugeDirectionName);
ZARN_ENUM_COMBO_NAMES(ShapeGaugeThickness, shapeGaugeThicknessName);
ZARN_ENUM_COMBO_NAMES(CrossHairType, crossHairTypeName);
ZARN_ENUM_COMBO_NAMES(EID_cid_enum, comparatorNames);
ZARN_ENUM_COMBO_NAMES(FilterResetTrigger, triggerEdgeNames);
#undef ZARN_ENUM_COMBO_NAMES

template <typename E, typename ComboType = ComboBox>
    requires(std::is_enum_v<E> || std::is_integral_v<E>)
class DataBoundComboBoxBase : public ComboType {
public:
    explicit DataBoundComboBoxBase(wxWindow* parent, long style = 0) : ComboType(parent, style) {}

    void append(const String& text, const E& value)
    {
        this->appendItem(text, new DataBoundComboBoxItem(toBits(value)));
    }

    // Selects the first entry bound to value; false, keeping the selection,
    // when none is. The entry already selected is left alone.
    bool setValue(const E& value)
    {
        const int current = this->selection();
        if (current >= 0 && valueAt(current) == value)
            return true;
        for (int i = 0, n = this->count(); i < n; ++i) {
            if (valueAt(i) == value) {
                this->setSelection(i);
                return true;
            }
        }
        return false;
    }

    // The value of the selected entry; none while nothing is selected.
    std::optional<E> value() const
    {
        const int current = this->selection();
        if (current < 0)
            return std::nullopt;
        return valueAt(current);
    }

    E valueAt(int index) const
    {
        auto* item = static_cast<DataBoundComboBoxItem*>(this->clientObject(index));
        return item != nullptr ? fromBits(item->value) : E{};
    }

    Signal<const E&> valueChanged;

protected:
    void onSelectionChanged(int index) override
    {
        GuardedPtr<DataBoundComboBoxBase> self(this);
        ComboType::onSelectionChanged(index);
        // A slot of the combo's own signals may have destroyed it.
        if (index < 0 || !self.isValid() || index >= this->count())
            return;
        const E value = valueAt(index);
        valueChanged.emit(value);
    }

private:
    static int64_t toBits(const E& value) noexcept
    {
        if constexpr (std::is_enum_v<E>)
            return static_cast<int64_t>(static_cast<std::underlying_type_t<E>>(value));
        else
            return static_cast<int64_t>(value);
    }
    static E fromBits(int64_t bits) noexcept
    {
        if constexpr (std::is_enum_v<E>)
            return static_cast<E>(static_cast<std::underlying_type_t<E>>(bits));
        else
            return static_cast<E>(bits);
    }
};

template <typename E>
class DataBoundComboBox : public DataBoundComboBoxBase<E, ComboBox> {
public:
    // Empty: the owner appends the entries in the order it wants them.
    explicit DataBoundComboBox(wxWindow* parent, long style = 0) : DataBoundComboBoxBase<E, ComboBox>(parent, style) {}

    // Filled from the table in the alphabetical order of its names, each shown
    // translated, and value selected (no report: nothing listens yet).
    template <typename T = E>
        requires std::is_enum_v<T>
    DataBoundComboBox(wxWindow* parent, const EnumNameMap<T>& names, const E& value, long style = 0)
        : DataBoundComboBoxBase<E, ComboBox>(parent, style)
    {
        for (const auto& [name, entryValue] : names.byName())
            this->append(translate(name).str(), entryValue);
        this->setValue(value);
    }

    // The same from E's own name table.
    template <typename T = E>
        requires requires { EnumComboNames<T>::get(); }
    DataBoundComboBox(wxWindow* parent, const E& value, long style = 0)
        : DataBoundComboBox(parent, EnumComboNames<E>::get(), value, style)
    {
    }
};

// The same over the toolkit's own combo box; its owner appends the entries.
template <typename E>
class DataBoundComboBoxNative : public DataBoundComboBoxBase<E, ComboBoxNative> {
public:
    explicit DataBoundComboBoxNative(wxWindow* parent, long style = 0)
        : DataBoundComboBoxBase<E, ComboBoxNative>(parent, style)
    {
    }
};

} // namespace zarn::gui::wx
