#pragma once
// The observer list shared by every colour source. Newest registration first.

#include <forward_list>

#include "zarn/gui/wx/core/IColourSource.h"

namespace zarn::gui::wx {

class SmartColourBase : public IColourSource {
public:
    SmartColourBase() = default;
    // Observers belong to the object, not to its value.
    SmartColourBase(const SmartColourBase&) : SmartColourBase() {}
    SmartColourBase& operator=(const SmartColourBase&) { return *this; }
    // Frees the list without telling anyone.
    ~SmartColourBase() override = default;

    void addObserver(IColourObserver* observer) override;
    void removeObserver(IColourObserver* observer) override;

    bool hasObservers() const noexcept { return !observers_.empty(); }
    size_t observerCount() const noexcept;

protected:
    // colourChanged(this) on each observer, newest first.
    void notifyObservers();
    // sourceReplaced(this, replacement) on each observer, newest first.
    void notifySourceReplaced(IColourSource* replacement);
    // Number of registrations removed.
    size_t removeObserverEntries(IColourObserver* observer);

private:
    template <typename F>
    void forEachObserver(F&& f);

    std::forward_list<IColourObserver*> observers_;
};

} // namespace zarn::gui::wx
