#pragma once
// Visitors over class families: a visitor derives from Visitor and from one
// VTarget<T> per class it handles. An object's accept finds the target by a
// checked cast, trying its own class first and then its bases in order.

#include <typeinfo>

namespace zarn {

class Visitor {
public:
    virtual ~Visitor() = default;
};

template <typename T>
class VTarget {
public:
    virtual ~VTarget() = default;
    virtual void visit(T& object) = 0;
};

// Visits object as a T when the visitor handles T; false otherwise.
template <typename T>
bool visitAs(Visitor& visitor, T& object)
{
    auto* target = dynamic_cast<VTarget<T>*>(&visitor);
    if (target == nullptr)
        return false;
    target->visit(object);
    return true;
}

// The last step of a chain: throws std::bad_cast when the visitor does not handle T.
template <typename T>
void visitAsOrThrow(Visitor& visitor, T& object)
{
    dynamic_cast<VTarget<T>&>(visitor).visit(object);
}

} // namespace zarn
