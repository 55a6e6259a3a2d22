#pragma once
// A plain list of observers that tolerates observers leaving while it calls
// them: a removed entry is skipped at once and pruned when the outermost call
// is over.
//
// Some lists hold thousands (every gauge of a setup on one page item, every
// page on the document), so adding and removing cost O(1): past a few
// entries a lookup table finds an entry's slot, and a removed slot is left
// empty until empty slots outnumber the rest, then all are pruned at once.
// Most lists hold one listener (a channel on its item): that one is kept
// inline, so a document of many such nodes makes no block per list.

#include <boost/container/small_vector.hpp>
#include <boost/unordered/unordered_flat_map.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

namespace Opalite5 {

template <class Listener>
class ListenerList {
public:
    void add(Listener* listener)
    {
        if (!listener)
            return;
        if (slots_) {
            if (!slots_->try_emplace(listener, listeners_.size()).second)
                return;
        } else if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end()) {
            return;
        }
        listeners_.push_back(listener);
        if (!slots_ && listeners_.size() - holes_ > kIndexedFrom)
            index();
    }

    void remove(Listener* listener)
    {
        if (!listener)
            return;
        size_t slot = 0;
        if (slots_) {
            const auto found = slots_->find(listener);
            if (found == slots_->end())
                return;
            slot = found->second;
            slots_->erase(found);
        } else {
            const auto found = std::find(listeners_.begin(), listeners_.end(), listener);
            if (found == listeners_.end())
                return;
            slot = static_cast<size_t>(found - listeners_.begin());
        }
        listeners_[slot] = nullptr;
        ++holes_;
        if (depth_ == 0)
            pruneWhenSparse();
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
                    list.pruneWhenSparse();
            }
        } leave{*this};
        for (size_t i = 0; i < listeners_.size(); ++i)
            if (Listener* listener = listeners_[i])
                call(*listener);
    }

    bool empty() const noexcept { return listeners_.size() == holes_; }

private:
    // Below this many a scan is as quick as the table and costs no memory.
    static constexpr size_t kIndexedFrom = 16;

    void index()
    {
        slots_ = std::make_unique<boost::unordered_flat_map<Listener*, size_t>>();
        slots_->reserve(listeners_.size());
        for (size_t i = 0; i < listeners_.size(); ++i)
            if (listeners_[i])
                slots_->emplace(listeners_[i], i);
    }

    // Keeps the order; a small list is kept without holes, as a scan passes them.
    void pruneWhenSparse()
    {
        if (holes_ == 0 || (holes_ * 2 <= listeners_.size() && listeners_.size() > kIndexedFrom))
            return;
        listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), nullptr), listeners_.end());
        holes_ = 0;
        if (slots_)
            for (size_t i = 0; i < listeners_.size(); ++i)
                (*slots_)[listeners_[i]] = i;
    }

    boost::container::small_vector<Listener*, 1> listeners_;
    std::unique_ptr<boost::unordered_flat_map<Listener*, size_t>> slots_;
    uint32_t holes_ = 0;
    int32_t depth_ = 0;
};

} // namespace Opalite5
