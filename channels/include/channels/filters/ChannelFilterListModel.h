#pragma once
// The filters of one input modifier chain, source side first, with the
// chain's own item as the last row when it is an output channel's: one
// "Filter / Modifier" column whose cells describe each entry and whose editor
// picks the entry's filter. Add, remove and reorder are undo steps; the rows
// follow the document after every update.

#include <channels/filters/ChannelFilterTypeModel.h>

#include <setup/document/Setup.h>

#include "zarn/base/RCPtr.h"
#include "zarn/base/Signal.h"
#include "zarn/model/ModelIndex.h"
#include "zarn/model/ModelSelection.h"
#include "zarn/model/ModelTraits.h"
#include "zarn/model/VectorModel.h"

#include <cstdint>
#include <functional>
#include <vector>

class wxWindow;

namespace ChannelFilter {

// The input of an item (a channel's, or a gauge's) whose chain is shown.
struct Chain {
    zarn::RCPtr<SetupItem> item;
    uint16_t input = 1;
    friend bool operator==(const Chain&, const Chain&) = default;
};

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

    // Emitted at the start of every rebuild: editors open on the list's
    // entries set their text again.
    zarn::Signal<> editorSlots;
    void notifyEditors() { editorSlots.emit(); }

    Column filterColumn();
};

class ListModel : public zarn::VectorModel<zarn::RCPtr<Item>, ListModelTraits>, public SetupUpdateListener {
public:
    explicit ListModel(Chain chain);
    ~ListModel() override;
    ListModel(const ListModel&) = delete;
    ListModel& operator=(const ListModel&) = delete;

    const Chain& chain() const noexcept { return chain_; }
    void setChain(Chain chain);
    void rebuild();

    // One step "Add Filter": a hidden filter channel of the kind where the
    // chain places filters, its parameters at their defaults. The index of
    // its row; invalid when it is not among the rows.
    zarn::ModelIndex addFilter(uint16_t tid);
    // One step "Remove Filter". A selection that holds an entry the chain
    // cannot remove (its own item) is refused with zarn::Exception "Can't
    // remove the last item in a channel filter chain" before anything is removed.
    void removeFilters(const zarn::ModelSelection& selection);
    // One step "Change Filter Order": the selected filter and its neighbour in
    // the direction swap places in the chain. Refusals: several rows
    // (zarn::InternalException "Multiple selection not supported"), the last
    // row, or down from the one before it (zarn::Exception "Can't move the
    // last item in a channel filter chain"). Always false.
    bool moveRows(const zarn::ModelSelection& selection, int direction) override;
    // Whether a move of the one selected row in the direction would be taken.
    bool canMove(const zarn::ModelSelection& selection, int direction) const;

    void updateBegun() override {}
    // Once per change of the document: one edit can end several updates.
    void updateEnded() override;

private:
    std::vector<zarn::RCPtr<SetupItem>> selectedItems(const zarn::ModelSelection& selection) const;

    Setup* setup_ = nullptr;
    Chain chain_;
    std::vector<zarn::RCPtr<SetupItem>> pending_;
    // The document's change count the rows were built at.
    uint64_t builtAt_ = 0;
    bool built_ = false;
};

// "Multiple Filters" for two or more filters, the one filter's description,
// or the empty text; the help text the same way.
zarn::String chainSummary(const Chain& chain);
zarn::String chainHelpText(const Chain& chain);

} // namespace ChannelFilter
