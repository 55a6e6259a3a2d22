#pragma once
// The list of a channel's filter chain: one "Filter / Modifier" column whose
// cells describe each entry and whose editor picks the entry's filter.

#include <channels/model/ChannelFilterTypeModel.h>

#include "zarn/base/RCPtr.h"
#include "zarn/base/Signal.h"
#include "zarn/model/ModelTraits.h"
#include "zarn/model/VectorModel.h"

#include <functional>

class wxWindow;

namespace ChannelFilter {

// The filter picker as the column's editor. The view side makes it with the
// entry's description as its text and keeps it current: from its own signal,
// and, guarded by the picker, from `refresh`, the traits' list of editor slots.
struct PickerRequest {
    wxWindow* parent = nullptr;
    zarn::RCPtr<Item> entry;
    zarn::String text;
    // The entry's current description.
    std::function<zarn::String()> describe;
    const zarn::Signal<>* refresh = nullptr;
};
using PickerEditor = std::function<wxWindow*(const PickerRequest&)>;
void setPickerEditor(PickerEditor editor);

class ListModelTraits : public zarn::ModelTraits<zarn::RCPtr<Item>> {
public:
    ListModelTraits();

    // Editors open on the list's entries set their text again when notified.
    zarn::Signal<> editorSlots;
    void notifyEditors() { editorSlots.emit(); }

    Column filterColumn();
};

class ListModel : public zarn::VectorModel<zarn::RCPtr<Item>, ListModelTraits> {};

} // namespace ChannelFilter
