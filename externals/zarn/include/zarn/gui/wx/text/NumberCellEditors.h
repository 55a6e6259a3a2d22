#pragma once
// Column editor factories of the trait-driven models: a cell's typed value
// (role 13) in an unsigned-integer or floating-point edit, written back
// through the model when the edit commits (Enter, Tab, focus loss or the
// grid closing the editor). Escape leaves the model alone.

#include <cstdint>
#include <functional>

#include "zarn/model/Model.h"
#include "zarn/model/ModelEditorFactory.h"
#include "zarn/model/ModelTraits.h"
#include "zarn/gui/wx/text/DoubleEdit.h"
#include "zarn/gui/wx/text/IntEdit.h"

namespace zarn::gui::wx {

// A cell value as a number: booleans 0 or 1, integers and floating values as
// they are, texts read as decimal numbers; anything else, and a text that is
// no number, 0.
double cellEditorDouble(const Variant& value) noexcept;
// The same as an unsigned number: negative values and NaN give 0, values
// beyond 64 bits the largest.
uint64_t cellEditorUnsigned(const Variant& value) noexcept;

// The style of a cell's number edit: themed border, centred text for editor
// kind 1 and right-aligned for kind 2.
long cellEditorStyle(int editorKind) noexcept;

namespace detail {

// The model that made the editor, with the cell's current typed value.
inline Model* cellEditorModel(const FieldTraitsEditorParams& params)
{
    return dynamic_cast<Model*>(params.factory);
}

inline Variant cellEditorValue(const FieldTraitsEditorParams& params)
{
    if (Model* model = cellEditorModel(params); model != nullptr && params.index.isValid())
        return model->value(params.index, kEditRole);
    return params.currentValue;
}

} // namespace detail

template <typename T>
std::function<wxWindow*(T&, const FieldTraitsEditorParams&)> bindUIntEditor()
{
    return [](T&, const FieldTraitsEditorParams& params) -> wxWindow* {
        auto* edit = new UIntEdit(params.parent, cellEditorUnsigned(detail::cellEditorValue(params)), 10,
                                  cellEditorStyle(params.editorKind));
        if (Model* model = detail::cellEditorModel(params)) {
            const ModelIndex index = params.index;
            edit->valueChanged.connect(model, [model, index](uint64_t value) {
                model->setValue(index, kEditRole, Variant(static_cast<unsigned long long>(value)));
            });
        }
        return edit;
    };
}

template <typename T>
std::function<wxWindow*(T&, const FieldTraitsEditorParams&)> bindDoubleEditor()
{
    return [](T&, const FieldTraitsEditorParams& params) -> wxWindow* {
        auto* edit = new DoubleEdit(params.parent, cellEditorDouble(detail::cellEditorValue(params)),
                                    cellEditorStyle(params.editorKind));
        if (Model* model = detail::cellEditorModel(params)) {
            const ModelIndex index = params.index;
            edit->valueChanged.connect(model, [model, index](double value) {
                model->setValue(index, kEditRole, Variant(value));
            });
        }
        return edit;
    };
}

} // namespace zarn::gui::wx
