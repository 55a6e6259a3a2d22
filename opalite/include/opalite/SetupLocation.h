#pragma once
// The place in a setup that something (a check message, a search result)
// points at: a counted handle on a setup node. The node's own code says how
// its nodes are counted, so the handle needs no node type of its own.

#include <utility>

class SetupLocation {
public:
    // How a node kind is kept alive; one static instance per node kind.
    struct Counter {
        void (*retain)(void* node) noexcept;
        void (*release)(void* node) noexcept;
    };

    SetupLocation() noexcept = default;
    // Holds one count on the node; a null node gives an empty location.
    SetupLocation(void* node, const Counter& counter) noexcept
        : node_(node), counter_(node ? &counter : nullptr)
    {
        if (node_)
            counter_->retain(node_);
    }
    SetupLocation(const SetupLocation& other) noexcept : node_(other.node_), counter_(other.counter_)
    {
        if (node_)
            counter_->retain(node_);
    }
    SetupLocation(SetupLocation&& other) noexcept
        : node_(std::exchange(other.node_, nullptr)), counter_(std::exchange(other.counter_, nullptr))
    {
    }
    SetupLocation& operator=(SetupLocation other) noexcept
    {
        std::swap(node_, other.node_);
        std::swap(counter_, other.counter_);
        return *this;
    }
    ~SetupLocation()
    {
        if (node_)
            counter_->release(node_);
    }

    void* node() const noexcept { return node_; }
    // Tells the node's code that the node is one of its kind.
    const Counter* counter() const noexcept { return counter_; }
    bool isEmpty() const noexcept { return node_ == nullptr; }
    explicit operator bool() const noexcept { return node_ != nullptr; }

    friend bool operator==(const SetupLocation& a, const SetupLocation& b) noexcept { return a.node_ == b.node_; }

private:
    void* node_ = nullptr;
    const Counter* counter_ = nullptr;
};
