#pragma once
// The property set of an editable object: every registered property in a
// flat list in registration order, and in a PropertyModel tree grouped by
// category (categories in order of first use).

#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/String.h"
#include "zarn/model/DequeModel.h"
#include "zarn/model/ModelTraits.h"
#include "zarn/property/ChoicePolicy.h"
#include "zarn/property/MemberProperty.h"
#include "zarn/property/PropInfo.h"
#include "zarn/property/Property.h"
#include "zarn/property/PropertyBase2.h"
#include "zarn/property/PropertyModel.h"
#include "zarn/property/PropertyUndoHost.h"
#include "zarn/property/UndoPropertyPolicy.h"

namespace zarn {

namespace detail {

// Not inline at every call site: a property class is built by one function.
template <typename T, typename Undo>
PropertyPtr makeAccessorProperty(const PropInfoPtr& description, const Undo& policy, FunctionAccessor<T> accessor)
{
    using Instance = Property2<PropertyBase2<IntToType<1>, T, Undo>, FunctionAccessor<T>>;
    return PropertyPtr(new Instance(description, policy, std::move(accessor)));
}

} // namespace detail

struct FlatProperty : std::enable_shared_from_this<FlatProperty> {
    FlatProperty(PropInfoPtr description, PropertyPtr property)
        : description(std::move(description)), property(std::move(property))
    {
    }

    PropInfoPtr description;
    PropertyPtr property;
};

struct FlatPropertyTraits : ModelTraits<std::shared_ptr<FlatProperty>> {};

using FlatPropertyList = DequeModel<std::shared_ptr<FlatProperty>, FlatPropertyTraits>;

class Properties : public GuardedObject {
public:
    explicit Properties(PropertyUndoHost* setup = nullptr);
    // Expires every registered property: one still held elsewhere answers
    // its description but refuses value access.
    ~Properties() override;

    // Files the property in the flat list and under its category in the tree.
    PropertyPtr addProperty(const PropertyPtr& property, const PropInfoPtr& description);
    // Files a property over a getter and a setter whose edits are undo steps
    // of the set's document; the policy takes the set's editor style. The
    // getter and setter are held as functions of the value type, so one
    // property class serves every call site of a value type and policy.
    template <typename Getter, typename Setter, typename Policy>
    PropertyPtr addAccessorProperty(Getter getter, Setter setter, Policy policy, const PropInfoPtr& description)
    {
        using T = std::decay_t<std::invoke_result_t<Getter&>>;
        policy.editorStyle = static_cast<long>(editorStyle_);
        PropertyPtr property =
            detail::makeAccessorProperty<T>(description, UndoPropertyPolicy<Policy>(policy, setup_),
                                            FunctionAccessor<T>{std::move(getter), std::move(setter)});
        return addProperty(property, description);
    }
    // Files a property over the owner's getter and setter member functions
    // (of its class or a base of it), through a guarded handle when the owner
    // is guarded: once it dies the property refuses get and set. Every edit
    // is one undo step of the set's document; the policy is taken whole.
    template <typename Policy, typename Owner, typename Getter, typename Setter>
        requires std::is_member_function_pointer_v<Getter> && std::is_member_function_pointer_v<Setter>
    PropertyPtr addAccessorProperty(Owner& owner, Getter getter, Setter setter, const Policy& policy,
                                    const PropInfoPtr& description)
    {
        PropertyPtr property =
            makeMemberProperty(description, owner, getter, setter, UndoPropertyPolicy<Policy>(policy, setup_));
        return addProperty(property, description);
    }
    // Files a property over the owner's getter and setter members (of the
    // owner's class or a base of it); every edit is one undo step of the
    // set's document. The policy is always archived and takes the set's
    // editor style.
    template <typename Policy, typename Owner, typename Getter, typename Setter>
    PropertyPtr addMemberProperty(Owner& owner, Getter getter, Setter setter, Policy policy,
                                  const PropInfoPtr& description)
    {
        policy.saveMode = 1;
        policy.editorStyle = static_cast<long>(editorStyle_);
        PropertyPtr property =
            makeMemberProperty(description, owner, getter, setter, UndoPropertyPolicy<Policy>(policy, setup_));
        return addProperty(property, description);
    }
    // One of a list of named values, over the owner's getter and setter
    // members; every edit is one undo step of the set's document. The names
    // are given as written (archives keep them) and shown translated; the
    // first choice is the default.
    template <typename Owner, typename Getter, typename Setter, typename T>
    PropertyPtr addChoiceProperty(Owner& owner, Getter getter, Setter setter, const PropInfoPtr& description,
                                  std::vector<Choice<T>> choices)
    {
        const T first = choices.empty() ? T{} : choices.front().value;
        ChoicePolicy<T> policy = ChoicePolicy<T>::translated(std::move(choices), first);
        policy.editorStyle = static_cast<long>(editorStyle_);
        return addAccessorProperty(owner, getter, setter, policy, description);
    }
    // A text shown and never written, in a borderless read-only editor.
    template <typename Policy = ReadOnlyStringPolicy, typename Owner, typename Getter>
    PropertyPtr addReadOnlyMemberProperty(Owner& owner, Getter getter, const PropInfoPtr& description,
                                          Policy policy = Policy())
    {
        policy.saveMode = 1;
        policy.editorStyle = kEditorBorderNone;
        PropertyPtr property =
            makeReadOnlyMemberProperty(description, owner, getter, UndoPropertyPolicy<Policy>(policy, setup_));
        return addProperty(property, description);
    }
    // Every property re-reads its value and tells its editors and listeners.
    void refresh();

    // A set that files nothing: it notes each property added and its
    // description, in order, to learn the shape a set would have without
    // building its tree and list. The noted properties expire with the set.
    void noteShapeOnly() noexcept { shapeOnly_ = true; }
    const std::vector<FlatProperty>& notedShape() const noexcept { return shape_; }

    PropertyModel& tree() noexcept { return tree_; }
    const PropertyModel& tree() const noexcept { return tree_; }
    FlatPropertyList& flatList() noexcept { return flat_; }
    const FlatPropertyList& flatList() const noexcept { return flat_; }
    uint32_t editorStyle() const noexcept { return editorStyle_; }
    PropertyUndoHost* setup() const noexcept { return setup_; }

private:
    PropertyModel tree_;
    FlatPropertyList flat_;
    uint32_t editorStyle_ = static_cast<uint32_t>(kEditorBorderTheme);
    PropertyUndoHost* setup_ = nullptr;
    bool shapeOnly_ = false;
    std::vector<FlatProperty> shape_;
};

} // namespace zarn
