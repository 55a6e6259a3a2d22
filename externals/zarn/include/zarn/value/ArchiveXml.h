#pragma once
// zarn::ArchiveXml: an XML archive bound to one file (or stream), over a
// zarn::Dom. A reading archive parses the whole input when it is made; a
// writing archive builds the document in memory and touches the target only
// when it is closed, so a failed or interrupted serialisation never damages
// the previous file. The text is the one ArchiveXmlDoc writes: UTF-8, texts
// and attribute values read back exactly (line breaks, tabs, runs of blanks
// and characters beyond the BMP included).

#include <cstdint>
#include <iosfwd>
#include <string>

#include "zarn/io/Archive.h"
#include "zarn/markup/Dom.h"
#include "zarn/value/XmlArchiveCursor.h"

namespace zarn {

// ArchiveException "Invalid XML name: \"%0\"" for a name XML cannot carry.
void checkXmlName(const String& name);
// ArchiveException for a character no XML 1.0 text can hold, not even as a
// reference: control characters other than tab, line feed and carriage
// return, U+FFFE, U+FFFF and surrogate halves standing alone.
void checkXmlText(const String& text);

class ArchiveXml : public Archive {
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

    const DomPtr& document() const noexcept { return cursor_.document(); }
    XmlArchiveCursor& cursor() noexcept { return cursor_; }
    const XmlArchiveCursor& cursorState() const noexcept { return cursor_; }
    bool escaping() const noexcept { return escape_; }

    // --- the archive interface ---
    // Reading a value where there is none (inside a missing element, or an
    // element holding only elements) gives an empty text.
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
    // An ArchiveXmlMemento at the current position, sharing the document.
    RCPtr<ArchiveMemento> createMemento() override;

private:
    void openFile();
    void readDocument(std::istream& in);
    // Takes the parsed document, or throws ArchiveCorruptedException and
    // keeps the one it had.
    void adopt(Dom& fresh, XmlParseResult result);
    void writeDocument();
    // Inside a catch: passes an archive exception on as it is and turns any
    // other failure of reading into one.
    [[noreturn]] void rethrowOpenFailure() const;

    XmlArchiveCursor cursor_;
    bool closed_ = false;
    bool pretty_ = false;
    int indentStep_ = 4;
    bool indentWithTabs_ = true;
    bool escape_ = true;
    int textMode_ = 0;
};

} // namespace zarn
