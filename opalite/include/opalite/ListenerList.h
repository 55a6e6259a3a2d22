#pragma once
// A plain list of observers that tolerates observers leaving while it calls
// them: a removed entry is skipped at once and pruned when the outermost call
// is over.

#include <algorithm>
#include <utility>
#include <vector>

namespace Opalite5 {

template <class Listener>
class ListenerList {
public:
    void add(Listener* listener)
    {
        if (listener && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
            listeners_.push_back(listener);
    }

    void remove(Listener* listener)
    {
        const auto found = std::find(listeners_.begin(), listeners_.end(), listener);
        if (found == listeners_.end())
            return;
        if (depth_ > 0)
            *found = nullptr;
        else
            listeners_.erase(found);
    }

    // Calls each listener in list order; listeners added meanwhile are called too.
    template <class Call>
    void forEach(Call&& call)
    {
        ++depth_;
        struct Leave {
            ListenerList& list;
            ~Leave()
            {
                if (--list.depth_ == 0)
                    list.listeners_.erase(std::remove(list.listeners_.begin(), list.listeners_.end(), nullptr),
                                          list.listeners_.end());
            }
        } leave{*this};
        for (size_t i = 0; i < listeners_.size(); ++i)
            if (Listener* listener = listeners_[i])
                call(*listener);
    }

    bool empty() const noexcept
    {
        return std::none_of(listeners_.begin(), listeners_.end(), [](Listener* l) { return l != nullptr; });
    }

private:
    std::vector<Listener*> listeners_;
    int depth_ = 0;
};

} // namespace Opalite5
