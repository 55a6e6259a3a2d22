#pragma once
// Where an item sits in its session: the (TID, index) steps from the root down
// to it. Undo records keep locations, not handles, so that they find the item
// again after the tree changed around it.

#include <opalite/Session.h>

#include <boost/unordered/unordered_flat_set.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace Opalite5 {

struct TidIndex {
    uint16_t tid = 0;
    int32_t index = 0;
    friend bool operator==(const TidIndex&, const TidIndex&) = default;
};

using TidPath = std::vector<TidIndex>;

// The steps of the item and its ancestors, root first; the root has none.
void tidPath(OP5_ITEM item, TidPath& steps);
// Follows the steps from the session's root; null when a step does not exist.
OP5_ITEM itemAtPath(OP5_SESSION session, const TidPath& steps);
inline OP5_ITEM itemAtPath(const Session& session, const TidPath& steps)
{
    return itemAtPath(session.handle(), steps);
}
// The child of that TID at that index, or null.
OP5_ITEM childAt(OP5_ITEM parent, uint16_t tid, int32_t index);
// Compares the subtrees below a and b (not the values of a and b themselves),
// over the child TIDs that a has.
bool itemsEqual(OP5_ITEM a, OP5_ITEM b);

} // namespace Opalite5

// An immutable location, shared between the undo records of one document.
class OpaliteLocation {
public:
    explicit OpaliteLocation(Opalite5::TidPath steps) : steps_(std::move(steps)) {}

    const Opalite5::TidPath& steps() const noexcept { return steps_; }
    size_t size() const noexcept { return steps_.size(); }
    OP5_ITEM resolve(OP5_SESSION session) const { return Opalite5::itemAtPath(session, steps_); }

    friend bool operator==(const OpaliteLocation& a, const OpaliteLocation& b)
    {
        return a.steps_ == b.steps_;
    }

private:
    Opalite5::TidPath steps_;
};

using OpaliteLocationPtr = std::shared_ptr<const OpaliteLocation>;

// XXH32 chained over every step's TID bytes, then its index bytes (little-endian).
uint32_t locationHash(const Opalite5::TidPath& steps) noexcept;

// Interns equal locations as one shared object. A location nobody holds any
// more may leave the table: every edit of a large import takes one, and
// keeping them all would hold memory that only the document's close frees.
class OpaliteLocationTable {
public:
    OpaliteLocationPtr intern(const Opalite5::TidPath& steps);
    // The location of the item, interned.
    OpaliteLocationPtr locationOf(OP5_ITEM item);
    size_t size() const noexcept { return table_.size(); }

private:
    // Below this many entries nothing is looked for to drop.
    static constexpr size_t kFirstSweep = 1024;
    // Drops the entries only the table holds; the next sweep waits until
    // the table has doubled, so each intern pays for it once on average.
    void sweep();

    // Each entry keeps its hash: growing the table then reads no location,
    // and a flat table costs no allocation per entry. A batch of thousands
    // of new items interns thousands of locations.
    struct Entry {
        uint32_t hash = 0;
        OpaliteLocationPtr location;
    };
    // A path looked for, hashed once.
    struct Probe {
        uint32_t hash = 0;
        const Opalite5::TidPath& steps;
    };
    struct Hash {
        using is_transparent = void;
        size_t operator()(const Entry& e) const noexcept { return e.hash; }
        size_t operator()(const Probe& p) const noexcept { return p.hash; }
    };
    struct Equal {
        using is_transparent = void;
        bool operator()(const Entry& a, const Entry& b) const noexcept
        {
            return a.hash == b.hash && a.location->steps() == b.location->steps();
        }
        bool operator()(const Probe& a, const Entry& b) const noexcept
        {
            return a.hash == b.hash && a.steps == b.location->steps();
        }
        bool operator()(const Entry& a, const Probe& b) const noexcept { return (*this)(b, a); }
    };
    boost::unordered_flat_set<Entry, Hash, Equal> table_;
    size_t sweepAt_ = kFirstSweep;
};
