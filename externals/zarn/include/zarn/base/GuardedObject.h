#pragma once
// Guarded objects and their weak handles. An object is watched through a
// separately allocated 32-bit control word: bit 31 says the object is alive,
// bits 0..30 count the handles that refer to the word. Everything is atomic;
// no lock is taken anywhere.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <type_traits>
#include <utility>

namespace zarn {

// A handle could not be taken (the handle count of the object is saturated).
class EBadGuardedPtr : public std::exception {
public:
    EBadGuardedPtr() noexcept = default;
    EBadGuardedPtr(const EBadGuardedPtr&) noexcept = default;
    EBadGuardedPtr& operator=(const EBadGuardedPtr&) noexcept = default;
    const char* what() const noexcept override;
};

class GuardedObject;

namespace detail {

using ControlWord = std::atomic<uint32_t>;

inline constexpr uint32_t kGuardAliveBit = 0x80000000u;
inline constexpr uint32_t kGuardCountMask = 0x7FFFFFFFu;
// Largest number of handles one object can have at a time.
inline constexpr uint32_t kGuardMaxHandles = 0x7FFFFFFEu;

// Word pointer of a handle that is always valid and never counted.
inline ControlWord* alwaysValidWord() noexcept
{
    return reinterpret_cast<ControlWord*>(~std::uintptr_t{0});
}
inline bool isRealWord(const ControlWord* word) noexcept
{
    return word != nullptr && word != alwaysValidWord();
}

// The object's control word, created on first use.
ControlWord* acquireControlWord(const GuardedObject& object);
// Counts one more handle on a real word; throws EBadGuardedPtr when saturated.
void addGuardHandle(ControlWord* word);
// Drops one handle from a real word and frees it when it was the last one of a
// dead object.
void releaseGuardHandle(ControlWord* word) noexcept;
// The object's control word as it is now, or null; for diagnostics and tests.
ControlWord* peekControlWord(const GuardedObject& object) noexcept;

} // namespace detail

// Base of every object that weak handles may watch. Unwatched objects carry one
// null pointer and allocate nothing.
class GuardedObject {
public:
    GuardedObject() noexcept = default;
    // A copy is a different object: no existing handle watches it.
    GuardedObject(const GuardedObject&) noexcept {}
    GuardedObject& operator=(const GuardedObject&) noexcept { return *this; }
    virtual ~GuardedObject();

private:
    friend detail::ControlWord* detail::acquireControlWord(const GuardedObject&);
    friend detail::ControlWord* detail::peekControlWord(const GuardedObject&) noexcept;

    mutable std::atomic<detail::ControlWord*> word_{nullptr};
};

// Weak handle on a guarded object: reads as empty once the object is destroyed.
template <typename T>
class GuardedPtr {
    template <typename U>
    friend class GuardedPtr;

public:
    using element_type = T;

    GuardedPtr() noexcept = default;
    GuardedPtr(std::nullptr_t) noexcept {}
    GuardedPtr(T* object) { take(object); }

    GuardedPtr(const GuardedPtr& other) : word_(other.word_), object_(other.object_)
    {
        if (detail::isRealWord(word_))
            detail::addGuardHandle(word_);
    }
    template <typename U>
        requires std::is_convertible_v<U*, T*>
    GuardedPtr(const GuardedPtr<U>& other) : word_(other.word_), object_(other.object_)
    {
        if (detail::isRealWord(word_))
            detail::addGuardHandle(word_);
    }
    GuardedPtr(GuardedPtr&& other) noexcept
        : word_(std::exchange(other.word_, nullptr)), object_(std::exchange(other.object_, nullptr))
    {
    }

    ~GuardedPtr() { release(); }

    GuardedPtr& operator=(const GuardedPtr& other)
    {
        GuardedPtr copy(other);
        swap(copy);
        return *this;
    }
    GuardedPtr& operator=(GuardedPtr&& other) noexcept
    {
        GuardedPtr moved(std::move(other));
        swap(moved);
        return *this;
    }
    GuardedPtr& operator=(T* object)
    {
        // The object already held keeps its one handle.
        if (object != nullptr && object == get())
            return *this;
        GuardedPtr fresh(object);
        swap(fresh);
        return *this;
    }
    GuardedPtr& operator=(std::nullptr_t) noexcept
    {
        reset();
        return *this;
    }

    // A handle that is valid whatever happens, pointing at object (usually null).
    static GuardedPtr alwaysValid(T* object = nullptr) noexcept
    {
        GuardedPtr p;
        p.word_ = detail::alwaysValidWord();
        p.object_ = object;
        return p;
    }

    bool isValid() const noexcept
    {
        if (word_ == detail::alwaysValidWord())
            return true;
        return word_ != nullptr && (word_->load() & detail::kGuardAliveBit) != 0;
    }
    bool isAlwaysValid() const noexcept { return word_ == detail::alwaysValidWord(); }
    T* get() const noexcept { return isValid() ? object_ : nullptr; }
    T* operator->() const noexcept { return get(); }
    T& operator*() const noexcept { return *get(); }
    explicit operator bool() const noexcept { return get() != nullptr; }

    void reset() noexcept { release(); }

    void swap(GuardedPtr& other) noexcept
    {
        std::swap(word_, other.word_);
        std::swap(object_, other.object_);
    }

private:
    void take(T* object)
    {
        if (object == nullptr)
            return;
        detail::ControlWord* word =
            detail::acquireControlWord(*static_cast<const GuardedObject*>(object));
        // A handle taken while the object is being destroyed would be born dead.
        if ((word->load() & detail::kGuardAliveBit) == 0)
            throw EBadGuardedPtr();
        detail::addGuardHandle(word);
        word_ = word;
        object_ = object;
    }
    void release() noexcept
    {
        if (detail::isRealWord(word_))
            detail::releaseGuardHandle(word_);
        word_ = nullptr;
        object_ = nullptr;
    }

    detail::ControlWord* word_ = nullptr;
    T* object_ = nullptr;
};

template <typename T, typename U>
bool operator==(const GuardedPtr<T>& a, const GuardedPtr<U>& b) noexcept
{
    return a.get() == b.get();
}

template <typename T>
class RefCountedGuardedPtr;

// A guarded object that reference-counted handles keep alive; it can also be
// destroyed directly, after which its handles read as empty.
class RefCountedGuardedObject : public GuardedObject {
public:
    RefCountedGuardedObject() noexcept = default;
    // A copy starts with no references.
    RefCountedGuardedObject(const RefCountedGuardedObject& other) noexcept : GuardedObject(other) {}
    RefCountedGuardedObject& operator=(const RefCountedGuardedObject&) noexcept { return *this; }
    ~RefCountedGuardedObject() override;

    int32_t referenceCount() const noexcept { return refCount_.load(); }

protected:
    // For an object that another owner destroys (a window, by its parent):
    // one reference that no handle gives back, so that releasing handles
    // never deletes it.
    void addOwnReference() noexcept { refCount_.fetch_add(1); }
    // Gives back a reference taken with addOwnReference; true when it was the
    // last one, and the caller then deletes the object.
    bool dropOwnReference() noexcept { return refCount_.fetch_sub(1) == 1; }

private:
    template <typename T>
    friend class RefCountedGuardedPtr;

    mutable std::atomic<int32_t> refCount_{0};
};

// Guarded handle that also owns one reference on its object while it is valid.
template <typename T>
class RefCountedGuardedPtr {
    template <typename U>
    friend class RefCountedGuardedPtr;

public:
    using element_type = T;

    RefCountedGuardedPtr() noexcept = default;
    RefCountedGuardedPtr(std::nullptr_t) noexcept {}
    RefCountedGuardedPtr(T* object) : handle_(object) { addReference(); }
    RefCountedGuardedPtr(const RefCountedGuardedPtr& other) : handle_(other.handle_) { addReference(); }
    template <typename U>
        requires std::is_convertible_v<U*, T*>
    RefCountedGuardedPtr(const RefCountedGuardedPtr<U>& other) : handle_(other.handle_)
    {
        addReference();
    }
    RefCountedGuardedPtr(RefCountedGuardedPtr&& other) noexcept : handle_(std::move(other.handle_)) {}

    ~RefCountedGuardedPtr() { release(); }

    RefCountedGuardedPtr& operator=(const RefCountedGuardedPtr& other)
    {
        RefCountedGuardedPtr copy(other);
        swap(copy);
        return *this;
    }
    RefCountedGuardedPtr& operator=(RefCountedGuardedPtr&& other) noexcept
    {
        RefCountedGuardedPtr moved(std::move(other));
        swap(moved);
        return *this;
    }
    RefCountedGuardedPtr& operator=(T* object)
    {
        // The object already held keeps its one handle and reference.
        if (object != nullptr && object == get())
            return *this;
        RefCountedGuardedPtr fresh(object);
        swap(fresh);
        return *this;
    }

    bool isValid() const noexcept { return handle_.isValid(); }
    T* get() const noexcept { return handle_.get(); }
    T* operator->() const noexcept { return get(); }
    T& operator*() const noexcept { return *get(); }
    explicit operator bool() const noexcept { return get() != nullptr; }

    void reset() noexcept { release(); }
    void swap(RefCountedGuardedPtr& other) noexcept { handle_.swap(other.handle_); }

private:
    static const RefCountedGuardedObject* base(T* object) noexcept
    {
        return static_cast<const RefCountedGuardedObject*>(object);
    }
    void addReference() noexcept
    {
        if (T* object = handle_.get())
            base(object)->refCount_.fetch_add(1);
    }
    void release() noexcept
    {
        if (T* object = handle_.get()) {
            if (base(object)->refCount_.fetch_sub(1) == 1)
                delete const_cast<RefCountedGuardedObject*>(base(object));
        }
        handle_.reset();
    }

    GuardedPtr<T> handle_;
};

} // namespace zarn
