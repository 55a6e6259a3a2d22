/*
 * Adapts the archive interface to a cursor over a DOM document, converting names and checking
 * names and text before they reach the tree. Numbers and booleans take a short path that reads or
 * writes their characters directly in the document's memory where possible, and fall back on the
 * base archive otherwise. Element, attribute and CDATA calls are passed to the cursor, which keeps
 * the position, so begin and end calls must be paired as the cursor requires. One scratch string
 * holds the current name and is overwritten by the next call that takes one.
 */
#include "zarn/value/XmlCursorArchive.h"

#include <charconv>
#include <cwchar>
#include <type_traits>

#include "zarn/base/Format.h"
#include "zarn/base/Unicode.h"
#include "zarn/io/ArchiveException.h"

namespace zarn {

namespace {

// As fromStdWString, without a wide string made first: every element and
// attribute of an archive comes by name. Into the caller's text, whose
// memory the next name reuses.
void assignCursorArchiveName(String& out, const wchar_t* name)
{
    // Cleared before the null test, so a null name gives an empty one and not the name of the
    // previous call. checkXmlName refuses an empty name.
    out.clear();
    if (name == nullptr)
        return;
    const size_t n = std::wcslen(name);
    // Names are nearly always ASCII: one pass, no growth.
    out.resize(n);
    for (size_t i = 0; i < n; ++i) {
        // The cast makes a negative value of a signed wchar_t large, so it too takes the slow path
        // instead of passing for ASCII.
        if (static_cast<uint32_t>(name[i]) >= 0x80) {
            out.resize(i);
            for (; i < n; ++i)
                utf16::appendCodePoint(out, static_cast<char32_t>(name[i]));
            break;
        }
        out[i] = static_cast<char16_t>(name[i]);
    }
}

} // namespace

// XML names: a letter, "_", ":" or any character beyond ASCII first, then
// also digits, "-" and ".". Checked when the name is given, so that the
// failure points at the caller and not at the close.
void checkXmlName(const String& name)
{
    bool valid = !name.empty();
    for (size_t i = 0; valid && i < name.size(); ++i) {
        const char16_t c = name[i];
        const bool start = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_' || c == u':' || c >= 0x80;
        // Digits, "-" and "." count only after the first place: "a-1" passes, while "1a" fails at
        // i = 0 and ends the loop.
        valid = start || (i > 0 && ((c >= u'0' && c <= u'9') || c == u'-' || c == u'.'));
    }
    if (!valid)
        throw ArchiveException(translate(u"Invalid XML name: \"%0\"").arg(name));
}

// Characters no XML 1.0 text can hold, not even as references: control
// characters other than tab, line feed and carriage return, U+FFFE, U+FFFF
// and halves of surrogate pairs standing alone.
void checkXmlText(const String& text)
{
    const size_t n = text.size();
    for (size_t i = 0; i < n; ++i) {
        const char16_t c = text[i];
        // Most text ends here after one test. Tab, line feed, carriage return and U+E000 to U+FFFD
        // fall through to the tests below and pass them.
        if (c >= 0x20 && c < 0xD800)
            continue;
        bool bad = (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || c == 0xFFFE || c == 0xFFFF;
        if (c >= 0xD800 && c <= 0xDBFF) {
            // A proper pair is stepped over as a whole; otherwise the next round would meet its
            // second half alone and refuse it. For D83D DE00 the loop goes on after DE00.
            if (i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
                ++i;
            else
                bad = true;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            bad = true;
        }
        if (bad)
            throw ArchiveException(translate(u"The character U+%0 cannot be written to an XML archive")
                                       .arg(HexArg{c}));
    }
}

// A missing value reads as an empty text, so what the caller's string held before does not
// survive.
template <std::derived_from<Archive> Base>
void XmlCursorArchive<Base>::readString(String& value)
{
    if (!cursor_.readString(value))
        value.clear();
}

template <std::derived_from<Archive> Base>
void XmlCursorArchive<Base>::writeString(const String& value)
{
    // Checked before the cursor is called, so a refused text leaves no half-written node behind.
    checkXmlText(value);
    cursor_.writeString(value, !escape_);
}

template <std::derived_from<Archive> Base>
void XmlCursorArchive<Base>::readUtf8(std::string& value)
{
    if (!cursor_.readUtf8(value))
        value.clear();
}

template <std::derived_from<Archive> Base>
void XmlCursorArchive<Base>::writeUtf8(const std::string& value)
{
    // Goes through writeString so that the converted text meets the same character check.
    writeString(fromUtf8(std::string_view(value)));
}

// True only if the value was read from UTF-8 bytes already in the document, with no string made.
// In raw mode, for text in another form or for text the plain parser does not accept, it returns
// false, and the read overloads leave the work to the base.
template <std::derived_from<Archive> Base>
template <typename T>
bool XmlCursorArchive<Base>::readPlainValue(T& value) const noexcept
{
    std::string_view bytes;
    return !this->isRaw() && cursor_.readPendingUtf8(bytes) && readPlainArchiveValue(bytes, value);
}

// Shared by the write overloads for bool and numbers. It skips checkXmlText, since the characters
// made here are printable ASCII, which also meets writeAscii's demand.
template <std::derived_from<Archive> Base>
template <typename T>
void XmlCursorArchive<Base>::writePlainValue(T value)
{
    // Raw values have a form of their own in the base, so they must not be turned into text here.
    if (this->isRaw()) {
        Base::write(value);
        return;
    }
    // The text the base's writeValueAsText gives, made where it goes.
    char buffer[64];
    const char* end;
    // std::to_chars has no usable overload for bool, so this branch must be settled at compile
    // time. True becomes "1" and false "0".
    if constexpr (std::is_same_v<T, bool>) {
        buffer[0] = value ? '1' : '0';
        end = buffer + 1;
    } else {
        // The error code can be ignored because 64 characters are enough for all the types used
        // here; the shortest exact form of a double needs at most 24. The result does not depend
        // on the locale: 0.5 is always "0.5".
        end = std::to_chars(buffer, buffer + sizeof(buffer), value).ptr;
    }
    cursor_.writeAscii(std::string_view(buffer, size_t(end - buffer)), !escape_);
}

template <std::derived_from<Archive> Base>
void XmlCursorArchive<Base>::write(bool value)
{
    writePlainValue(value);
}

template <std::derived_from<Archive> Base>
void XmlCursorArchive<Base>::write(int value)
{
    writePlainValue(value);
}

template <std::derived_from<Archive> Base>
void XmlCursorArchive<Base>::write(unsigned int value)
{
    writePlainValue(value);
}

template <std::derived_from<Archive> Base>
void XmlCursorArchive<Base>::write(long long value)
{
    writePlainValue(value);
}

template <std::derived_from<Archive> Base>
void XmlCursorArchive<Base>::write(unsigned long long value)
{
    writePlainValue(value);
}

template <std::derived_from<Archive> Base>
void XmlCursorArchive<Base>::write(float value)
{
    writePlainValue(value);
}

template <std::derived_from<Archive> Base>
void XmlCursorArchive<Base>::write(double value)
{
    writePlainValue(value);
}

template <std::derived_from<Archive> Base>
void XmlCursorArchive<Base>::read(bool& value)
{
    // The base read runs only after the short path gives up, so it also decides what happens to a
    // missing or malformed value. The other numeric overloads follow the same pattern.
    if (!readPlainValue(value))
        Base::read(value);
}

template <std::derived_from<Archive> Base>
void XmlCursorArchive<Base>::read(int& value)
{
    if (!readPlainValue(value))
        Base::read(value);
}

template <std::derived_from<Archive> Base>
void XmlCursorArchive<Base>::read(unsigned int& value)
{
    if (!readPlainValue(value))
        Base::read(value);
}

template <std::derived_from<Archive> Base>
void XmlCursorArchive<Base>::read(long long& value)
{
    if (!readPlainValue(value))
        Base::read(value);
}

template <std::derived_from<Archive> Base>
void XmlCursorArchive<Base>::read(unsigned long long& value)
{
    if (!readPlainValue(value))
        Base::read(value);
}

template <std::derived_from<Archive> Base>
void XmlCursorArchive<Base>::read(float& value)
{
    if (!readPlainValue(value))
        Base::read(value);
}

template <std::derived_from<Archive> Base>
void XmlCursorArchive<Base>::read(double& value)
{
    if (!readPlainValue(value))
        Base::read(value);
}

template <std::derived_from<Archive> Base>
void XmlCursorArchive<Base>::comment(const String& text)
{
    // Ignored when reading, so code shared by both directions can call it freely.
    if (!this->isReading())
        cursor_.writeComment(text);
}

// A false result when reading still needs a matching endElement, because the cursor has counted a
// missing level. Names are checked only when writing; a bad name in a lookup simply finds nothing.
template <std::derived_from<Archive> Base>
bool XmlCursorArchive<Base>::beginElement(const wchar_t* name)
{
    if (this->isReading()) {
        assignCursorArchiveName(nameScratch_, name);
        return cursor_.enterElementFound(nameScratch_);
    }
    assignCursorArchiveName(nameScratch_, name);
    // With an attribute selected the cursor throws before it looks at the name, so the check
    // matters only where an element can be added.
    return cursor_.enterElement(nameScratch_, !cursor_.isAttributeSelected());
}

template <std::derived_from<Archive> Base>
void XmlCursorArchive<Base>::endElement()
{
    cursor_.leaveElement();
}

template <std::derived_from<Archive> Base>
bool XmlCursorArchive<Base>::hasElement(const wchar_t* name)
{
    assignCursorArchiveName(nameScratch_, name);
    return cursor_.hasElement(nameScratch_);
}

template <std::derived_from<Archive> Base>
bool XmlCursorArchive<Base>::beginCData()
{
    return cursor_.beginCData();
}

template <std::derived_from<Archive> Base>
void XmlCursorArchive<Base>::endCData()
{
    cursor_.endCData();
}

// When reading, false means that the attribute is absent and nothing was selected. A caller that
// reads on regardless gets the element's own content.
template <std::derived_from<Archive> Base>
bool XmlCursorArchive<Base>::beginAttribute(const wchar_t* name)
{
    assignCursorArchiveName(nameScratch_, name);
    // The cursor does not check attribute names itself, so a bad one has to be stopped here,
    // before it is selected.
    if (!this->isReading())
        checkXmlName(nameScratch_);
    return cursor_.selectAttribute(nameScratch_);
}

template <std::derived_from<Archive> Base>
bool XmlCursorArchive<Base>::inAttribute() const
{
    return cursor_.isAttributeSelected();
}

template <std::derived_from<Archive> Base>
void XmlCursorArchive<Base>::endAttribute()
{
    cursor_.releaseAttribute();
}

template <std::derived_from<Archive> Base>
bool XmlCursorArchive<Base>::hasAttribute(const wchar_t* name)
{
    assignCursorArchiveName(nameScratch_, name);
    return cursor_.hasAttribute(nameScratch_);
}

// Meant for walking children whose names are not known beforehand, with elementName telling what
// was entered. It gives an empty name for a node that is not an element, such as text between
// elements. A false result needs its endElement here too.
template <std::derived_from<Archive> Base>
bool XmlCursorArchive<Base>::enterFirstChild()
{
    return cursor_.enterFirstChild();
}

template <std::derived_from<Archive> Base>
bool XmlCursorArchive<Base>::enterNextChild()
{
    return cursor_.enterNextChild();
}

template <std::derived_from<Archive> Base>
String XmlCursorArchive<Base>::elementName()
{
    return cursor_.elementName();
}

// The member definitions stand in this source file and not in the header, so other sources can
// link only against the bases instantiated here. A further base needs its own line.
template class XmlCursorArchive<Archive>;
template class XmlCursorArchive<ArchiveMemento>;

} // namespace zarn
