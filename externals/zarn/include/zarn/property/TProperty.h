/*
 * A property here holds no value itself: it reads and writes through a pair of function objects,
 * or shows the value of a source property while it inherits. Reads go through effectiveValue(),
 * which picks between source and own value, and writes go through setValue(), which ends
 * inheriting before storing. A change in the source arrives by its valueChanged signal and is
 * emitted again by the inheriting property, so it travels down a chain of sources. Expiry blocks
 * reading and writing but leaves key, label and description available.
 */
#pragma once
// Simple typed properties over a String or an unsigned number that may
// inherit their value from another property of the same kind (the source).
// TProperty takes its getter and setter as function objects.

#include <functional>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "zarn/base/Exception.h"
#include "zarn/base/Signal.h"
#include "zarn/property/Property.h"
#include "zarn/property/PropertyDescription.h"

namespace zarn {

namespace detail {
String tPropertyText(const String& value);
String tPropertyText(unsigned int value);
bool tPropertyParse(const String& text, String& value);
bool tPropertyParse(const String& text, unsigned int& value);
} // namespace detail

template <typename T>
    requires(std::is_same_v<T, String> || std::is_same_v<T, unsigned int>)
class TPropertyBase : public Property {
public:
    using ValueType = T;

    // The description must not be null, since key(), label() and description() dereference it
    // unchecked.
    explicit TPropertyBase(std::shared_ptr<const PropertyDescription> info) : info_(std::move(info)) {}
    // Detaches from the source's signal; during destruction the call resolves to this class's
    // setSource(), not to an override.
    ~TPropertyBase() override { setSource(nullptr); }

    const String& key() const override { return info_->key; }
    const String& label() const override { return info_->label; }
    const String& description() const override { return info_->description; }
    String valueText() const override { return isExpired() ? String() : detail::tPropertyText(effectiveValue()); }
    void setValueText(const String& text) override
    {
        T parsed{};
        if (!isExpired() && detail::tPropertyParse(text, parsed))
            setValue(parsed);
    }
    Variant variant() const override { return isExpired() ? Variant() : Variant(effectiveValue()); }
    bool isDefault() const override { return isInherited(); }
    // The flag alone is not enough: once the source is gone the property counts as not inherited
    // and shows its own value, even with inherited_ still true.
    bool isInherited() const override { return source_.get() != nullptr && inherited_; }
    void setInherited(bool inherited) override
    {
        if (inherited_ == inherited)
            return;
        inherited_ = inherited;
        emitChanged();
    }
    bool canInherit() const override { return source_.get() != nullptr; }
    void emitChanged() override
    {
        // A receiver of valueChanged may destroy this property, so the guard is tested before the
        // listeners are told.
        GuardedPtr<Property> self(this);
        if (!isExpired())
            valueChanged.emit(effectiveValue());
        if (self)
            notifyListeners();
    }
    bool isExpired() const override { return expired_; }
    void expire() override { expired_ = true; }
    void refreshValue() override
    {
        if (!isExpired())
            emitChanged();
    }

    // The source's value while inherited, else the property's own.
    virtual T effectiveValue() const
    {
        // Recursive: a source that itself inherits passes the question on, so sources must not
        // form a cycle.
        if (const TPropertyBase* source = source_.get(); source != nullptr && inherited_)
            return source->effectiveValue();
        return ownValue();
    }
    virtual T ownValue() const = 0;
    // The names the property instances use for the same values.
    T getValue() const { return effectiveValue(); }
    T localValue() const { return ownValue(); }
    // An explicit value ends inheriting.
    virtual void setValue(const T& value) = 0;
    // Follows the new source (null: none) and inherits from it.
    virtual void setSource(TPropertyBase* source)
    {
        // The old source has to be disconnected before the pointer is replaced, or its changes
        // would keep arriving here.
        if (TPropertyBase* old = source_.get())
            old->valueChanged.disconnectReceiver(this);
        source_ = source;
        if (source == nullptr)
            return;
        // Set directly, not through setInherited(), so attaching a source emits nothing.
        inherited_ = true;
        source->valueChanged.connect(this, &TPropertyBase::sourceChanged);
    }
    TPropertyBase* source() const noexcept { return source_.get(); }

    Signal<T> valueChanged;

protected:
    bool ownInheritedFlag() const noexcept { return inherited_; }
    void clearInherited() noexcept { inherited_ = false; }

private:
    void sourceChanged()
    {
        if (isInherited())
            emitChanged();
    }

    std::shared_ptr<const PropertyDescription> info_;
    GuardedPtr<TPropertyBase> source_;
    bool inherited_ = false;
    bool expired_ = false;
};

template <typename T>
class TProperty : public TPropertyBase<T> {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(const T&)>;

    TProperty(std::shared_ptr<const PropertyDescription> info, Getter getter, Setter setter)
        : TPropertyBase<T>(std::move(info)), getter_(std::move(getter)), setter_(std::move(setter))
    {
    }

    T ownValue() const override
    {
        if (this->isExpired())
            throw ObjectExpiredException();
        return getter_();
    }
    // Tells nobody when the value and the inheritance stay as they were.
    void setValue(const T& value) override
    {
        if (this->isExpired())
            throw ObjectExpiredException();
        const bool wasInherited = this->isInherited();
        // Only an own value may be skipped as equal. With own value 5 and an inherited 8,
        // setValue(5) still goes on, because the effective value changes from 8 to 5.
        if (!wasInherited && getter_() == value)
            return;
        GuardedPtr<Property> self(this);
        // Cleared before the setter runs, so code the setter triggers already reads the own value;
        // the setter may also destroy this property, hence the guard.
        this->clearInherited();
        setter_(value);
        if (self)
            this->emitChanged();
    }
    bool revertToInherited() override
    {
        if (!this->canInherit())
            return false;
        this->setInherited(true);
        return true;
    }
    void serialize(ArchiveXmlDoc&) override { throw std::runtime_error("Property is not serializable"); }

private:
    Getter getter_;
    Setter setter_;
};

} // namespace zarn
