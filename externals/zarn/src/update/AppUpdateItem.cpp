/*
 * Fills an AppUpdateItem from the XML text of an update description, leaving fields alone when
 * there is no update element.
 */
#include "zarn/update/AppUpdateItem.h"

#include "zarn/value/ArchiveXmlDoc.h"
#include "zarn/markup/Dom.h"
#include "zarn/markup/XmlDoc.h"

namespace zarn {

void parseUpdateDocument(const String& text, AppUpdateItem& item, const String& source)
{
    ArchiveXmlDoc archive(archiveflags::kRead);
    // A damaged description names where it came from.
    archive.setFileName(source);
    archive.parse(toUtf8(text));
    ArchiveElementScope update(archive, L"update");
    if (!update)
        return;
    serializeElement(archive, L"name", item.name);
    serializeElement(archive, L"version", item.version);
    serializeElement(archive, L"installer", item.installer);
    serializeElement(archive, L"sha256", item.sha256);
    // This scope moves the archive's cursor onto the notes, which is why currentNode() below names
    // them.
    ArchiveElementScope whatsNew(archive, L"whats_new");
    if (whatsNew) {
        Dom notes;
        // The notes may hold child elements, which a plain string read would drop, so the subtree
        // is rebuilt and serialized as markup.
        XmlDoc::appendFromTable(archive.document(), notes.root(), archive.currentNode());
        String markup;
        Dom::childrenToString(notes.root(), markup);
        item.whats_new = markup;
    }
}

} // namespace zarn
