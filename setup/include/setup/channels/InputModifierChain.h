#pragma once
// The modifiers between a reader (a channel's input, a gauge's channel, a
// colour map) and the channel it reads: filters, a scaling step and a colour
// gradient, each an automatic output channel that reads the next element
// through its reference 1. A small value made on demand; the chain itself
// lives in the store, so undo of the surrounding step restores it. Edits
// write through the document's undoable operations; callers open the step.

#include "zarn/base/GuardedObject.h"
#include "zarn/base/RCPtr.h"
#include "zarn/base/String.h"

#include <cstdint>
#include <functional>
#include <vector>

class SetupChannel;
class SetupItem;
class SetupModel;

// Modifier types (VID_HX_MOD_TYPE), compared as signed 8-bit numbers: from the
// reader towards the source they never increase.
namespace ModifierType {
inline constexpr uint8_t ColourGradient = 2;
inline constexpr uint8_t Filter = 1;
inline constexpr uint8_t Scaling = 156;
} // namespace ModifierType

// The modifier type an add-channel kind makes.
uint8_t modifierTypeOfKind(int kind) noexcept;

class InputModifierChain {
public:
    InputModifierChain(zarn::RCPtr<SetupItem> owner, uint16_t inputId);

    // zarn::InternalException "InputModifierChain::setup(): Invalid item".
    SetupModel& setup() const;
    const zarn::RCPtr<SetupItem>& owner() const noexcept { return owner_; }
    uint16_t inputId() const noexcept { return inputId_; }

    // --- queries: a missing owner, head or source gives null or empty ---
    zarn::RCPtr<SetupItem> head() const;
    // From the head towards the source.
    std::vector<zarn::RCPtr<SetupItem>> modifiers() const;
    std::vector<zarn::RCPtr<SetupItem>> modifiersFromSource() const;
    std::vector<zarn::RCPtr<SetupItem>> filters() const;
    std::vector<zarn::RCPtr<SetupItem>> filtersFromSource() const;
    // The first element that is not a modifier; null when the chain ends
    // first or loops.
    zarn::RCPtr<SetupItem> sourceItem() const;
    zarn::GuardedPtr<SetupChannel> sourceChannel() const;
    // The modifier nearest the source.
    zarn::RCPtr<SetupItem> lastModifier() const;
    // The first modifier, from the head, whose channel fails the test; one
    // without a live channel fails it. Null when none fails.
    zarn::RCPtr<SetupItem> firstModifierFailing(const std::function<bool(const SetupChannel&)>& test) const;
    bool everyModifierPasses(const std::function<bool(const SetupChannel&)>& test) const
    {
        return !firstModifierFailing(test);
    }
    bool hasNoSource() const { return !sourceItem(); }
    bool hasNoModifiers() const;
    zarn::RCPtr<SetupItem> scalingModifier() const;
    zarn::RCPtr<SetupItem> colourGradientModifier() const;
    zarn::RCPtr<SetupItem> firstFilter() const;
    // Empty without filters, "Multiple Filters" with several, else the one
    // filter's type name (summary) or its full description (details).
    zarn::String filterSummary() const;
    zarn::String filterDetails() const;
    // Names one filter modifier, by its type or in full. The channel layer
    // installs its filter-type registry's; without one a filter is named by
    // its sensor kind.
    using FilterNamer = std::function<zarn::String(const zarn::RCPtr<SetupItem>& filter, bool details)>;
    static void setFilterNamer(FilterNamer namer);
    // Where a new modifier of the type goes: the element it will read.
    zarn::RCPtr<SetupItem> insertionPoint(uint8_t type) const;
    // The name a new modifier of this reader gets.
    zarn::String newModifierName() const;

    // --- edits ---
    void setHead(const zarn::RCPtr<SetupItem>& item);
    void setSource(const zarn::RCPtr<SetupItem>& item);
    void setSourceChannel(const zarn::GuardedPtr<SetupChannel>& channel);
    // zarn::InternalException "InputModifierChain::addNewChannel: invalid item".
    zarn::RCPtr<SetupItem> addNewChannel(int kind, const zarn::RCPtr<SetupItem>& position);
    zarn::RCPtr<SetupItem> addModifier(int kind);
    void insertExistingModifier(SetupChannel& channel);
    // The channel becomes the modifier nearest the source, after those the
    // chain holds, whatever its type: a chain read back keeps its order.
    void append(SetupChannel& channel);
    zarn::RCPtr<SetupItem> ensureScalingModifier();
    // The colour-gradient modifier, made when there is none; the gradient
    // record itself is written into it by the gauge layer.
    zarn::RCPtr<SetupItem> setColourGradient();
    void removeScalingModifier();
    void removeColourGradient();
    void removeModifier(zarn::RCPtr<SetupItem> item);
    bool removeModifierItem(const zarn::RCPtr<SetupItem>& item);
    void removeModifiers();
    // Indices into modifiersFromSource; only neighbours swap.
    void swapItems(size_t a, size_t b);
    // Gives this reader its own copy of every shared modifier; true when any
    // copy was made.
    bool unshare();
    void copyFiltersFrom(const InputModifierChain& other);
    bool sameFilters(const InputModifierChain& other) const;

    // Whether the item is a modifier of some chain.
    static bool isModifierItem(const SetupItem& item);
    // Read by two counted readers; a monitor gauge on page 0 or a cross
    // reference does not count.
    static bool isSharedModifier(const SetupItem& item);

private:
    zarn::RCPtr<SetupItem> ownerSideNeighbour(const SetupItem* item) const;
    void link(const zarn::RCPtr<SetupItem>& item, const zarn::RCPtr<SetupItem>& position);

    zarn::RCPtr<SetupItem> owner_;
    uint16_t inputId_;
};

// Unshares every chain the item and its group children read through an
// output; true when anything changed. The gauge code calls it.
bool unshareOutputChains(const zarn::RCPtr<SetupItem>& item);
