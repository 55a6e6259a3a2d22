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
    friend class SlotRef;

    GuardedPtr<const GuardedObject> receiver_;
};

// One owning reference on a slot, as a signal's node holds it. It does not
// watch the slot: only these references free a slot, so none outlives it, and
// a slot that nothing else watches needs no control word.
class SlotRef {
public:
    SlotRef() noexcept = default;
    explicit SlotRef(BasicSlot* slot) noexcept : slot_(slot)
    {
        if (slot_ != nullptr)
            slot_->addOwnReference();
    }
    SlotRef(const SlotRef& other) noexcept : SlotRef(other.slot_) {}
    SlotRef(SlotRef&& other) noexcept : slot_(std::exchange(other.slot_, nullptr)) {}
    SlotRef& operator=(SlotRef other) noexcept
    {
        std::swap(slot_, other.slot_);
        return *this;
    }
    ~SlotRef() { reset(); }

    // Empty before the slot may go: its destructor can come back here.
    void reset() noexcept;
    BasicSlot* get() const noexcept { return slot_; }

private:
    BasicSlot* slot_ = nullptr;
};

template <typename... Args>
class SlotBase : public BasicSlot {
public:
    virtual void invoke(Args... args) = 0;
};

template <typename... Args>
using Slot = SlotBase<Args...>;

// Chooses how many of the signal's arguments reach a connected member.
template <int N>
struct Arity {
    static constexpr int value = N;
};

namespace detail {

template <typename F, typename Tuple, typename Seq>
struct InvocableWithPrefix;
template <typename F, typename Tuple, std::size_t... I>
struct InvocableWithPrefix<F, Tuple, std::index_sequence<I...>>
    : std::is_invocable<F&, std::tuple_element_t<I, Tuple>&...> {};

// Whether F takes the first N arguments.
template <typename F, int N, typename... Args>
constexpr bool takesLeading()
{
    if constexpr (N < 0 || N > int(sizeof...(Args)))
        return false;
    else
        return InvocableWithPrefix<F, std::tuple<Args...>, std::make_index_sequence<std::size_t(N)>>::value;
}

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

// Calls f with the first N arguments; its result is dropped.
template <std::size_t N, typename F, typename... A>
inline void invokePrefix(F& f, A&... args)
{
    if constexpr (N == 0) {
        static_cast<void>(std::invoke(f));
    } else {
        auto refs = std::tie(args...);
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            static_cast<void>(std::invoke(f, std::get<I>(refs)...));
        }(std::make_index_sequence<N>{});
    }
}

// A receiver's member function as a callable.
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

[[noreturn]] void throwNoReceiver();

} // namespace detail

// The slot of one connection: the stored callable F, called with the first N
// of the signal's arguments. A by-value argument reaches each slot as that
// slot's own copy, destroyed after the call.
template <typename F, int N, typename... Args>
class SlotImpl final : public SlotBase<Args...> {
public:
    static_assert(N >= 0 && N <= int(sizeof...(Args)), "the arity exceeds the signal's arguments");
    static_assert(detail::takesLeading<F, N, Args...>(),
                  "the slot cannot be called with the first N of the signal's arguments");

    template <typename G>
    explicit SlotImpl(G&& f) : callable_(std::forward<G>(f))
    {
    }

    void invoke(Args... args) override { detail::invokePrefix<std::size_t(N)>(callable_, args...); }

private:
    F callable_;
};

// Result of a connection: the signal and the slot just linked; slot is null
// when nothing was linked.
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
protected:
    struct Node {
        SlotRef slot;
        Node* next = nullptr;
    };

public:
    // The record of one running emission, on the emitting thread's stack. The
    // records of one signal form a stack; the signal's destructor detaches
    // them, which is how a walk learns that a slot has destroyed the signal.
    class EmitScope {
    public:
        explicit EmitScope(BasicSignal& signal) noexcept : previous_(signal.emission_), signal_(&signal)
        {
            signal.emission_ = this;
        }
        ~EmitScope()
        {
            if (signal_ != nullptr)
                signal_->emission_ = previous_;
            // kept_ goes last: the slot's destructor may use the signal again.
        }
        EmitScope(const EmitScope&) = delete;
        EmitScope& operator=(const EmitScope&) = delete;

        bool signalAlive() const noexcept { return signal_ != nullptr; }
        bool isOutermost() const noexcept { return previous_ == nullptr; }

    private:
        friend class BasicSignal;

        EmitScope* previous_;
        BasicSignal* signal_;
        // The node whose slot this emission is calling.
        Node* current_ = nullptr;
        // That slot, when it was disconnected or its signal destroyed during
        // the call: kept until the call returns.
        SlotRef kept_;
    };

    BasicSignal() noexcept = default;
    // The copy shares the slot objects, in the same order; emptied nodes stay
    // emptied. Nothing else is copied.
    BasicSignal(const BasicSignal& other);
    BasicSignal& operator=(const BasicSignal&) = delete;
    ~BasicSignal() override;

    virtual void disconnectSlot(BasicSlot* slot) = 0;
    virtual bool hasSlot(BasicSlot* slot) const = 0;

    // Appends a node for the slot; nothing is linked for an empty reference.
    SignalConnectionTemporary connectSlot(SlotRef slot);
    // Removes every slot whose receiver is the given object.
    void disconnectReceiver(const GuardedObject* receiver);

    void block() noexcept { ++blockCount_; }
    void unblock() noexcept { --blockCount_; }
    bool isBlocked() const noexcept { return blockCount_ > 0; }
    int32_t blockCount() const noexcept { return blockCount_; }
    bool isEmitting() const noexcept { return emission_ != nullptr; }
    // Linked nodes, those not live any more included.
    std::size_t nodeCount() const noexcept;
    // Nodes whose slot would be called now.
    std::size_t liveSlotCount() const noexcept;

protected:
    // The node's slot when it is live (set, and its receiver alive), else null.
    static BasicSlot* liveSlot(const Node& node) noexcept
    {
        BasicSlot* slot = node.slot.get();
        return slot != nullptr && slot->isReceiverValid() ? slot : nullptr;
    }

    void removeSlot(BasicSlot* slot);
    bool containsSlot(const BasicSlot* slot) const noexcept;
    // Detaches running emissions and frees every node; the signal is empty after.
    void releaseSlots() noexcept;

    // The emission walk; call(slot) invokes one live slot. Nothing is
    // allocated and no count is touched unless a slot has died.
    template <typename Call>
    void walk(Call&& call)
    {
        if (blockCount_ > 0)
            return;
        EmitScope scope(*this);
        Node* previous = nullptr;
        Node* node = head_;
        // The signal may be gone after any call or freed slot: test it before
        // touching a node.
        while (scope.signalAlive() && node != nullptr) {
            Node* next = node->next;
            if (BasicSlot* slot = liveSlot(*node)) {
                previous = node;
                scope.current_ = node;
                call(*slot);
                scope.current_ = nullptr;
                scope.kept_.reset();
            } else if (scope.isOutermost()) {
                unlinkAndFree(previous, node);
            } else {
                previous = node;
            }
            node = next;
        }
    }

private:
    Node* newNode(SlotRef&& slot);
    // Takes an unlinked node back. A heap node joins `doomed`, for freeList;
    // the signal's own node is free again at once and hands its slot to
    // `ownSlot`, which the caller lets go last.
    void retire(Node* node, Node*& doomed, SlotRef& ownSlot) noexcept;
    // Unlinks before freeing: a slot's destructor may come back to this signal.
    void unlinkAndFree(Node* previous, Node* node) noexcept;
    // Empties a node during an emission; a slot that is running stays alive
    // until the outermost of its calls returns.
    void emptyNode(Node& node) noexcept;
    // Frees heap nodes only; a slot's destructor may end the signal meanwhile.
    static void freeList(Node* node) noexcept;

    EmitScope* emission_ = nullptr;
    int32_t blockCount_ = 0;
    bool ownNodeUsed_ = false;
    Node* head_ = nullptr;
    // Most signals have one slot at a time: its node lives here, beside the
    // signal, rather than in a block of its own.
    Node ownNode_;
};

// The slot list over one slot type: disconnection, lookup and the typed walk.
template <typename SlotT>
class BasicSignalTemplate : public BasicSignal {
    static_assert(std::is_base_of_v<BasicSlot, SlotT>);

public:
    using SlotType = SlotT;

    BasicSignalTemplate() noexcept = default;
    BasicSignalTemplate(const BasicSignalTemplate&) = default;
    ~BasicSignalTemplate() override { releaseSlots(); }

    void disconnectSlot(BasicSlot* slot) override { removeSlot(slot); }
    bool hasSlot(BasicSlot* slot) const override { return containsSlot(slot); }

protected:
    template <typename... A>
    void emitSlots(A&... args)
    {
        walk([&](BasicSlot& slot) { static_cast<SlotT&>(slot).invoke(args...); });
    }
};

template <typename... Args>
class SignalImpl : public BasicSignalTemplate<Slot<Args...>> {
public:
    using SlotType = Slot<Args...>;

    SignalImpl() noexcept = default;
    SignalImpl(const SignalImpl&) = default;

    void emit(Args... args) { this->emitSlots(args...); }

    // Links a slot calling f with the first N arguments; with a receiver the
    // slot is skipped once the receiver has died. The slot is undone when any
    // step throws.
    template <int N, typename F>
    SignalConnectionTemporary connectWith(const GuardedObject* receiver, F&& f)
    {
        auto slot = std::make_unique<SlotImpl<std::decay_t<F>, N, Args...>>(std::forward<F>(f));
        slot->setReceiver(receiver);
        return this->connectSlot(SlotRef(slot.release()));
    }

    // Connects f with as many leading arguments as it takes.
    template <typename F>
    SignalConnectionTemporary connectCallable(const GuardedObject* receiver, F&& f)
    {
        constexpr int n = detail::slotArity<std::decay_t<F>, Args...>();
        static_assert(n >= 0, "the slot cannot be called with a leading part of the signal's arguments");
        return connectWith<n>(receiver, std::forward<F>(f));
    }
};

// The connection interface of every signal (SignalT derives from it and gives
// impl()).
template <typename SignalT>
class SlotConnector0 {
public:
    // receiver->member(first N arguments); never called once the receiver has
    // died. R must derive from T and from GuardedObject; the receiver must not
    // be null.
    template <int N, typename T, typename R, typename Ret, typename... P>
    SignalConnectionTemporary connectN(R* receiver, Ret (T::*member)(P...), const Arity<N>&) const
    {
        static_assert(N == int(sizeof...(P)), "the member must take exactly N parameters");
        return connectMember<N, T>(receiver, member);
    }
    template <int N, typename T, typename R, typename Ret, typename... P>
    SignalConnectionTemporary connectN(R* receiver, Ret (T::*member)(P...) const, const Arity<N>&) const
    {
        static_assert(N == int(sizeof...(P)), "the member must take exactly N parameters");
        return connectMember<N, T>(receiver, member);
    }

    // A callable without receiver, called with as many leading arguments as it
    // takes until it is disconnected or the signal dies. A callable that must
    // not outlive an object captures a guarded handle on it.
    template <typename F>
        requires(!std::is_member_function_pointer_v<std::decay_t<F>>)
    SignalConnectionTemporary connect(F&& f) const
    {
        return self().impl()->connectCallable(nullptr, std::forward<F>(f));
    }

    // Short forms: connectN with N the member's parameter count, and a callable
    // guarded by a receiver (null: unguarded).
    template <typename T, typename R, typename Ret, typename... P>
    SignalConnectionTemporary connect(R* receiver, Ret (T::*member)(P...)) const
    {
        return connectN(receiver, member, Arity<int(sizeof...(P))>{});
    }
    template <typename T, typename R, typename Ret, typename... P>
    SignalConnectionTemporary connect(R* receiver, Ret (T::*member)(P...) const) const
    {
        return connectN(receiver, member, Arity<int(sizeof...(P))>{});
    }
    template <typename R, typename F>
        requires(!std::is_member_function_pointer_v<std::decay_t<F>>) &&
                std::is_base_of_v<GuardedObject, std::remove_cv_t<R>>
    SignalConnectionTemporary connect(R* receiver, F&& f) const
    {
        return self().impl()->connectCallable(receiver, std::forward<F>(f));
    }

private:
    const SignalT& self() const noexcept { return static_cast<const SignalT&>(*this); }

    template <int N, typename T, typename R, typename M>
    SignalConnectionTemporary connectMember(R* receiver, M member) const
    {
        static_assert(std::is_base_of_v<GuardedObject, std::remove_cv_t<R>>,
                      "a receiver must derive from zarn::GuardedObject");
        static_assert(std::is_base_of_v<T, std::remove_cv_t<R>>, "the member must belong to the receiver's class");
        if (receiver == nullptr)
            detail::throwNoReceiver();
        return self().impl()->template connectWith<N>(receiver, detail::MemberCall<R, M>{receiver, member});
    }
};

template <typename SignalT>
class SignalProxy;

// The value-type signal an object exposes; it owns its implementation.
template <typename... Args>
class Signal : public SlotConnector0<Signal<Args...>> {
public:
    using Impl = SignalImpl<Args...>;

    Signal() : impl_(std::make_shared<Impl>()) {}
    // A copy calls the same slot objects; connections made later are its own.
    Signal(const Signal& other) : SlotConnector0<Signal>(), impl_(std::make_shared<Impl>(*other.impl_)) {}
    Signal& operator=(const Signal& other)
    {
        if (this != &other)
            impl_ = std::make_shared<Impl>(*other.impl_);
        return *this;
    }

    void emit(Args... args) const { impl_->emit(std::forward<Args>(args)...); }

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
        raw->emit(std::forward<Args>(args)...);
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
