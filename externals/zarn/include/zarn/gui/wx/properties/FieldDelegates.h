#pragma once
// zarn::FieldDelegates: ready-made cell editors for grid columns of text and
// unsigned 32-bit fields. A factory binds the row's getter and setter into a
// property, makes the edit and wires its commit back to the row, the model
// and the grid.

#include <functional>

#include "zarn/base/String.h"
#include "zarn/gui/wx/text/IntEdit.h"
#include "zarn/gui/wx/text/TextEdit.h"
#include "zarn/model/ModelTraits.h"
#include "zarn/property/TProperty.h"

namespace zarn {

class FieldDelegates {
public:
    using StringProperty = TProperty<String>;
    using UInt32Property = TProperty<unsigned int>;

    template <typename T>
    using EditorFactory = std::function<wxWindow*(T&, const FieldTraitsEditorParams&)>;

    template <typename T>
    static EditorFactory<T> stringEditorFactory(std::function<String(const T&)> getter,
                                                std::function<void(T&, const String&)> setter, long style = 0)
    {
        return [getter = std::move(getter), setter = std::move(setter), style](
                   T& row, const FieldTraitsEditorParams& params) -> wxWindow* {
            RefCountedGuardedPtr<StringProperty> property(new StringProperty(
                makePropertyDescription(String(), String(), String()), [&row, getter] { return getter(row); },
                [&row, setter](const String& value) { setter(row, value); }));
            return createStringEditor(property, params, style);
        };
    }

    // base: 10 or 16, the base the edit shows and reads the number in.
    template <typename T>
    static EditorFactory<T> uint32EditorFactory(std::function<unsigned int(const T&)> getter,
                                                std::function<void(T&, unsigned int)> setter, int base = 10,
                                                long style = 0)
    {
        return [getter = std::move(getter), setter = std::move(setter), base, style](
                   T& row, const FieldTraitsEditorParams& params) -> wxWindow* {
            RefCountedGuardedPtr<UInt32Property> property(new UInt32Property(
                makePropertyDescription(String(), String(), String()), [&row, getter] { return getter(row); },
                [&row, setter](const unsigned int& value) { setter(row, value); }));
            return createUInt32Editor(property, params, base, style);
        };
    }

    static gui::wx::TextEdit* createStringEditor(const RefCountedGuardedPtr<StringProperty>& property,
                                                 const FieldTraitsEditorParams& params, long style = 0);
    static gui::wx::UIntEdit* createUInt32Editor(const RefCountedGuardedPtr<UInt32Property>& property,
                                                 const FieldTraitsEditorParams& params, int base = 10,
                                                 long style = 0);
};

} // namespace zarn
