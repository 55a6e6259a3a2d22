#pragma once
// Signals and slots. Slots are called synchronously on the emitting thread, in
// connection order. A slot's receiver is watched through a guarded handle, so
// slots of dead receivers are skipped and dropped lazily; a signal that dies
// during an emission ends it cleanly. A signal and its slots are used by one
// thread at a time: nothing here locks.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>

#include "zarn/base/GuardedObject.h"

namespace zarn {

class BasicSignal;

// A slot: reference counted, watched, bound to an optional receiver.
class BasicSlot : public RefCountedGuardedObject {
public:
    BasicSlot() noexcept : receiver_(GuardedPtr<const GuardedObject>::alwaysValid()) {}
    ~BasicSlot() override;

    // Watches receiver; null leaves the slot always callable.
    void setReceiver(const GuardedObject* receiver);
    const GuardedPtr<const GuardedObject>& receiver() const noexcept { return receiver_; }
    bool isReceiverValid() const noexcept { return receiver_.isValid(); }

private:
    GuardedPtr<const GuardedObject> receiver_;
};

template <typename... Args>
class SlotBase : public BasicSlot {
public:
    virtual void invoke(Args... args) = 0;
};

template <typename... Args>
using Slot = SlotBase<Args...>;

namespace detail {

template <typename F, typename Tuple, typename Seq>
struct InvocableWithPrefix;
template <typename F, typename Tuple, std::size_t... I>
struct InvocableWithPrefix<F, Tuple, std::index_sequence<I...>>
    : std::is_invocable<F&, std::tuple_element_t<I, Tuple>&...> {};

// The largest N such that F takes the first N arguments; -1 when none fits.
template <typename F, typename... Args>
constexpr int slotArity()
{
    using Tuple = std::tuple<Args...>;
    int result = -1;
    [&]<std::size_t... N>(std::index_sequence<N...>) {
        ((InvocableWithPrefix<F, Tuple, std::make_index_sequence<N>>::value ? (result = int(N)) : 0), ...);
    }(std::make_index_sequence<sizeof...(Args) + 1>{});
    return result;
}

template <std::size_t N, typename F, typename... A>
void invokePrefix(F& f, A&... args)
{
    auto refs = std::forward_as_tuple(args...);
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        static_cast<void>(std::invoke(f, std::get<I>(refs)...));
    }(std::make_index_sequence<N>{});
}

// A receiver's member function as a callable; the result is ignored by the slot.
template <typename R, typename M>
struct MemberCall {
    R* receiver;
    M member;

    template <typename... A>
    auto operator()(A&&... args) const -> decltype(std::invoke(member, receiver, std::forward<A>(args)...))
    {
        return std::invoke(member, receiver, std::forward<A>(args)...);
    }
};

} // namespace detail

// The slot of one connection: the callable and the number of signal arguments
// it takes (the largest leading part of the signal's list it accepts).
template <typename F, typename... Args>
class SlotImpl final : public SlotBase<Args...> {
public:
    static constexpr int kArity = detail::slotArity<F, Args...>();
    static_assert(kArity >= 0, "the slot cannot be called with a leading part of the signal's arguments");

    explicit SlotImpl(F f) : callable_(std::move(f)) {}

    void invoke(Args... args) override { detail::invokePrefix<std::size_t(kArity)>(callable_, args...); }

private:
    F callable_;
};

// Result of a connection; slot is null when the slot could not be linked.
class SignalConnectionTemporary {
public:
    SignalConnectionTemporary() noexcept = default;
    SignalConnectionTemporary(BasicSignal* signal, BasicSlot* slot) noexcept : signal_(signal), slot_(slot) {}

    BasicSignal* signal() const noexcept { return signal_; }
    BasicSlot* slot() const noexcept { return slot_; }
    explicit operator bool() const noexcept { return slot_ != nullptr; }

private:
    BasicSignal* signal_ = nullptr;
    BasicSlot* slot_ = nullptr;
};

// The untyped part of every signal: the slot list, blocking and emission records.
class BasicSignal : public GuardedObject {
public:
    // One per running emission, on the emitting thread's stack.
    struct EmissionRecord {
        EmissionRecord* previous = nullptr;
        BasicSignal* signal = nullptr;
    };

    BasicSignal() noexcept = default;
    // The copy shares the slot objects, in the same order; emptied nodes stay
    // emptied. Nothing else is copied.
    BasicSignal(const BasicSignal& other);
    BasicSignal& operator=(const BasicSignal&) = delete;
    ~BasicSignal() override;

    virtual void disconnectSlot(BasicSlot* slot);
    virtual bool hasSlot(BasicSlot* slot) const;

    SignalConnectionTemporary connectSlot(const RefCountedGuardedPtr<BasicSlot>& slot);
    // Removes every slot whose receiver is the given object.
    void disconnectReceiver(const GuardedObject* receiver);

    void block() noexcept { ++blockCount_; }
    void unblock() noexcept { --blockCount_; }
    bool isBlocked() const noexcept { return blockCount_ > 0; }
    bool isEmitting() const noexcept { return emission_ != nullptr; }
    // Linked nodes, those not live any more included.
    std::size_t nodeCount() const noexcept;
    // Nodes whose slot would be called now.
    std::size_t liveSlotCount() const noexcept;

protected:
    struct Node {
        RefCountedGuardedPtr<BasicSlot> slot;
        Node* next = nullptr;
    };

    static bool isLive(const Node& node) noexcept
    {
        const BasicSlot* slot = node.slot.get();
        return slot != nullptr && slot->isReceiverValid();
    }

    // Pushes the emission record and watches the signal, so that the walk can
    // tell when a slot has destroyed it.
    class Emission {
    public:
        explicit Emission(BasicSignal& signal);
        ~Emission();
        Emission(const Emission&) = delete;
        Emission& operator=(const Emission&) = delete;

        bool signalAlive() const noexcept { return self_.isValid(); }
        bool isOutermost() const noexcept { return record_.previous == nullptr; }

    private:
        GuardedPtr<BasicSignal> self_;
        EmissionRecord record_;
    };

    // The emission walk; call(slot) invokes one live slot.
    template <typename Call>
    void walk(Call&& call)
    {
        if (blockCount_ > 0)
            return;
        Emission emission(*this);
        Node* previous = nullptr;
        Node* node = head_;
        // The signal may be gone after any call: test it before touching a node.
        while (emission.signalAlive() && node != nullptr) {
            Node* next = node->next;
            if (isLive(*node)) {
                previous = node;
                // Our own reference keeps the slot alive while it runs, even if
                // it disconnects itself or the signal dies meanwhile.
                RefCountedGuardedPtr<BasicSlot> running(node->slot);
                call(*running.get());
            } else if (emission.isOutermost()) {
                unlinkAndFree(previous, node);
            } else {
                previous = node;
            }
            node = next;
        }
    }

private:
    void unlinkAndFree(Node* previous, Node* node) noexcept;
    template <typename Match>
    void removeNodes(Match match);
    static void freeList(Node* node) noexcept;

    EmissionRecord* emission_ = nullptr;
    int32_t blockCount_ = 0;
    Node* head_ = nullptr;
};

template <typename... Args>
class SignalImpl : public BasicSignal {
public:
    using SlotType = SlotBase<Args...>;

    SignalImpl() = default;
    SignalImpl(const SignalImpl&) = default;

    void emit(Args... args)
    {
        walk([&](BasicSlot& slot) { static_cast<SlotType&>(slot).invoke(args...); });
    }

    // Connects f; with a receiver the slot is skipped once the receiver dies.
    template <typename F>
    SignalConnectionTemporary connectCallable(const GuardedObject* receiver, F&& f)
    {
        auto slot = std::make_unique<SlotImpl<std::decay_t<F>, Args...>>(std::forward<F>(f));
        slot->setReceiver(receiver);
        RefCountedGuardedPtr<BasicSlot> reference(slot.get());
        slot.release();
        return connectSlot(reference);
    }
};

template <typename SignalT>
class SignalProxy;

// The value-type signal an object exposes; it owns its implementation.
template <typename... Args>
class Signal {
public:
    using Impl = SignalImpl<Args...>;

    Signal() : impl_(std::make_shared<Impl>()) {}
    // A copy calls the same slot objects; connections made later are its own.
    Signal(const Signal& other) : impl_(std::make_shared<Impl>(*other.impl_)) {}
    Signal& operator=(const Signal& other)
    {
        if (this != &other)
            impl_ = std::make_shared<Impl>(*other.impl_);
        return *this;
    }

    void emit(Args... args) const { impl_->emit(args...); }

    // receiver->member(first N arguments); skipped once the receiver has died.
    template <typename R, typename M>
        requires std::is_member_function_pointer_v<M>
    SignalConnectionTemporary connect(R* receiver, M member) const
    {
        static_assert(std::is_base_of_v<GuardedObject, std::remove_cv_t<R>>,
                      "a receiver must derive from zarn::GuardedObject");
        return impl_->connectCallable(receiver, detail::MemberCall<R, M>{receiver, member});
    }
    // A callable guarded by receiver: not called once the receiver has died.
    template <typename R, typename F>
        requires(!std::is_member_function_pointer_v<std::decay_t<F>>) &&
                std::is_base_of_v<GuardedObject, std::remove_cv_t<R>>
    SignalConnectionTemporary connect(R* receiver, F&& f) const
    {
        return impl_->connectCallable(receiver, std::forward<F>(f));
    }
    // A callable without receiver: always called.
    template <typename F>
    SignalConnectionTemporary connect(F&& f) const
    {
        return impl_->connectCallable(nullptr, std::forward<F>(f));
    }

    void disconnectSlot(BasicSlot* slot) const { impl_->disconnectSlot(slot); }
    void disconnect(const SignalConnectionTemporary& connection) const
    {
        if (connection.signal() == impl_.get())
            impl_->disconnectSlot(connection.slot());
    }
    void disconnectReceiver(const GuardedObject* receiver) const { impl_->disconnectReceiver(receiver); }
    bool hasSlot(BasicSlot* slot) const { return impl_->hasSlot(slot); }

    void block() const noexcept { impl_->block(); }
    void unblock() const noexcept { impl_->unblock(); }
    bool isBlocked() const noexcept { return impl_->isBlocked(); }

    Impl* impl() const noexcept { return impl_.get(); }
    std::weak_ptr<Impl> weakImpl() const noexcept { return impl_; }
    SignalProxy<Signal> proxy() const { return SignalProxy<Signal>(*this); }

private:
    std::shared_ptr<Impl> impl_;
};

using Signal0 = Signal<>;
template <typename A1>
using Signal1 = Signal<A1>;
template <typename A1, typename A2>
using Signal2 = Signal<A1, A2>;
template <typename A1, typename A2, typename A3>
using Signal3 = Signal<A1, A2, A3>;

// What a receiver keeps to disconnect later. Watches both ends; destroying it
// does not disconnect.
class SignalConnection {
public:
    SignalConnection() noexcept = default;
    SignalConnection(const SignalConnectionTemporary& connection);

    // Disconnects when both the signal and the slot still exist.
    void disconnect();
    bool isConnected() const;

private:
    GuardedPtr<BasicSignal> signal_;
    GuardedPtr<BasicSlot> slot_;
};

// Emits a signal through a weak pointer: nothing happens once it is gone.
template <typename... Args>
class SignalProxy<Signal<Args...>> {
public:
    SignalProxy() noexcept = default;
    explicit SignalProxy(const Signal<Args...>& signal) : impl_(signal.weakImpl()) {}

    void operator()(Args... args) const
    {
        auto impl = impl_.lock();
        if (!impl)
            return;
        // Emit without owning: a slot that destroys the signal's owner must end
        // the emission, as with a direct emit. Signals live on one thread, so
        // the owner still holds the implementation here.
        SignalImpl<Args...>* raw = impl.get();
        impl.reset();
        raw->emit(args...);
    }
    bool expired() const noexcept { return impl_.expired(); }

private:
    std::weak_ptr<SignalImpl<Args...>> impl_;
};

// Blocks a signal for the scope; harmless when the signal dies first.
class SignalBlocker {
public:
    template <typename... Args>
    explicit SignalBlocker(const Signal<Args...>& signal) : signal_(signal.weakImpl())
    {
        signal.block();
    }
    ~SignalBlocker()
    {
        if (auto signal = signal_.lock())
            signal->unblock();
    }
    SignalBlocker(const SignalBlocker&) = delete;
    SignalBlocker& operator=(const SignalBlocker&) = delete;

private:
    std::weak_ptr<BasicSignal> signal_;
};

} // namespace zarn
