#pragma once
// zarn::ArchiveXml: an XML archive bound to one file (or stream), over a
// zarn::Dom. A reading archive parses the whole input when it is made; a
// writing archive builds the document in memory and touches the target only
// when it is closed, so a failed or interrupted serialisation never damages
// the previous file. The text is the one ArchiveXmlDoc writes: UTF-8, texts
// and attribute values read back exactly (line breaks, tabs, runs of blanks
// and characters beyond the BMP included).

#include <cstdint>
#include <exception>
#include <iosfwd>
#include <string>

#include "zarn/io/Archive.h"
#include "zarn/markup/Dom.h"
#include "zarn/value/XmlCursorArchive.h"

namespace zarn {

class ArchiveXml : public XmlCursorArchive<Archive> {
public:
    // flags: archiveflags; kRead reads the file now, kWrite replaces it on
    // close. kText is always added; kTyped selects the typed operations.
    // Writing: ArchiveInvalidFileException "Failed to open \"%1\" for
    // writing. Win32 last error: %2" when the target could not be replaced;
    // the check creates nothing. Reading: ArchiveCorruptedException for text
    // that is not XML (file, line and column in the report), ArchiveException
    // with the file name for any other failure.
    ArchiveXml(const String& fileName, uint32_t flags);
    // A caller's stream, which must outlive the archive.
    ArchiveXml(std::istream* input, uint32_t flags);
    ArchiveXml(std::ostream* output, uint32_t flags);
    // A document in memory only.
    explicit ArchiveXml(uint32_t flags);
    ArchiveXml(const ArchiveXml&) = delete;
    ArchiveXml& operator=(const ArchiveXml&) = delete;
    // Closes an archive not closed yet; a failure is logged, never thrown:
    // call close() to learn it.
    ~ArchiveXml() override;

    // Writing: the document goes to the output stream, or through a temporary
    // file beside the target, synced and renamed over it. ArchiveException
    // "Failed to write to \"%0\"" (and the cause) on failure; the previous
    // file is then untouched. Only the first call writes; reading archives
    // do nothing.
    void close();
    bool isClosed() const noexcept { return closed_; }

    // The typed writes stay visible beside the text form below.
    using Archive::write;
    // The document as text, its declaration naming UTF-8; with formatting
    // the archive's pretty and indentation options apply.
    void write(String* target, bool withFormatting) const;
    // Replaces the document by the parsed text and puts the read cursor on
    // its document node. ArchiveCorruptedException when it does not parse;
    // the document is then kept.
    void parse(const String& text);
    void setPretty() noexcept { pretty_ = true; }
    // Text values written afterwards go into the text as they are (they are
    // markup of their own); attribute values are still escaped.
    void disableEscaping() noexcept { escape_ = false; }
    void setTextMode(int mode) noexcept { textMode_ = mode; }
    int textMode() const noexcept { return textMode_; }

    // An ArchiveXmlMemento at the current position, sharing the document.
    RCPtr<ArchiveMemento> createMemento() override;

private:
    void openFile();
    void readDocument(std::istream& in);
    // Takes the parsed document, or throws ArchiveCorruptedException and
    // keeps the one it had.
    void adopt(DomPtr fresh, XmlParseResult result);
    void writeDocument();
    // Inside a catch: passes an archive exception on as it is and turns any
    // other failure of reading into one.
    [[noreturn]] void rethrowOpenFailure() const;

    bool closed_ = false;
    // Exceptions in flight when the archive was made: one more at its end
    // means the serialisation was cut short, and the target is left alone.
    int uncaughtAtStart_ = std::uncaught_exceptions();
    bool pretty_ = false;
    int indentStep_ = 4;
    bool indentWithTabs_ = true;
    int textMode_ = 0;
};

} // namespace zarn
