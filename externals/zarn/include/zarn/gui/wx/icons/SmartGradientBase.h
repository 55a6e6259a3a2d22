#pragma once
// The observer list every gradient source keeps: newest first; one observer
// may be listed more than once.

#include <vector>

#include "zarn/gui/wx/icons/IGradientSource.h"

namespace zarn::gui::wx {

class SmartGradientBase : public IGradientSource {
public:
    SmartGradientBase() = default;
    // Observers belong to the object they registered with, never to a copy.
    SmartGradientBase(const SmartGradientBase&) {}
    SmartGradientBase& operator=(const SmartGradientBase&) { return *this; }
    // Frees the list without calling anyone.
    ~SmartGradientBase() override = default;

    void addObserver(IGradientObserver* observer) override;
    // Removes every entry of the observer.
    void removeObserver(IGradientObserver* observer) override;

    // Observers, newest first.
    std::vector<IGradientObserver*> observers() const;
    size_t observerCount() const noexcept { return observers_.size(); }

protected:
    // gradientChanged (this) on each observer, newest first.
    void notifyChanged();
    // sourceDestroyed (this, replacement) on each observer, newest first.
    void notifyDestroyed(IGradientSource* replacement);

private:
    template <typename Call>
    void forEachObserver(Call call);

    // Oldest first; walked from the back.
    std::vector<IGradientObserver*> observers_;
};

} // namespace zarn::gui::wx
