/*
 * Builds the in-place editors for string and unsigned 32-bit properties and connects their
 * signals. A finished value goes into the property first, then to the model; after that the host
 * closes the editor and the model announces the selection. The handlers run long after the create
 * call has returned, so they hold copies of property and params.
 */
#include "zarn/gui/wx/properties/FieldDelegates.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>

#include "zarn/model/Model.h"
#include "zarn/model/ModelEditorFactory.h"
#include "zarn/model/ModelEditorHost.h"
#include "zarn/model/ModelSelection.h"

namespace zarn {

namespace {

constexpr int kFieldDelegatesCentred = 1;

long fieldDelegatesStyle(long style, const FieldTraitsEditorParams& params)
{
    return params.editorKind == kFieldDelegatesCentred ? (style | wxTE_CENTRE) : style;
}

Model* fieldDelegatesModel(const FieldTraitsEditorParams& params)
{
    // Null when the factory is null or not a Model; the edit then still ends, but no model is
    // told.
    return dynamic_cast<Model*>(params.factory);
}

void fieldDelegatesEndEdit(const FieldTraitsEditorParams& params)
{
    // Cancel, because the value has already been stored by this point and the host has nothing
    // left to write.
    if (params.host != nullptr)
        params.host->closeEditor(CloseEditorAction::Cancel);
}

// The row has the value already; the model hears of it, the edit ends and the
// views are pointed at the edited cell.
void fieldDelegatesCommitted(const FieldTraitsEditorParams& params, const Variant& value)
{
    Model* model = fieldDelegatesModel(params);
    // Setting the value or closing the editor may end the model, so the pointer is asked again
    // before the selection is announced.
    const GuardedPtr<Model> alive(model);
    if (model != nullptr)
        model->setValue(params.index, kEditRole, value);
    fieldDelegatesEndEdit(params);
    if (Model* still = alive.get())
        still->notifySelection(ModelSelection(params.index));
}

} // namespace

gui::wx::TextEdit* FieldDelegates::createStringEditor(const RefCountedGuardedPtr<StringProperty>& property,
                                                      const FieldTraitsEditorParams& params, long style)
{
    auto* edit = new gui::wx::TextEdit(params.parent, property->getValue(), fieldDelegatesStyle(style, params));
    edit->editingFinished.connect(edit, [property, params](const String& value) {
        property->setValue(value);
        fieldDelegatesCommitted(params, Variant(value));
    });
    edit->enterPressed.connect(edit, [params](const String&) { fieldDelegatesEndEdit(params); });
    edit->SelectAll();
    return edit;
}

gui::wx::UIntEdit* FieldDelegates::createUInt32Editor(const RefCountedGuardedPtr<UInt32Property>& property,
                                                      const FieldTraitsEditorParams& params, int base, long style)
{
    // A new row's property is not read; the 0 only fills the constructor, and the field is blanked
    // further down.
    const unsigned int current = params.newRow ? 0u : property->getValue();
    auto* edit = new gui::wx::UIntEdit(params.parent, current, std::numeric_limits<std::uint32_t>::max(), 0, base,
                                       fieldDelegatesStyle(style, params));
    // The edit reports every Enter; only a value other than the last one
    // committed is a change.
    auto last = std::make_shared<std::optional<unsigned int>>();
    // Editing 7, Enter on 7 does nothing, 8 is committed, and Enter on 8 again is ignored. For a
    // new row the optional stays empty and equals no number, so even a typed 0 is committed.
    if (!params.newRow)
        *last = current;
    edit->valueChanged.connect(edit, [property, params, last](std::uint64_t value) {
        // Loses nothing, as the edit was given the 32-bit maximum, 4294967295, as its limit.
        const auto narrowed = static_cast<unsigned int>(value);
        if (*last == narrowed)
            return;
        *last = narrowed;
        property->setValue(narrowed);
        fieldDelegatesCommitted(params, Variant(narrowed));
    });
    // Closes the editor on an unchanged value too, where the handler above returns early.
    edit->enterPressed.connect(edit, [params](const String&) { fieldDelegatesEndEdit(params); });
    if (params.newRow)
        edit->ChangeValue(wxString());
    else
        edit->SelectAll();
    return edit;
}

} // namespace zarn
