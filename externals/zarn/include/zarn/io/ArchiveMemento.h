#pragma once
// zarn::ArchiveMemento: a reference-counted archive that stands for one
// position inside a larger archive, so serialise code can come back to a
// subtree later or hand it to another object.

#include "zarn/io/Archive.h"
#include "zarn/base/RCPtr.h"

namespace zarn {

// Reference-counted archive that stands for one position in a larger archive.
class ArchiveMemento : public Archive, public thread::RCObjectBase {
public:
    using Archive::Archive;
    ArchiveMemento(const ArchiveMemento& other) : Archive(other), thread::RCObjectBase() {}
    // A memento of another kind of archive: its state, never its owned stream.
    explicit ArchiveMemento(const Archive& source) : Archive(source), thread::RCObjectBase() {}

    // Replays the memento's current subtree into another archive.
    virtual void copyTo(Archive& target) = 0;
    void writeContentTo(Archive& target) { copyTo(target); }
    // A new memento at the same position, independent of this one.
    virtual RCPtr<ArchiveMemento> clone() = 0;
    // The memento's document as text; empty for a plain memento.
    virtual String toString();
};

} // namespace zarn
