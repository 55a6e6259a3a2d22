#pragma once
// Plain intrusive reference counting for shared value objects (shell paths,
// XML documents, log data sources...). The count lives in the object.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace zarn {

template <typename T>
class RCPtr;

namespace thread {

template <typename T>
using Atomic = std::atomic<T>;

class RCObjectBase {
public:
    RCObjectBase() noexcept = default;
    // A copy is a new object: nobody refers to it yet.
    RCObjectBase(const RCObjectBase&) noexcept {}
    RCObjectBase& operator=(const RCObjectBase&) noexcept { return *this; }
    virtual ~RCObjectBase();

    int32_t referenceCount() const noexcept { return count_.load(); }

protected:
    // Called once, when the last reference goes, right before deletion.
    virtual void onLastRelease();

private:
    template <typename T>
    friend class zarn::RCPtr;

    void addReference() const noexcept { count_.fetch_add(1); }
    void releaseReference() const noexcept
    {
        if (count_.fetch_sub(1) == 1) {
            auto* self = const_cast<RCObjectBase*>(this);
            self->onLastRelease();
            delete self;
        }
    }

    mutable Atomic<int32_t> count_{0};
};

} // namespace thread

// Owning intrusive pointer; RCPtr<const T> (RCPtrConst<T>) holds a pointer to const.
template <typename T>
class RCPtr {
    template <typename U>
    friend class RCPtr;

public:
    using element_type = T;

    RCPtr() noexcept = default;
    RCPtr(std::nullptr_t) noexcept {}
    RCPtr(T* object) noexcept : object_(object) { addReference(); }
    RCPtr(const RCPtr& other) noexcept : object_(other.object_) { addReference(); }
    template <typename U>
        requires std::is_convertible_v<U*, T*>
    RCPtr(const RCPtr<U>& other) noexcept : object_(other.object_)
    {
        addReference();
    }
    RCPtr(RCPtr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    ~RCPtr() { releaseReference(object_); }

    RCPtr& operator=(const RCPtr& other) noexcept { return assign(other.object_); }
    RCPtr& operator=(T* object) noexcept { return assign(object); }
    RCPtr& operator=(RCPtr&& other) noexcept
    {
        if (this != &other) {
            T* old = std::exchange(object_, std::exchange(other.object_, nullptr));
            releaseReference(old);
        }
        return *this;
    }

    T* get() const noexcept { return object_; }
    T& operator*() const noexcept { return *object_; }
    T* operator->() const noexcept { return object_; }
    explicit operator bool() const noexcept { return object_ != nullptr; }
    void reset() noexcept { assign(nullptr); }
    // Holds the object instead; the one already held changes nothing.
    void reset(T* object) noexcept { assign(object); }

    friend bool operator==(const RCPtr& a, const RCPtr& b) noexcept { return a.object_ == b.object_; }

private:
    static const thread::RCObjectBase* base(T* object) noexcept
    {
        return static_cast<const thread::RCObjectBase*>(object);
    }
    void addReference() const noexcept
    {
        if (object_ != nullptr)
            base(object_)->addReference();
    }
    static void releaseReference(T* object) noexcept
    {
        if (object != nullptr)
            base(object)->releaseReference();
    }
    // Count the new pointer before releasing the old one: releasing first could
    // delete an object that the new pointer reaches through the old one.
    RCPtr& assign(T* object) noexcept
    {
        if (object == object_)
            return *this;
        if (object != nullptr)
            base(object)->addReference();
        T* old = std::exchange(object_, object);
        releaseReference(old);
        return *this;
    }

    T* object_ = nullptr;
};

template <typename T>
using RCPtrConst = RCPtr<const T>;

} // namespace zarn
