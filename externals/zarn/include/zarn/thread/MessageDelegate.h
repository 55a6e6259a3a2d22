#pragma once
// Queued calls for the GUI thread. A delegate carries its callable and copies of
// its arguments; once posted to the MessageDelegateServer it belongs to it.

#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>

#include "zarn/base/GuardedObject.h"

namespace zarn {

class MessageDelegate {
public:
    virtual ~MessageDelegate();
    virtual void invoke() = 0;
    // A heap copy with copies of everything stored.
    virtual MessageDelegate* clone() const = 0;
};

namespace detail {
[[noreturn]] void throwDelegateNotCopyable();
}

// A delegate over a callable and the copies of its arguments, called in order.
template <typename F, typename... Args>
class MessageDelegateN : public MessageDelegate {
public:
    template <typename G, typename... A>
        requires(!std::is_same_v<std::decay_t<G>, MessageDelegateN>)
    explicit MessageDelegateN(G&& f, A&&... args)
        : callable_(std::forward<G>(f)), arguments_(std::forward<A>(args)...)
    {
    }

    void invoke() override { std::apply(callable_, arguments_); }

    MessageDelegate* clone() const override
    {
        if constexpr (std::is_copy_constructible_v<MessageDelegateN>)
            return new MessageDelegateN(*this);
        else
            detail::throwDelegateNotCopyable();
    }

private:
    F callable_;
    std::tuple<Args...> arguments_;
};

template <typename F>
using MessageDelegate0 = MessageDelegateN<F>;
template <typename F, typename A1>
using MessageDelegate1 = MessageDelegateN<F, A1>;
template <typename F, typename A1, typename A2>
using MessageDelegate2 = MessageDelegateN<F, A1, A2>;
template <typename F, typename A1, typename A2, typename A3>
using MessageDelegate3 = MessageDelegateN<F, A1, A2, A3>;

// A delegate calling f(args...) with copies of the arguments taken now.
template <typename F, typename... Args>
std::unique_ptr<MessageDelegate> makeMessageDelegate(F&& f, Args&&... args)
{
    return std::make_unique<MessageDelegateN<std::decay_t<F>, std::decay_t<Args>...>>(
        std::forward<F>(f), std::forward<Args>(args)...);
}

// A delegate calling f(object) only if object is still alive when it runs.
template <typename T, typename F>
std::unique_ptr<MessageDelegate> makeGuardedDelegate(T* object, F&& f)
{
    return makeMessageDelegate(
        [guard = GuardedPtr<T>(object), f = std::forward<F>(f)]() mutable {
            if (T* target = guard.get())
                f(target);
        });
}

} // namespace zarn
