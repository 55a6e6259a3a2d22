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
#include "zarn/gui/wx/values/EnumComboNames.h"
#include "zarn/value/EnumNameMap.h"

namespace zarn::gui::wx {

// The value an entry stands for, widened to 64 bits.
class DataBoundComboBoxItem : public wxClientData {
public:
    explicit DataBoundComboBoxItem(int64_t value) noexcept : value(value) {}
    int64_t value;
};

template <typename E, typename ComboType = ComboBox>
    requires(std::is_enum_v<E> || std::is_integral_v<E> || std::is_pointer_v<E>)
class DataBoundComboBoxBase : public ComboType {
public:
    explicit DataBoundComboBoxBase(wxWindow* parent, long style = 0) : ComboType(parent, style) {}

    void append(const String& text, const E& value)
    {
        this->appendItem(text, new DataBoundComboBoxItem(toBits(value)));
    }

    // The table's names in their alphabetical order, each shown translated.
    template <typename T = E>
        requires std::is_enum_v<T>
    void appendNames(const EnumNameMap<T>& names)
    {
        for (const auto& [name, entryValue] : names.byName())
            append(translate(name).str(), entryValue);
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

    // The value of entry index; E{} (a null pointer) for no entry.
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
        else if constexpr (std::is_pointer_v<E>)
            return static_cast<int64_t>(reinterpret_cast<intptr_t>(value));
        else
            return static_cast<int64_t>(value);
    }
    static E fromBits(int64_t bits) noexcept
    {
        if constexpr (std::is_enum_v<E>)
            return static_cast<E>(static_cast<std::underlying_type_t<E>>(bits));
        else if constexpr (std::is_pointer_v<E>)
            return reinterpret_cast<E>(static_cast<intptr_t>(bits));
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
        this->appendNames(names);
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

// The same over the toolkit's own combo box.
template <typename E>
class DataBoundComboBoxNative : public DataBoundComboBoxBase<E, ComboBoxNative> {
public:
    // Empty: the owner appends the entries.
    explicit DataBoundComboBoxNative(wxWindow* parent, long style = 0)
        : DataBoundComboBoxBase<E, ComboBoxNative>(parent, style)
    {
    }

    // Filled from the table in the alphabetical order of its names, as the
    // own-drawn combo is.
    template <typename T = E>
        requires std::is_enum_v<T>
    DataBoundComboBoxNative(wxWindow* parent, const EnumNameMap<T>& names, const E& value, long style = 0)
        : DataBoundComboBoxBase<E, ComboBoxNative>(parent, style)
    {
        this->appendNames(names);
        this->setValue(value);
    }

    template <typename T = E>
        requires HasEnumComboNames<T>
    DataBoundComboBoxNative(wxWindow* parent, const E& value, long style = 0)
        : DataBoundComboBoxNative(parent, EnumComboNames<E>::get(), value, style)
    {
    }
};

} // namespace zarn::gui::wx
