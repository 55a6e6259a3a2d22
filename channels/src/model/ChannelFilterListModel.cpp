/*
 * Describes the single column of a filter list: its text and tooltip come from the shared
 * TypeModel, and its cell editor comes from a hook set through setPickerEditor. While that hook is
 * empty, no editor is made.
 */
#include <channels/model/ChannelFilterListModel.h>

#include "zarn/base/Format.h"

#include <utility>

namespace ChannelFilter {

namespace {

PickerEditor& pickerEditor()
{
    static PickerEditor editor;
    return editor;
}

// A null entry is described through empty Params, which match no type and so read "Unknown".
zarn::String describeEntry(const zarn::RCPtr<Item>& entry)
{
    return TypeModel::instance().describe(entry ? entry->params() : Params());
}

} // namespace

void setPickerEditor(PickerEditor editor)
{
    pickerEditor() = std::move(editor);
}

ListModelTraits::ListModelTraits()
{
    columns.push_back(filterColumn());
}

ListModelTraits::Column ListModelTraits::filterColumn()
{
    Column column(zarn::translate(u"Filter / Modifier").str());
    column.textFn = [](const zarn::RCPtr<Item>& entry) { return describeEntry(entry); };
    column.toolTipFn = [](const zarn::RCPtr<Item>& entry) {
        return TypeModel::instance().helpText(entry ? entry->params() : Params());
    };
    // Captures this and hands out the address of editorSlots, so the traits object must outlive
    // both the column and its open editors.
    column.editorFn = [this](zarn::RCPtr<Item>& entry, const zarn::FieldTraitsEditorParams& params) -> wxWindow* {
        const PickerEditor& make = pickerEditor();
        if (!make)
            return nullptr;
        PickerRequest request;
        request.parent = params.parent;
        request.entry = entry;
        request.text = describeEntry(entry);
        // The counted entry stays alive as long as the editor keeps this.
        request.describe = [held = entry] { return describeEntry(held); };
        request.refresh = &editorSlots;
        return make(request);
    };
    return column;
}

} // namespace ChannelFilter
