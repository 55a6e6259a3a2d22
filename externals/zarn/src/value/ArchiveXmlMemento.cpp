#include "zarn/value/ArchiveXmlMemento.h"

#include "zarn/markup/DomNode.h"
#include "zarn/markup/XmlDoc.h"
#include "zarn/value/ArchiveXml.h"

namespace zarn {

ArchiveXmlMemento::ArchiveXmlMemento(const ArchiveXml& source)
    : XmlCursorArchive(source.cursorState(), source.escaping(), static_cast<const Archive&>(source))
{
}

ArchiveXmlMemento::ArchiveXmlMemento(const ArchiveXmlMemento& other) = default;

ArchiveXmlMemento::~ArchiveXmlMemento() = default;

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
