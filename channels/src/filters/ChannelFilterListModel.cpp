#include <channels/filters/ChannelFilterListModel.h>

#include <setup/channels/InputModifierChain.h>
#include <setup/channels/SetupChannel.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>
#include <setup/document/SetupUndoScope.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"

#include <algorithm>
#include <utility>

namespace ChannelFilter {

namespace {

// The add-channel kind of a filter channel.
constexpr int kFilterChannelKind = 12;

PickerEditor& pickerEditor()
{
    static PickerEditor editor;
    return editor;
}

zarn::RCPtr<SetupItem> filterOf(const zarn::RCPtr<Item>& entry)
{
    return entry ? entry->filter() : zarn::RCPtr<SetupItem>();
}

bool chainValid(const Chain& chain)
{
    return chain.item && chain.item->isValid();
}

zarn::Exception removeRefused()
{
    return zarn::Exception(zarn::translate(u"Can't remove the last item in a channel filter chain").str());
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
    column.textFn = [](const zarn::RCPtr<Item>& entry) { return describeFilter(filterOf(entry)); };
    column.toolTipFn = [](const zarn::RCPtr<Item>& entry) { return filterHelpText(filterOf(entry)); };
    column.editorFn = [this](zarn::RCPtr<Item>& entry, const zarn::FieldTraitsEditorParams& params) -> wxWindow* {
        const PickerEditor& make = pickerEditor();
        if (!make)
            return nullptr;
        PickerRequest request;
        request.parent = params.parent;
        request.entry = entry;
        request.text = describeFilter(filterOf(entry));
        // The counted entry stays alive as long as the editor keeps this.
        request.describe = [held = entry] { return describeFilter(filterOf(held)); };
        request.refresh = &editorSlots;
        return make(request);
    };
    return column;
}

ListModel::ListModel(Chain chain) : chain_(std::move(chain))
{
    if (chainValid(chain_))
        setup_ = chain_.item->setup();
    if (setup_)
        setup_->addUpdateListener(this);
    rebuild();
}

ListModel::~ListModel()
{
    if (setup_)
        setup_->removeUpdateListener(this);
}

void ListModel::setChain(Chain chain)
{
    // A chain of another document: the list follows that one's updates.
    Setup* next = chainValid(chain) ? chain.item->setup() : nullptr;
    if (next != setup_) {
        if (setup_)
            setup_->removeUpdateListener(this);
        setup_ = next;
        if (setup_)
            setup_->addUpdateListener(this);
    }
    chain_ = std::move(chain);
    rebuild();
}

void ListModel::updateEnded()
{
    if (built_ && setup_ && setup_->changeCount() == builtAt_)
        return;
    rebuild();
}

void ListModel::rebuild()
{
    built_ = setup_ != nullptr;
    builtAt_ = setup_ ? setup_->changeCount() : 0;
    traits().notifyEditors();
    pending_.clear();
    if (!chainValid(chain_)) {
        clear();
        notifySelectionReset();
        return;
    }
    pending_ = InputModifierChain(chain_.item, chain_.input).filtersFromSource();
    if (chain_.item->tid() == TID_OUTPUT)
        pending_.push_back(chain_.item);

    auto& shown = rows();
    const bool same = pending_.size() == shown.size() &&
                      std::equal(pending_.begin(), pending_.end(), shown.begin(),
                                 [](const zarn::RCPtr<SetupItem>& a, const zarn::RCPtr<Item>& b) {
                                     return a == filterOf(b);
                                 });
    if (!same) {
        const int before = static_cast<int>(shown.size());
        shown.clear();
        for (const zarn::RCPtr<SetupItem>& item : pending_)
            shown.push_back(zarn::RCPtr<Item>(new Item(item)));
        const int after = static_cast<int>(shown.size());
        if (after > before)
            notifyRowsInserted(zarn::ModelIndex::invalid(), before, after - 1);
        else if (after < before)
            notifyRowsRemoved(zarn::ModelIndex::invalid(), after, before - 1);
    }
    notifySelectionReset();
}

zarn::ModelIndex ListModel::addFilter(uint16_t tid)
{
    if (!chainValid(chain_))
        return zarn::ModelIndex::invalid();
    zarn::RCPtr<SetupItem> made;
    {
        SetupUndoScope scope(chain_.item, zarn::translate(u"Add Filter").str());
        made = InputModifierChain(chain_.item, chain_.input).addModifier(kFilterChannelKind);
        if (made) {
            if (SetupChannel* live = made->channel()) {
                live->setSensorType(tid);
            } else {
                SetupChannel channel(made, 0);
                channel.setSensorType(tid);
            }
            // The new filter's parameters start at their defaults, in this step.
            TypeModel& types = TypeModel::instance();
            Params params = Params::of(made);
            types.updateForItem(params);
            if (const Type* type = types.typeAt(types.find(params)))
                type->write(params);
        }
    }
    rebuild();
    for (size_t row = 0; row < rows().size(); ++row)
        if (made && filterOf(rows()[row]) == made)
            return zarn::ModelIndex(static_cast<int>(row), 0);
    return zarn::ModelIndex::invalid();
}

std::vector<zarn::RCPtr<SetupItem>> ListModel::selectedItems(const zarn::ModelSelection& selection) const
{
    std::vector<zarn::RCPtr<SetupItem>> items;
    for (const zarn::ModelIndex& index : selection.indexes())
        if (index.row() >= 0 && static_cast<size_t>(index.row()) < rows().size())
            items.push_back(filterOf(rows()[static_cast<size_t>(index.row())]));
    return items;
}

void ListModel::removeFilters(const zarn::ModelSelection& selection)
{
    if (!chainValid(chain_))
        return;
    const std::vector<zarn::RCPtr<SetupItem>> items = selectedItems(selection);
    // Refused whole before anything goes: the chain removes only its own filters.
    const std::vector<zarn::RCPtr<SetupItem>> filters =
        InputModifierChain(chain_.item, chain_.input).filtersFromSource();
    for (const zarn::RCPtr<SetupItem>& item : items)
        if (!item || std::find(filters.begin(), filters.end(), item) == filters.end())
            throw removeRefused();
    if (items.empty())
        return;
    {
        SetupUndoScope scope(chain_.item, zarn::translate(u"Remove Filter").str());
        InputModifierChain chain(chain_.item, chain_.input);
        for (const zarn::RCPtr<SetupItem>& item : items)
            if (!chain.removeModifierItem(item))
                throw removeRefused();
    }
    rebuild();
}

bool ListModel::canMove(const zarn::ModelSelection& selection, int direction) const
{
    if (selection.size() != 1)
        return false;
    const int row = selection.first().row();
    const int count = static_cast<int>(rows().size());
    if (row < 0 || row >= count - 1 - (direction > 0 ? 1 : 0))
        return false;
    return direction > 0 || row > 0;
}

bool ListModel::moveRows(const zarn::ModelSelection& selection, int direction)
{
    if (!chainValid(chain_))
        return false;
    if (selection.size() > 1)
        throw zarn::InternalException(zarn::translate(u"Multiple selection not supported").str());
    if (selection.isEmpty())
        return false;
    int row = selection.first().row();
    const int count = static_cast<int>(rows().size());
    if (row < 0 || row >= count - 1 - (direction > 0 ? 1 : 0))
        throw zarn::Exception(zarn::translate(u"Can't move the last item in a channel filter chain").str());
    if (direction <= 0) {
        if (row == 0)
            return false;
        --row;
    }
    const zarn::RCPtr<SetupItem> first = filterOf(rows()[static_cast<size_t>(row)]);
    const zarn::RCPtr<SetupItem> second = filterOf(rows()[static_cast<size_t>(row) + 1]);
    InputModifierChain chain(chain_.item, chain_.input);
    const std::vector<zarn::RCPtr<SetupItem>> modifiers = chain.modifiersFromSource();
    const auto a = std::find(modifiers.begin(), modifiers.end(), first);
    const auto b = std::find(modifiers.begin(), modifiers.end(), second);
    // The output channel's own row is no modifier: it never moves.
    if (a == modifiers.end() || b == modifiers.end())
        throw zarn::Exception(zarn::translate(u"Can't move the last item in a channel filter chain").str());
    {
        SetupUndoScope scope(chain_.item, zarn::translate(u"Change Filter Order").str());
        chain.swapItems(static_cast<size_t>(a - modifiers.begin()), static_cast<size_t>(b - modifiers.begin()));
    }
    rebuild();
    return false;
}

zarn::String chainSummary(const Chain& chain)
{
    if (!chainValid(chain))
        return {};
    const std::vector<zarn::RCPtr<SetupItem>> filters = InputModifierChain(chain.item, chain.input).filters();
    if (filters.size() >= 2)
        return zarn::translate(u"Multiple Filters").str();
    return filters.empty() ? zarn::String() : describeFilter(filters.front());
}

zarn::String chainHelpText(const Chain& chain)
{
    if (!chainValid(chain))
        return {};
    const std::vector<zarn::RCPtr<SetupItem>> filters = InputModifierChain(chain.item, chain.input).filters();
    if (filters.size() >= 2)
        return zarn::translate(u"Multiple Filters").str();
    return filters.empty() ? zarn::String() : filterHelpText(filters.front());
}

} // namespace ChannelFilter
