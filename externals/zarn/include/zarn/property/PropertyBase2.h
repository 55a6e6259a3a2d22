#pragma once
// Typed properties. PropertyBase2<IntToType<N>, T, Policy> fixes the value
// type and mixes in the value policy (N is 1 for editable value types, 0 for
// read-only ones); Property2 adds the accessor that reads and writes the
// owner; MultiProperty stands for the same property of several objects.
//
// A policy offers `saveMode` (0 never, 1 always, 2 only when not default),
// `editorStyle`, `String text(const T&) const` and
// `bool parse(const String&, T&) const` (false: the text is ignored);
// optionally `isDefaultValue(const T&)` or `defaultValue()`, `toVariant`,
// `fromVariant` (returning T, or `bool fromVariant(const Variant&, T&)`),
// `archiveText` and `parseArchiveText` (what archives hold, when that is
// not the shown text), `openUndoScope(Property&)` (UndoPropertyPolicy),
// `bool serializeValue(ArchiveXmlDoc&, P&)` (an archive form of its own) and
// `createEditor(Model*, P*, wxWindow*, const T&, long)`.

#include <cmath>
#include <concepts>
#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "zarn/base/Exception.h"
#include "zarn/base/Signal.h"
#include "zarn/property/Property.h"
#include "zarn/property/PropertyDescription.h"
#include "zarn/property/PropertyEditorRegistry.h"
#include "zarn/property/PropertyError.h"
#include "zarn/property/PropertyPolicies.h"
#include "zarn/property/ShowExceptionMessage.h"
#include "zarn/property/UndoPropertyPolicy.h"

namespace zarn {

template <int N>
struct IntToType {
    static constexpr int value = N;
};

template <typename Base>
class MultiProperty;

namespace detail {

template <typename P, typename T>
concept HasDefaultValue = requires(const P& p) {
    { p.defaultValue() } -> std::convertible_to<T>;
};
template <typename P, typename T>
concept HasToVariant = requires(const P& p, const T& v) {
    { p.toVariant(v) } -> std::convertible_to<Variant>;
};
template <typename P, typename T>
concept HasFromVariant = requires(const P& p, const Variant& v) {
    { p.fromVariant(v) } -> std::convertible_to<T>;
};
template <typename P, typename T>
concept HasFromVariantInto = requires(const P& p, const Variant& v, T& out) {
    { p.fromVariant(v, out) } -> std::convertible_to<bool>;
};
template <typename P, typename T>
concept HasIsDefaultValue = requires(const P& p, const T& v) {
    { p.isDefaultValue(v) } -> std::convertible_to<bool>;
};
template <typename P, typename T>
concept HasArchiveText = requires(const P& p, const String& text, const T& v, T& out) {
    { p.archiveText(v) } -> std::convertible_to<String>;
    { p.parseArchiveText(text, out) } -> std::convertible_to<bool>;
};
template <typename P>
concept HasUndoStep = requires(const P& p, Property& property) { p.openUndoScope(property); };
template <typename P>
concept HasUndoCheck = requires(const P& p) { p.checkUndoScope(); };
// Policies whose data decide what a value means (the channel kind of an
// input) combine only with policies that agree.
template <typename P>
concept HasCombinesWith = requires(const P& p) {
    { p.combinesWith(p) } -> std::convertible_to<bool>;
};
// A policy with its own archive form; it answers false to leave the value
// to the default form.
template <typename P, typename Self>
concept HasSerializeValue = requires(const P& p, ArchiveXmlDoc& doc, Self& s) {
    { p.serializeValue(doc, s) } -> std::convertible_to<bool>;
};
template <typename P, typename Self, typename T>
concept HasEditor = requires(P& p, Model* m, Self* s, wxWindow* w, const T& v, long style) {
    { p.createEditor(m, s, w, v, style) } -> std::convertible_to<wxWindow*>;
};
template <typename P, typename Self>
concept HasEditorRebind = requires(P& p, Model* m, Self* s, Property* previous, wxWindow* w) {
    { p.rebindEditor(m, s, previous, w) } -> std::convertible_to<bool>;
};

// A NaN never equals anything, itself included.
template <typename T>
bool sameValue(const T& a, const T& b)
{
    return a == b;
}

} // namespace detail

// What a typed property keeps whatever its value type and policy: its
// description and its flags. Compiled once, not with every PropertyBase2.
class PropertyBase2Core : public Property {
public:
    explicit PropertyBase2Core(std::shared_ptr<const PropertyDescription> info);
    ~PropertyBase2Core() override;

    const std::shared_ptr<const PropertyDescription>& info() const noexcept { return info_; }

    const String& key() const override;
    const String& label() const override;
    const String& description() const override;
    bool isReadOnly() const override;
    void setReadOnly(bool readOnly) noexcept { readOnly_ = readOnly; }
    bool isExpired() const override;
    void expire() override;
    void refreshValue() override;

    // Cleared by every successful apply; set by whoever needs to know that an
    // edit is still on its way.
    bool pending() const noexcept { return pending_; }
    void setPending(bool pending) noexcept { pending_ = pending; }

protected:
    bool readOnlyFlag() const noexcept { return readOnly_; }
    void clearPending() noexcept { pending_ = false; }
    // Tells editors and listeners; a failure is reported, never thrown.
    void emitChangedReporting();
    // emitValue tells the value's watchers while the property is live, then
    // the listeners hear unless it died meanwhile.
    void emitValueThenNotify(void (*emitValue)(PropertyBase2Core&));
    // A setter's failure: reported, and then the editors shown what the owner
    // kept, unless the property died meanwhile (self is null then).
    void reportFailedWrite(const std::exception& error, const GuardedPtr<Property>& self);

    std::shared_ptr<const PropertyDescription> info_;

private:
    bool expired_ = false;
    bool pending_ = false;
    bool readOnly_ = false;
};

template <typename Mode, typename T, typename Policy>
class PropertyBase2 : public PropertyBase2Core, public Policy {
public:
    using ValueType = T;
    using PolicyType = Policy;
    static constexpr bool kEditableType = Mode::value == 1;

    PropertyBase2(std::shared_ptr<const PropertyDescription> info, const Policy& policy)
        : PropertyBase2Core(std::move(info)), Policy(policy)
    {
    }

    const Policy& policy() const noexcept { return *this; }
    Policy& policy() noexcept { return *this; }

    // An expired property shows no text.
    String valueText() const override { return isExpired() ? String() : policy().text(value()); }
    void setValueText(const String& text) override
    {
        if (isExpired())
            return;
        T parsed{};
        if (!policy().parse(text, parsed))
            return;
        assign(parsed);
    }
    Variant variant() const override
    {
        if (isExpired())
            return Variant();
        if constexpr (detail::HasToVariant<Policy, T>)
            return policy().toVariant(value());
        else if constexpr (std::is_constructible_v<Variant, const T&>)
            return Variant(value());
        else
            throw PropertyError(label(), PropertyError::ToVariant);
    }
    void setVariant(const Variant& v) override
    {
        if constexpr (detail::HasFromVariantInto<Policy, T>) {
            T converted{};
            if (!policy().fromVariant(v, converted))
                return;
            assign(converted);
        } else if constexpr (detail::HasFromVariant<Policy, T>) {
            assign(policy().fromVariant(v));
        } else {
            throw PropertyError(label(), PropertyError::FromVariant);
        }
    }
    wxWindow* createEditor(Model* model, wxWindow* parent) override
    {
        return buildEditor(model, parent, policy().editorStyle);
    }
    wxWindow* createEditor(const EditorContext& context) override
    {
        return buildEditor(context.model, context.parent, context.inGrid ? kEditorBorderNone : kEditorBorderTheme);
    }
    bool rebindEditor(const EditorContext& context, wxWindow* editor, Property* previous) override
    {
        if (isExpired() || editor == nullptr)
            return false;
        if constexpr (detail::HasEditor<Policy, PropertyBase2, T>) {
            if constexpr (detail::HasEditorRebind<Policy, PropertyBase2>)
                return policy().rebindEditor(context.model, this, previous, editor);
            else
                return false;
        } else {
            const PropertyEditorRebinder rebinder = findPropertyEditorRebinder(typeid(PropertyBase2));
            return rebinder != nullptr && rebinder(context.model, *this, previous, editor);
        }
    }
    bool isDefault() const override
    {
        if (isInherited())
            return true;
        if constexpr (detail::HasIsDefaultValue<Policy, T>) {
            if (isExpired())
                return true;
            return policy().isDefaultValue(value());
        } else if constexpr (detail::HasDefaultValue<Policy, T>) {
            if (isExpired())
                return true;
            return detail::sameValue<T>(value(), policy().defaultValue());
        } else {
            return false;
        }
    }
    bool isPersistent() const override
    {
        switch (policy().saveMode) {
        case 1:
            return true;
        case 2:
            return !isDefault();
        default:
            return false;
        }
    }
    bool isEditable() const override { return kEditableType && !readOnlyFlag(); }
    void emitChanged() override
    {
        emitValueThenNotify([](PropertyBase2Core& core) {
            auto& self = static_cast<PropertyBase2&>(core);
            self.valueChanged.emit(self.value());
        });
    }
    void serialize(ArchiveXmlDoc& doc) override;
    bool equals(const Property& other) const override
    {
        const auto* same = dynamic_cast<const PropertyBase2*>(&other);
        if (same == nullptr || isExpired() || same->isExpired())
            return false;
        return detail::sameValue<T>(value(), same->value());
    }
    PropertyPtr makeMulti(Property* const* properties, std::size_t count) override;

    virtual void setValue(const T& value) = 0;
    // Throws ObjectExpiredException once the property is expired.
    virtual T value() const = 0;

    // The apply step: sets the value when it differs (a NaN always does) and
    // then tells editors and listeners; false, and nobody told, when the
    // property is expired or read-only or there was nothing to change. An
    // undo policy wraps the change in one undo step. A setter's failure is
    // reported, never thrown: the editors are told the value the owner kept.
    bool assign(const T& newValue)
    {
        if (isExpired() || isReadOnly() || !differsFrom(newValue))
            return false;
        if constexpr (detail::HasUndoStep<Policy>) {
            const auto step = policy().openUndoScope(*this);
            return commitValue(newValue);
        } else {
            return commitValue(newValue);
        }
    }
    // Writes the value as it is, with no comparison and no undo step of its
    // own, and tells editors and listeners; a setter's failure is reported and
    // the editors shown what the owner kept. Nothing once the property is
    // expired or read-only, or after it died during the write.
    bool commitValue(const T& newValue)
    {
        if (isExpired() || isReadOnly())
            return false;
        const PropertyPtr keep = keepAlive();
        GuardedPtr<Property> self(this);
        try {
            const WriteScope writing(this);
            setValue(newValue);
        } catch (const std::exception& error) {
            reportFailedWrite(error, self);
            return false;
        }
        if (!self)
            return true;
        clearPending();
        emitChangedReporting();
        return true;
    }
    // The names the editor glue uses for the same step.
    bool changeValue(const T& newValue) { return assign(newValue); }
    bool applyValue(const T& newValue) { return assign(newValue); }
    T getValue() const { return value(); }

    Signal<T> valueChanged;

protected:
    // Whether setting the value would change anything.
    virtual bool differsFrom(const T& newValue) const { return !detail::sameValue<T>(value(), newValue); }

private:
    wxWindow* buildEditor(Model* model, wxWindow* parent, long style)
    {
        if (isExpired())
            return nullptr;
        if constexpr (detail::HasEditor<Policy, PropertyBase2, T>) {
            return policy().createEditor(model, this, parent, value(), style);
        } else {
            // A headless policy: the editor the GUI layer registered for this class.
            const PropertyEditorBuilder builder = findPropertyEditor(typeid(PropertyBase2));
            return builder != nullptr ? builder(model, *this, parent, style) : nullptr;
        }
    }
};

// --- accessors: how Property2 reaches the owner ---

template <typename Getter, typename Setter>
struct PropertyAccessor {
    static constexpr bool kWritable = true;
    Getter getter;
    Setter setter;
    bool ownerGone() const noexcept { return false; }
    decltype(auto) read() const { return getter(); }
    template <typename T>
    void write(const T& value) { setter(value); }
};

// The same over functions of the value type: one accessor class per value
// type, whatever getter and setter a caller gives.
template <typename T>
using FunctionAccessor = PropertyAccessor<std::function<T()>, std::function<void(const T&)>>;

// How a member accessor holds its owner: a guarded handle for owners that
// are guarded objects, so the property expires by itself when the owner dies;
// a plain pointer for parts held by value inside an owner that outlives the
// property set.
template <typename Owner>
using MemberOwnerHandle = std::conditional_t<std::is_base_of_v<GuardedObject, Owner>, GuardedPtr<Owner>, Owner*>;

namespace detail {

template <typename Owner>
Owner* memberOwner(const GuardedPtr<Owner>& owner) noexcept
{
    return owner.get();
}
template <typename Owner>
Owner* memberOwner(Owner* owner) noexcept
{
    return owner;
}
// The owner, or ObjectExpiredException once it is gone.
template <typename Handle>
auto* checkedMemberOwner(const Handle& owner)
{
    auto* object = memberOwner(owner);
    if (object == nullptr)
        throw ObjectExpiredException();
    return object;
}

} // namespace detail

// Reads through a const member function of the owner and writes through
// another; either may be declared on a base class of the owner, and a
// virtual setter reaches the owner's override.
template <typename Owner, typename Getter, typename Setter>
struct PropertyAccessorMfn {
    static constexpr bool kWritable = true;
    MemberOwnerHandle<Owner> owner;
    Getter getter;
    Setter setter;
    bool ownerGone() const noexcept { return detail::memberOwner(owner) == nullptr; }
    decltype(auto) read() const { return (detail::checkedMemberOwner(owner)->*getter)(); }
    template <typename T>
    void write(const T& value)
    {
        (detail::checkedMemberOwner(owner)->*setter)(value);
    }
};

template <typename Owner, typename Getter>
struct PropertyAccessorMfnReadOnly {
    static constexpr bool kWritable = false;
    MemberOwnerHandle<Owner> owner;
    Getter getter;
    bool ownerGone() const noexcept { return detail::memberOwner(owner) == nullptr; }
    decltype(auto) read() const { return (detail::checkedMemberOwner(owner)->*getter)(); }
    template <typename T>
    void write(const T&) {}
};

template <typename Getter>
struct PropertyAccessorReadOnly {
    static constexpr bool kWritable = false;
    Getter getter;
    bool ownerGone() const noexcept { return false; }
    decltype(auto) read() const { return getter(); }
    template <typename T>
    void write(const T&) {}
};

template <typename T>
struct PropertyAccessorValueReadOnly {
    static constexpr bool kWritable = false;
    T stored;
    bool ownerGone() const noexcept { return false; }
    const T& read() const { return stored; }
    void write(const T&) {}
};

// A typed property bound to its owner through an accessor.
template <typename Base, typename Accessor>
class Property2 : public Base {
public:
    using T = typename Base::ValueType;

    Property2(std::shared_ptr<const PropertyDescription> info, const typename Base::PolicyType& policy,
              Accessor accessor)
        : Base(std::move(info), policy), accessor_(std::move(accessor))
    {
    }

    T value() const override
    {
        if (isExpired())
            throw ObjectExpiredException();
        return static_cast<T>(accessor_.read());
    }
    void setValue(const T& newValue) override
    {
        if constexpr (Accessor::kWritable) {
            if (Base::isExpired())
                throw ObjectExpiredException();
            accessor_.write(newValue);
        }
    }
    bool isExpired() const override { return Base::isExpired() || accessor_.ownerGone(); }
    bool isEditable() const override { return Accessor::kWritable && Base::isEditable(); }
    bool isReadOnly() const override { return !Accessor::kWritable || Base::isReadOnly(); }

    const Accessor& accessor() const noexcept { return accessor_; }

private:
    Accessor accessor_;
};

// The sources of a multi-property and the walks over them that need no
// value: compiled once, not with every MultiProperty.
class MultiPropertySources {
public:
    MultiPropertySources();
    ~MultiPropertySources();
    MultiPropertySources(const MultiPropertySources&) = delete;
    MultiPropertySources& operator=(const MultiPropertySources&) = delete;

    void add(Property* source);
    // The other's sources that are still there; they are never multi-properties
    // themselves, as addSource flattens those.
    void addAll(const MultiPropertySources& other);
    const std::vector<RefCountedGuardedPtr<Property>>& list() const noexcept { return list_; }
    // The first source that is there and not expired, or null.
    Property* firstLive() const;
    // No source that is there is disabled.
    bool allEnabled() const;
    // Some live source takes writes.
    bool anyEditable() const;

private:
    std::vector<RefCountedGuardedPtr<Property>> list_;
};

// One property over the same property of several objects (its sources); all
// of them are of the one PropertyBase2 class `Base`. It holds no value: reads
// go to the sources, a write goes to each source that does not hold the value
// yet, through the source's own apply step, inside the row's one undo step.
// A source whose owner has gone is passed over, so one deleted gauge does not
// stop the row.
template <typename Base>
class MultiProperty : public Base {
public:
    using T = typename Base::ValueType;

    MultiProperty(std::shared_ptr<const PropertyDescription> info, const typename Base::PolicyType& policy)
        : Base(std::move(info), policy)
    {
    }

    // A multi-property of the same class adds its sources instead.
    void addSource(Base* source)
    {
        if (auto* multi = dynamic_cast<MultiProperty*>(source))
            sources_.addAll(multi->sources_);
        else if (source != nullptr)
            sources_.add(source);
    }
    void addTarget(Base* target) { addSource(target); }
    const std::vector<RefCountedGuardedPtr<Property>>& sources() const noexcept { return sources_.list(); }
    const std::vector<RefCountedGuardedPtr<Property>>& targets() const noexcept { return sources_.list(); }

    // The first live source's value, also once the row itself has expired:
    // reads go to the sources as they are.
    T value() const override
    {
        const Base* first = static_cast<const Base*>(sources_.firstLive());
        if (first == nullptr)
            throw ObjectExpiredException();
        return first->value();
    }
    // Writes each live, writable source that does not hold the value yet, in
    // order; a source that refuses is reported by its own apply step and the
    // others are still written.
    void setValue(const T& newValue) override
    {
        // A source that could not open its undo scope would stop the loop half
        // way: refuse the write before anything is written.
        if constexpr (detail::HasUndoCheck<typename Base::PolicyType>) {
            for (const auto& source : sources_.list())
                if (Base* typed = typedOf(source); takes(typed, newValue))
                    typed->policy().checkUndoScope();
        }
        for (const auto& source : sources_.list()) {
            // Read again each time: a row that expired meanwhile writes no more.
            if (Base::isExpired() || Base::isReadOnly())
                continue;
            if (Base* typed = typedOf(source); takes(typed, newValue))
                typed->assign(newValue);
        }
    }
    // Expired by its own flag, or once every source is gone.
    bool isExpired() const override { return Base::isExpired() || sources_.firstLive() == nullptr; }
    bool isMulti() const override { return true; }
    // Whether the live sources agree; a NaN agrees with nothing.
    bool hasSingleValue() const override
    {
        const auto& list = sources_.list();
        std::size_t index = 0;
        while (index < list.size() && !live(list[index].get()))
            ++index;
        if (index == list.size())
            return true;
        const T firstValue = typedOf(list[index])->value();
        for (++index; index < list.size(); ++index) {
            const Property* s = list[index].get();
            if (live(s) && !detail::sameValue<T>(static_cast<const Base*>(s)->value(), firstValue))
                return false;
        }
        return true;
    }
    bool isEnabled() const override { return sources_.allEnabled(); }
    // Editable while some live source takes writes.
    bool isEditable() const override { return Base::isEditable() && sources_.anyEditable(); }

protected:
    // Any source that would change: picking the first source's value over
    // sources that disagree still writes the others.
    bool differsFrom(const T& newValue) const override
    {
        for (const auto& source : sources_.list())
            if (takes(typedOf(source), newValue))
                return true;
        return false;
    }

private:
    static Base* typedOf(const RefCountedGuardedPtr<Property>& source) { return static_cast<Base*>(source.get()); }
    static bool live(const Property* source) { return source != nullptr && !source->isExpired(); }
    static bool takes(const Base* source, const T& newValue)
    {
        return source != nullptr && !source->isExpired() && !source->isReadOnly() &&
               !detail::sameValue<T>(source->value(), newValue);
    }

    MultiPropertySources sources_;
};

template <typename Mode, typename T, typename Policy>
PropertyPtr PropertyBase2<Mode, T, Policy>::makeMulti(Property* const* properties, std::size_t count)
{
    if ((info_->flags & PropertyDescription::kNoMulti) != 0 || properties == nullptr || count == 0)
        return PropertyPtr();
    auto* first = dynamic_cast<PropertyBase2*>(properties[0]);
    for (std::size_t i = 0; i < count; ++i) {
        auto* typed = dynamic_cast<PropertyBase2*>(properties[i]);
        if (typed == nullptr)
            return PropertyPtr();
        if constexpr (detail::HasCombinesWith<Policy>) {
            if (!first->policy().combinesWith(typed->policy()))
                return PropertyPtr();
        }
    }
    PropertyPtr result(new MultiProperty<PropertyBase2>(first->info_, first->policy()));
    auto* multi = static_cast<MultiProperty<PropertyBase2>*>(result.get());
    for (std::size_t i = 0; i < count; ++i)
        multi->addSource(static_cast<PropertyBase2*>(properties[i]));
    return result;
}

} // namespace zarn

#include "zarn/value/ArchiveXmlDoc.h"

namespace zarn {

template <typename Mode, typename T, typename Policy>
void PropertyBase2<Mode, T, Policy>::serialize(ArchiveXmlDoc& doc)
{
    if constexpr (detail::HasSerializeValue<Policy, PropertyBase2>) {
        if (policy().serializeValue(doc, *this))
            return;
    }
    if constexpr (detail::HasArchiveText<Policy, T>) {
        // The policy's language-neutral text, so that a file reads back
        // under any interface language.
        if (!doc.isReading()) {
            writeValueText(doc, isExpired() ? String() : policy().archiveText(value()));
            return;
        }
        String text;
        T parsed{};
        if (readValueText(doc, text) && !isExpired() && policy().parseArchiveText(text, parsed))
            assign(parsed);
    } else {
        if (!doc.isReading()) {
            writeValueText(doc, valueText());
            return;
        }
        String text;
        if (readValueText(doc, text))
            setValueText(text);
    }
}

} // namespace zarn

// The undoable property classes that many libraries make are compiled once,
// in the property library, rather than in every unit that makes one: the
// value base, its multi-property and the accessor property that
// Properties::addAccessorProperty files.
#define ZARN_PROPERTY_INSTANCES(prefix, T, Policy)                                                                    \
    prefix template class zarn::PropertyBase2<zarn::IntToType<1>, T, zarn::UndoPropertyPolicy<Policy>>;                \
    prefix template class zarn::MultiProperty<                                                                        \
        zarn::PropertyBase2<zarn::IntToType<1>, T, zarn::UndoPropertyPolicy<Policy>>>;                                 \
    prefix template class zarn::Property2<                                                                            \
        zarn::PropertyBase2<zarn::IntToType<1>, T, zarn::UndoPropertyPolicy<Policy>>, zarn::FunctionAccessor<T>>;

#define ZARN_CORE_PROPERTY_INSTANCES(prefix)                                                                           \
    ZARN_PROPERTY_INSTANCES(prefix, zarn::String, zarn::StringPropertyPolicy)                                          \
    ZARN_PROPERTY_INSTANCES(prefix, double, zarn::RealPropertyPolicy)                                                  \
    ZARN_PROPERTY_INSTANCES(prefix, bool, zarn::BoolPropertyPolicy)                                                    \
    ZARN_PROPERTY_INSTANCES(prefix, uint8_t, zarn::BoundedIntPolicy)                                                   \
    ZARN_PROPERTY_INSTANCES(prefix, int16_t, zarn::BoundedIntPolicy)                                                   \
    ZARN_PROPERTY_INSTANCES(prefix, uint16_t, zarn::BoundedIntPolicy)                                                  \
    ZARN_PROPERTY_INSTANCES(prefix, int16_t, zarn::SignedIntPolicy)                                                    \
    ZARN_PROPERTY_INSTANCES(prefix, int32_t, zarn::SignedIntPolicy)

ZARN_CORE_PROPERTY_INSTANCES(extern)
