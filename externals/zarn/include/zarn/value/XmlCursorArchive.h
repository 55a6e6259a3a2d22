#pragma once
// zarn::XmlCursorArchive: the archive operations of the archives that keep
// their data in a zarn::Dom, carried out by an XmlArchiveCursor. The file
// archive (over Archive) and its memento (over ArchiveMemento) differ only in
// where they start and what they do with the document afterwards.

#include <concepts>
#include <string>
#include <utility>

#include "zarn/io/Archive.h"
#include "zarn/io/ArchiveMemento.h"
#include "zarn/value/XmlArchiveCursor.h"

namespace zarn {

// ArchiveException "Invalid XML name: \"%0\"" for a name XML cannot carry.
void checkXmlName(const String& name);
// ArchiveException for a character no XML 1.0 text can hold, not even as a
// reference: control characters other than tab, line feed and carriage
// return, U+FFFE, U+FFFF and surrogate halves standing alone.
void checkXmlText(const String& text);

template <std::derived_from<Archive> Base>
class XmlCursorArchive : public Base {
public:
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
    // Numbers are written as the base writes them (writeValueAsText), made
    // as ASCII where they go without a string between.
    using Base::write;
    void write(bool value) override;
    void write(int value) override;
    void write(unsigned int value) override;
    void write(long long value) override;
    void write(unsigned long long value) override;
    void write(float value) override;
    void write(double value) override;
    // Plain numbers still held as the reader's bytes are read from them;
    // every other text goes through readString as in the base.
    using Base::read;
    void read(bool& value) override;
    void read(int& value) override;
    void read(unsigned int& value) override;
    void read(long long& value) override;
    void read(unsigned long long& value) override;
    void read(float& value) override;
    void read(double& value) override;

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

protected:
    // The base is made from the remaining arguments.
    template <typename... Args>
    XmlCursorArchive(XmlArchiveCursor cursor, bool escape, Args&&... args)
        : Base(std::forward<Args>(args)...), cursor_(std::move(cursor)), escape_(escape)
    {
    }
    XmlCursorArchive(const XmlCursorArchive& other) : Base(other), cursor_(other.cursor_), escape_(other.escape_) {}
    XmlCursorArchive& operator=(const XmlCursorArchive&) = delete;
    ~XmlCursorArchive() override = default;

    template <typename T>
    bool readPlainValue(T& value) const noexcept;
    template <typename T>
    void writePlainValue(T value);

    XmlArchiveCursor cursor_;
    // The name asked for last, its memory kept for the next.
    String nameScratch_;
    bool escape_;
};

extern template class XmlCursorArchive<Archive>;
extern template class XmlCursorArchive<ArchiveMemento>;

} // namespace zarn
