#include "zarn/base/GuardedObject.h"

namespace zarn {

const char* EBadGuardedPtr::what() const noexcept
{
    return "EBadGuardedPtr";
}

namespace detail {

ControlWord* acquireControlWord(const GuardedObject& object)
{
    ControlWord* word = object.word_.load();
    if (word != nullptr)
        return word;
    // Two threads may race for the first handle: the loser frees its word and
    // uses the winner's.
    auto* fresh = new ControlWord(kGuardAliveBit);
    ControlWord* expected = nullptr;
    if (object.word_.compare_exchange_strong(expected, fresh))
        return fresh;
    delete fresh;
    return expected;
}

void addGuardHandle(ControlWord* word)
{
    uint32_t value = word->load();
    for (;;) {
        if ((value & kGuardCountMask) >= kGuardMaxHandles)
            throw EBadGuardedPtr();
        if (word->compare_exchange_weak(value, value + 1))
            return;
    }
}

void releaseGuardHandle(ControlWord* word) noexcept
{
    // 1 before the decrement: dead object, last handle.
    if (word->fetch_sub(1) == 1)
        delete word;
}

ControlWord* peekControlWord(const GuardedObject& object) noexcept
{
    return object.word_.load();
}

} // namespace detail

GuardedObject::~GuardedObject()
{
    detail::ControlWord* word = word_.load();
    if (word == nullptr)
        return;
    uint32_t value = word->load();
    while (!word->compare_exchange_weak(value, value & ~detail::kGuardAliveBit)) {
    }
    if ((value & detail::kGuardCountMask) == 0)
        delete word;
}

RefCountedGuardedObject::~RefCountedGuardedObject() = default;

} // namespace zarn
