#pragma once
// zarn::ArchiveXmlMemento: a position inside an ArchiveXml kept for later. It
// shares the archive's DOM and carries its own copy of the archive's cursor,
// so it reads or writes the same document at the remembered element, also
// after the archive has moved on or is gone.

#include "zarn/io/ArchiveMemento.h"
#include "zarn/markup/Dom.h"
#include "zarn/value/XmlArchiveCursor.h"

namespace zarn {

class ArchiveXml;

class ArchiveXmlMemento : public ArchiveMemento {
public:
    // The archive's state and a copy of its cursor at its current position.
    explicit ArchiveXmlMemento(const ArchiveXml& source);
    ArchiveXmlMemento(const ArchiveXmlMemento& other);
    ArchiveXmlMemento& operator=(const ArchiveXmlMemento&) = delete;
    ~ArchiveXmlMemento() override;

    const DomPtr& document() const noexcept { return cursor_.document(); }
    XmlArchiveCursor& cursor() noexcept { return cursor_; }

    // --- the archive interface, carried out by the cursor ---
    void readString(String& value) override;
    // ArchiveException when the text holds a character XML cannot carry.
    void writeString(const String& value) override;
    void readUtf8(std::string& value) override;
    void writeUtf8(const std::string& value) override;
    void comment(const String& text) override;

    bool isStructured() const override { return true; }
    bool beginElement(const wchar_t* name) override;
    void endElement() override;
    bool hasElement(const wchar_t* name) override;
    bool beginCData() override;
    void endCData() override;
    bool beginAttribute(const wchar_t* name) override;
    bool inAttribute() const override;
    void endAttribute() override;
    bool hasAttribute(const wchar_t* name) override;
    bool enterFirstChild() override;
    bool enterNextChild() override;
    String elementName() override;

    // The content of the element (or document) the memento stands on: its
    // attributes and children, replayed into the target. Nothing inside a
    // missing element.
    void copyTo(Archive& target) override;
    RCPtr<ArchiveMemento> clone() override;
    // The whole shared document as indented XML text.
    String toString() override;

private:
    XmlArchiveCursor cursor_;
    bool escape_;
};

} // namespace zarn
