#include "zarn/value/ArchiveXmlMemento.h"

#include "zarn/markup/DomNode.h"
#include "zarn/markup/XmlDoc.h"
#include "zarn/value/ArchiveXml.h"

namespace zarn {

namespace {

String nameOf(const wchar_t* name) { return name != nullptr ? fromStdWString(name) : String(); }

} // namespace

ArchiveXmlMemento::ArchiveXmlMemento(const ArchiveXml& source)
    : ArchiveMemento(static_cast<const Archive&>(source)), cursor_(source.cursorState()), escape_(source.escaping())
{
}

ArchiveXmlMemento::ArchiveXmlMemento(const ArchiveXmlMemento& other)
    : ArchiveMemento(other), cursor_(other.cursor_), escape_(other.escape_)
{
}

ArchiveXmlMemento::~ArchiveXmlMemento() = default;

void ArchiveXmlMemento::readString(String& value)
{
    if (!cursor_.readString(value))
        value.clear();
}

void ArchiveXmlMemento::writeString(const String& value)
{
    checkXmlText(value);
    cursor_.writeString(value, !escape_);
}

void ArchiveXmlMemento::readUtf8(std::string& value)
{
    if (!cursor_.readUtf8(value))
        value.clear();
}

void ArchiveXmlMemento::writeUtf8(const std::string& value) { writeString(fromUtf8(std::string_view(value))); }

void ArchiveXmlMemento::comment(const String& text)
{
    if (!isReading())
        cursor_.writeComment(text);
}

bool ArchiveXmlMemento::beginElement(const wchar_t* name)
{
    const String text = nameOf(name);
    if (!isReading() && !cursor_.isAttributeSelected())
        checkXmlName(text);
    return cursor_.enterElement(text);
}

void ArchiveXmlMemento::endElement() { cursor_.leaveElement(); }

bool ArchiveXmlMemento::hasElement(const wchar_t* name) { return cursor_.hasElement(nameOf(name)); }

bool ArchiveXmlMemento::beginCData() { return cursor_.beginCData(); }

void ArchiveXmlMemento::endCData() { cursor_.endCData(); }

bool ArchiveXmlMemento::beginAttribute(const wchar_t* name)
{
    const String text = nameOf(name);
    if (!isReading())
        checkXmlName(text);
    return cursor_.selectAttribute(text);
}

bool ArchiveXmlMemento::inAttribute() const { return cursor_.isAttributeSelected(); }

void ArchiveXmlMemento::endAttribute() { cursor_.releaseAttribute(); }

bool ArchiveXmlMemento::hasAttribute(const wchar_t* name) { return cursor_.hasAttribute(nameOf(name)); }

bool ArchiveXmlMemento::enterFirstChild() { return cursor_.enterFirstChild(); }

bool ArchiveXmlMemento::enterNextChild() { return cursor_.enterNextChild(); }

String ArchiveXmlMemento::elementName() { return cursor_.elementName(); }

void ArchiveXmlMemento::copyTo(Archive& target)
{
    const DomNode* node = cursor_.currentNode();
    if (node != nullptr && node->isComposite())
        node->writeContentTo(target);
}

RCPtr<ArchiveMemento> ArchiveXmlMemento::clone() { return RCPtr<ArchiveMemento>(new ArchiveXmlMemento(*this)); }

String ArchiveXmlMemento::toString()
{
    XmlDoc codec;
    codec.setPretty(true);
    codec.setIndentStep(4);
    codec.setIndentWithTabs(true);
    String text;
    codec.writeToString(*cursor_.document(), text);
    return text;
}

} // namespace zarn
