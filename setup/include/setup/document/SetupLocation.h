#pragma once
// The place in a setup that something (a check message, a search result)
// points at: a counted handle on a setup node. Any counted object will do, so
// the handle needs no node type of its own; the node code asks for its kind.

#include "zarn/base/RCPtr.h"

#include <concepts>
#include <utility>

class SetupLocation {
public:
    using Node = zarn::thread::RCObjectBase;

    SetupLocation() noexcept = default;
    template <class T>
        requires std::derived_from<T, Node>
    SetupLocation(zarn::RCPtr<T> node) noexcept : node_(std::move(node))
    {
    }

    Node* node() const noexcept { return node_.get(); }
    // The node as its own kind; null when it is not one (or there is none).
    template <class T>
    T* nodeAs() const noexcept
    {
        return dynamic_cast<T*>(node_.get());
    }
    bool isEmpty() const noexcept { return !node_; }
    explicit operator bool() const noexcept { return static_cast<bool>(node_); }

    friend bool operator==(const SetupLocation& a, const SetupLocation& b) noexcept { return a.node_ == b.node_; }

private:
    zarn::RCPtr<Node> node_;
};
