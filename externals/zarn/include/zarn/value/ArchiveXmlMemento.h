#pragma once
// zarn::ArchiveXmlMemento: a position inside an ArchiveXml kept for later. It
// shares the archive's DOM and carries its own copy of the archive's cursor,
// so it reads or writes the same document at the remembered element, also
// after the archive has moved on or is gone.

#include "zarn/io/ArchiveMemento.h"
#include "zarn/markup/Dom.h"
#include "zarn/value/XmlCursorArchive.h"

namespace zarn {

class ArchiveXml;

class ArchiveXmlMemento : public XmlCursorArchive<ArchiveMemento> {
public:
    // The archive's state and a copy of its cursor at its current position.
    explicit ArchiveXmlMemento(const ArchiveXml& source);
    ArchiveXmlMemento(const ArchiveXmlMemento& other);
    ArchiveXmlMemento& operator=(const ArchiveXmlMemento&) = delete;
    ~ArchiveXmlMemento() override;

    // The content of the element (or document) the memento stands on: its
    // attributes and children, replayed into the target. Nothing inside a
    // missing element.
    void copyTo(Archive& target) override;
    RCPtr<ArchiveMemento> clone() override;
    // The whole shared document as indented XML text.
    String toString() override;
};

} // namespace zarn
