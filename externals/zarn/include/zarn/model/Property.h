#pragma once
// zarn::Property: the base of every editable value shown in a property grid or
// form. It keeps its listeners and two boolean states; the typed value and its
// editors build on it.

#include <cstddef>
#include <forward_list>
#include <functional>
#include <utility>

namespace zarn {

class Property;

class PropertyListener {
public:
    virtual ~PropertyListener() = default;
    virtual void propertyChanged(Property& property) = 0;
};

class Property {
public:
    Property() = default;
    Property(const Property&) = delete;
    Property& operator=(const Property&) = delete;
    virtual ~Property() = default;

    virtual bool conditionState() const { return conditionState_; }
    virtual void setConditionState(bool state) { conditionState_ = state; }
    virtual bool primaryState() const { return primaryState_; }
    // Notifies the listeners whether or not the state changed.
    virtual void setPrimaryState(bool state);
    // Recomputes the condition state from the condition function, if any.
    virtual void updateConditionState();

    void setCondition(std::function<bool()> condition) { condition_ = std::move(condition); }

    // Calls every listener in the order they were added. A listener may remove
    // listeners (itself included) meanwhile: their nodes are only cleared and
    // are unlinked once the outermost notification ends.
    void notifyListeners();

    void addListener(PropertyListener* listener);
    void removeListener(PropertyListener* listener);

    bool isNotifying() const noexcept { return busy_; }
    // Nodes in the listener list, cleared ones included.
    std::size_t listenerNodeCount() const noexcept;

private:
    void unlinkClearedNodes() noexcept;

    bool busy_ = false;
    std::forward_list<PropertyListener*> listeners_;
    bool primaryState_ = true;
    bool conditionState_ = true;
    std::function<bool()> condition_;
};

} // namespace zarn
