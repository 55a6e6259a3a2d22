// The XML document archive: values as text in an XmlNodeTable, elements and
// attributes from the archive's structure operations.

#include "zarn/value/ArchiveXmlDoc.h"

#include <type_traits>


#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <locale.h>
#include <utility>

#include "zarn/io/Base64.h"
#include "zarn/os/Files.h"
#include "zarn/base/Format.h"
#include "zarn/base/Logger.h"
#include "zarn/base/Unicode.h"
#include "zarn/os/Path.h"
#include "zarn/io/Stream.h"
#include "zarn/text/NumberText.h"

namespace zarn {

namespace {

constexpr uint32_t kDocFlags = archiveflags::kText | archiveflags::kTyped;


// At most the first 63 bytes take part in a number.
struct NumberText {
    char text[64];
    explicit NumberText(std::string_view value)
    {
        const size_t n = std::min<size_t>(value.size(), 63);
        if (n > 0)
            std::memcpy(text, value.data(), n);
        text[n] = '\0';
    }
};

// Shortest text that reads back as the same value, with ".0" kept on whole
// numbers as the files have always shown them. The fixed 16-decimal form
// turned values below 1e-16 into 0 and overflowed from about 1e110.
template <typename T>
size_t floatingText(T value, char (&buffer)[64])
{
    const auto result = std::to_chars(buffer, buffer + 60, value);
    size_t n = static_cast<size_t>(result.ptr - buffer);
    if (std::isfinite(value) && std::memchr(buffer, '.', n) == nullptr && std::memchr(buffer, 'e', n) == nullptr) {
        buffer[n++] = '.';
        buffer[n++] = '0';
    }
    return n;
}

// The comment check: XML forbids "--" inside and "-" at the end; a leading "-"
// is refused as well.
bool validComment(const String& text)
{
    if (text.find(u"--") != String::npos)
        return false;
    return text.empty() || (text.front() != u'-' && text.back() != u'-');
}

// XML names: a letter, "_" or ":" (or any non-ASCII character) first, then
// also digits, "-" and ".".
bool validXmlName(std::string_view name)
{
    if (name.empty())
        return false;
    for (size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        const bool start = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || c >= 0x80;
        const bool inner = start || (c >= '0' && c <= '9') || c == '-' || c == '.';
        if (!(i == 0 ? start : inner))
            return false;
    }
    return true;
}

// Control characters that XML cannot hold: a char of one of them is written
// as its control picture (U+2400 + code).
bool isUnwritableControl(unsigned c) { return c < 0x20 && c != '\t' && c != '\n' && c != '\r'; }

} // namespace

namespace {

// Logs an exception the destructor swallows; never throws itself.
void logSwallowed(const String& fileName, std::exception_ptr error) noexcept
{
    try {
        const char* const context = "XML archive: saving on close failed: \"";
        try {
            std::rethrow_exception(error);
        } catch (const Exception& e) {
            logging::error(context, fileName, "\": ", e.message());
        } catch (const std::exception& e) {
            logging::error(context, fileName, "\": ", e.what());
        } catch (...) {
            logging::error(context, fileName, "\": an exception of unknown type");
        }
    } catch (...) {
        // Nothing is left to report through.
    }
}

} // namespace

// ---------------------------------------------------------------------------
// construction

ArchiveXmlDoc::ArchiveXmlDoc(uint32_t flags)
    : ArchiveMemento(flags | kDocFlags), document_(std::make_shared<XmlNodeTable>()), cursor_(*document_)
{
}

ArchiveXmlDoc::ArchiveXmlDoc(const String& fileName, uint32_t flags) : ArchiveXmlDoc(flags)
{
    setFileName(fileName);
    if (isReading())
        loadFile();
    else
        ownsFile_ = true;
}

ArchiveXmlDoc::ArchiveXmlDoc(const ArchiveXmlDoc& other)
    : ArchiveMemento(other),
      document_(other.document_),
      cursor_(other.cursor_),
      nameBuffer_(other.nameBuffer_),
      valueText_(other.valueText_),
      scratch_(other.scratch_),
      attribute_(other.attribute_),
      cdata_(other.cdata_),
      skipDepth_(other.skipDepth_),
      pretty_(other.pretty_),
      indentChar_(other.indentChar_),
      indentCount_(other.indentCount_)
{
}

ArchiveXmlDoc::~ArchiveXmlDoc()
{
    if (!ownsFile_ || isReading() || fileName().empty())
        return;
    if (saved_ && savedNodes_ == document_->nodeCount() && savedPool_ == document_->poolSize())
        return;
    if (std::uncaught_exceptions() > uncaughtAtStart_) {
        // A serialisation ended by an error wrote only part of the document.
        try {
            logging::error("XML archive document: writing ended by an error; \"", fileName(), "\" left as it was");
        } catch (...) {
        }
        return;
    }
    // A destructor cannot throw: whatever fails here is logged, and a zarn
    // failure goes to whoever listens for warnings as well.
    try {
        flushToFile();
    } catch (const Exception& e) {
        logSwallowed(fileName(), std::current_exception());
        try {
            warning(e.message());
        } catch (...) {
            logSwallowed(fileName(), std::current_exception());
        }
    } catch (...) {
        logSwallowed(fileName(), std::current_exception());
    }
}

void ArchiveXmlDoc::throwCorrupted(const XmlParseResult& result) const
{
    const String message = String(translate(u"Corrupted XML Archive:\n\n\"%0\"\n\n").arg(fileName())) +
                           result.message +
                           String(translate(u"\n\nline: %0, col: %1").arg(result.line).arg(result.column));
    throw ArchiveCorruptedException(message, fileName(), result.line, result.column);
}

void ArchiveXmlDoc::loadFile()
{
    auto table = std::make_shared<XmlNodeTable>();
    XmlParseResult result;
    try {
        result = table->loadFile(fileName());
    } catch (const Exception& e) {
        result.success = false;
        result.message = e.message();
        result.line = 0;
        result.column = 0;
    }
    if (!result.success)
        throwCorrupted(result);
    table->setPreserveWhitespace(!trimWhitespace());
    document_ = std::move(table);
    cursor_.rebind(*document_);
}

void ArchiveXmlDoc::parse(const void* data, size_t size)
{
    auto table = std::make_shared<XmlNodeTable>();
    XmlParseResult result;
    try {
        result = table->parse(data, size);
    } catch (const Exception& e) {
        result.success = false;
        result.message = e.message();
        result.line = 0;
        result.column = 0;
    }
    if (!result.success)
        throwCorrupted(result);
    table->setPreserveWhitespace(document_->preserveWhitespace());
    document_ = std::move(table);
    cursor_.rebind(*document_);
    attribute_ = 0;
    cdata_ = 0;
    skipDepth_ = 0;
}

// ---------------------------------------------------------------------------
// output

namespace {

XmlWriteOptions writeOptions(bool pretty, char indentChar, int indentCount)
{
    XmlWriteOptions options;
    options.declaration = true;
    options.pretty = pretty;
    options.indentChar = indentChar;
    options.indentCount = indentCount;
    options.bufferSize = 32768;
    return options;
}

} // namespace

void ArchiveXmlDoc::writeTo(TStream& out) const
{
    document_->write(out, writeOptions(pretty_, indentChar_, indentCount_));
}

void ArchiveXmlDoc::toString(std::string& out) const
{
    // Straight into a string: the growing memory streams stop at 16 MiB.
    out = document_->toString(writeOptions(pretty_, indentChar_, indentCount_));
}

String ArchiveXmlDoc::toString()
{
    std::string text;
    toString(text);
    return fromUtf8(std::string_view(text));
}

void ArchiveXmlDoc::flushToFile()
{
    if (isReading() || fileName().empty())
        return;
    writeFileAtomically(
        fileName(), [this](TStream& stream) { writeTo(stream); },
        [this](AtomicWriteStep, const Exception& e) {
            throw ArchiveException(String(translate(u"Failed to write to \"%0\"").arg(fileName())) + u"\n" +
                                   e.message());
        });
    saved_ = true;
    savedNodes_ = document_->nodeCount();
    savedPool_ = document_->poolSize();
}

void ArchiveXmlDoc::readBase64(TStream& out)
{
    std::string_view text;
    const XmlNodeId node = cursor_.top();
    if (skipDepth_ == 0 && attribute_ == 0 && document_->kind(node) == XmlNodeKind::Text)
        text = document_->rawText(node);
    else
        text = valueUtf8();
    TConstMemRefStream source(text.data(), text.size());
    base64Decode(source, out);
}

// ---------------------------------------------------------------------------
// values

std::string_view ArchiveXmlDoc::utf8Name(const wchar_t* name)
{
    if (name == nullptr)
        return {};
    // Names are nearly always short and ASCII: those need no string at all.
    size_t n = 0;
    while (n < sizeof shortName_ && name[n] != L'\0' && static_cast<char32_t>(name[n]) < 0x80) {
        shortName_[n] = static_cast<char>(name[n]);
        ++n;
    }
    if (n < sizeof shortName_ && name[n] == L'\0')
        return std::string_view(shortName_, n);
    nameBuffer_.clear();
    const wchar_t* p = name;
    while (*p != L'\0' && static_cast<char32_t>(*p) < 0x80)
        ++p;
    nameBuffer_.resize(static_cast<size_t>(p - name));
    for (size_t i = 0; i < nameBuffer_.size(); ++i)
        nameBuffer_[i] = static_cast<char>(name[i]);
    for (; *p != L'\0'; ++p) {
        const auto c = static_cast<char32_t>(*p);
        if (c < 0x80)
            nameBuffer_.push_back(static_cast<char>(c));
        else
            utf8::appendCodePoint(nameBuffer_, c); // U+FFFD for what is no character
    }
    return nameBuffer_;
}

std::string_view ArchiveXmlDoc::valueUtf8()
{
    try {
        return storedValueUtf8();
    } catch (const XmlDocException& e) {
        throwCorrupted(e.result());
    }
}

std::string_view ArchiveXmlDoc::storedValueUtf8()
{
    const XmlNodeTable& doc = *document_;
    if (skipDepth_ > 0)
        return {};
    if (attribute_ != 0) {
        std::string_view raw = doc.rawValue(attribute_, doc.attributeValue(attribute_));
        if (!raw.empty())
            return raw;
        valueText_.clear();
        doc.appendTextUtf8(attribute_, valueText_);
        return valueText_;
    }
    XmlNodeId node = cursor_.top();
    switch (doc.kind(node)) {
    case XmlNodeKind::CData: {
        // A section split by the writer continues in the sections after it.
        valueText_.clear();
        doc.appendTextUtf8(node, valueText_);
        for (XmlNodeId next = doc.nextSibling(node); next != 0 && doc.kind(next) == XmlNodeKind::CData;
             next = doc.nextSibling(node)) {
            doc.appendTextUtf8(next, valueText_);
            cursor_.moveToNextSibling();
            node = next;
        }
        if (cdata_ != 0)
            cdata_ = node;
        return valueText_;
    }
    case XmlNodeKind::Element:
    case XmlNodeKind::Document: {
        // The element's own text is its text and CDATA children alone: a child
        // element, comment or instruction beside it is no part of it, wherever
        // it stands.
        const auto isText = [&doc](XmlNodeId id) {
            return doc.kind(id) == XmlNodeKind::Text || doc.kind(id) == XmlNodeKind::CData;
        };
        XmlNodeId child = doc.firstChild(node);
        while (child != 0 && !isText(child))
            child = doc.nextSibling(child);
        if (child == 0)
            return {};
        XmlNodeId more = doc.nextSibling(child);
        while (more != 0 && !isText(more))
            more = doc.nextSibling(more);
        if (more == 0) {
            node = child;
            break;
        }
        valueText_.clear();
        for (; child != 0; child = doc.nextSibling(child))
            if (isText(child))
                doc.appendTextUtf8(child, valueText_);
        return valueText_;
    }
    case XmlNodeKind::Text:
    case XmlNodeKind::Comment:
        break;
    default:
        return {};
    }
    std::string_view raw = doc.rawText(node);
    if (!raw.empty())
        return raw;
    valueText_.clear();
    doc.appendTextUtf8(node, valueText_);
    return valueText_;
}

void ArchiveXmlDoc::storeValueUtf8(std::string_view bytes, bool plain)
{
    XmlNodeTable& doc = *document_;
    if (attribute_ != 0) {
        doc.setAttributeValueUtf8(attribute_, bytes);
    } else if (cdata_ != 0) {
        doc.setTextUtf8(cdata_, bytes);
    } else {
        const XmlNodeId node = doc.appendChild(cursor_.top(), XmlNodeKind::Text);
        if (plain)
            doc.setRawTextUtf8(node, bytes);
        else
            doc.setTextUtf8(node, bytes);
    }
}

void ArchiveXmlDoc::readString(String& value)
{
    const std::string_view text = valueUtf8();
    value = fromUtf8N(text.data(), text.size());
}

void ArchiveXmlDoc::writeString(const String& value)
{
    XmlNodeTable& doc = *document_;
    if (attribute_ != 0) {
        doc.setAttributeValue(attribute_, value);
    } else if (cdata_ != 0) {
        doc.setText(cdata_, value);
    } else {
        const XmlNodeId node = doc.appendChild(cursor_.top(), XmlNodeKind::Text);
        doc.setText(node, value);
    }
}

void ArchiveXmlDoc::readWString(std::wstring& value)
{
    String text;
    readString(text);
    value = toStdWString(text);
}

void ArchiveXmlDoc::writeWString(const std::wstring& value) { writeString(fromStdWString(value)); }

void ArchiveXmlDoc::readUtf8(std::string& value)
{
    const std::string_view text = valueUtf8();
    value.assign(text.data(), text.size());
}

void ArchiveXmlDoc::writeUtf8(const std::string& value) { storeValueUtf8(value, false); }

void ArchiveXmlDoc::comment(const String& text)
{
    if (!validComment(text))
        throw ArchiveException(translate(u"Invalid comment: \"%0\"").arg(text));
    // Reading leaves the document as it was loaded.
    if (isReading())
        return;
    XmlNodeTable& doc = *document_;
    const XmlNodeId node = doc.appendChild(cursor_.top(), XmlNodeKind::Comment);
    doc.setText(node, text);
}

// --- typed writes ---

void ArchiveXmlDoc::write(bool value) { storeNumber(value ? "1" : "0"); }

void ArchiveXmlDoc::write(char value)
{
    // A byte above 0x7F is kept as the character of that number, so the
    // document stays UTF-8 and the byte comes back.
    const auto byte = static_cast<unsigned char>(value);
    std::string text;
    utf8::appendCodePoint(text, isUnwritableControl(byte) ? char32_t(0x2400 + byte) : char32_t(byte));
    storeValueUtf8(text, false);
}

void ArchiveXmlDoc::write(signed char value) { write(static_cast<long long>(value)); }
void ArchiveXmlDoc::write(unsigned char value) { write(static_cast<unsigned long long>(value)); }
void ArchiveXmlDoc::write(short value) { write(static_cast<long long>(value)); }
void ArchiveXmlDoc::write(unsigned short value) { write(static_cast<unsigned long long>(value)); }
void ArchiveXmlDoc::write(int value) { write(static_cast<long long>(value)); }
void ArchiveXmlDoc::write(unsigned int value) { write(static_cast<unsigned long long>(value)); }

void ArchiveXmlDoc::write(long long value)
{
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    storeNumber(std::string_view(buffer, static_cast<size_t>(result.ptr - buffer)));
}

void ArchiveXmlDoc::write(unsigned long long value)
{
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    storeNumber(std::string_view(buffer, static_cast<size_t>(result.ptr - buffer)));
}

void ArchiveXmlDoc::write(long value) { write(static_cast<long long>(value)); }
void ArchiveXmlDoc::write(unsigned long value) { write(static_cast<unsigned long long>(value)); }

void ArchiveXmlDoc::write(float value)
{
    char buffer[64];
    storeNumber(std::string_view(buffer, floatingText(value, buffer)));
}

void ArchiveXmlDoc::write(double value)
{
    char buffer[64];
    storeNumber(std::string_view(buffer, floatingText(value, buffer)));
}

void ArchiveXmlDoc::write(long double value) { write(static_cast<double>(value)); }

// --- typed reads ---

void ArchiveXmlDoc::read(bool& value)
{
    const std::string_view text = valueUtf8();
    if (text == "1" || text == "true")
        value = true;
    else if (text == "0" || text == "false")
        value = false;
    else
        throw ArchiveException(translate(u"Invalid boolean value"));
}

void ArchiveXmlDoc::read(char& value)
{
    const std::string_view text = valueUtf8();
    if (text.empty())
        throw ArchiveException(translate(u"Invalid char value"));
    // One character up to U+00FF is the byte this archive wrote for it; a
    // control picture stands for its control character.
    const utf8::Decoded d = utf8::decode(text.data(), text.data() + text.size());
    if (d.status == utf8::Status::Ok && d.length == text.size()) {
        if (d.codePoint >= 0x2400 && d.codePoint < 0x2420 && isUnwritableControl(d.codePoint - 0x2400)) {
            value = static_cast<char>(d.codePoint - 0x2400);
            return;
        }
        if (d.codePoint >= 0x80 && d.codePoint <= 0xFF) {
            value = static_cast<char>(d.codePoint);
            return;
        }
    }
    value = text[0];
}

namespace {

// Whether the number text starts with a minus sign after its leading blanks.
bool startsNegative(const char* text)
{
    while (std::isspace(static_cast<unsigned char>(*text)))
        ++text;
    return *text == '-';
}

} // namespace

// The name a range error gives: the attribute read, or the element whose text
// is read (the parent when the cursor stands on that text).
String ArchiveXmlDoc::valueOwnerName() const
{
    const XmlNodeTable& doc = *document_;
    if (attribute_ != 0)
        return doc.nameString(attribute_);
    const XmlNodeId node = cursor_.top();
    if (doc.isElement(node))
        return doc.nameString(node);
    const XmlNodeId parent = cursor_.parent();
    return doc.isElement(parent) ? doc.nameString(parent) : String();
}

void ArchiveXmlDoc::throwOutOfRange(std::string_view text) const
{
    // The text shown is the number's own characters: ASCII, at most 63.
    throw ArchiveException(translate(u"Value \"%0\" of \"%1\" is out of range")
                               .arg(fromUtf8(text))
                               .arg(valueOwnerName()));
}

template <typename T>
void ArchiveXmlDoc::readNumberText(T& value, int base)
{
    // A missing element keeps the value, as the typed reads do.
    if (skipDepth_ > 0)
        return;
    readString(scratch_);
    value = fromString<T>(scratch_, nullptr, base);
}

void ArchiveXmlDoc::parseNumber(unsigned long long& value, int base) { readNumberText(value, base); }

void ArchiveXmlDoc::readInt64(int64_t& value) { readNumberText(value, -1); }

void ArchiveXmlDoc::writeInt64(int64_t value) { write(static_cast<long long>(value)); }

void ArchiveXmlDoc::writeNumber(unsigned long long value, int base)
{
    if (base != 2 && base != 8 && base != 16) {
        write(value);
        return;
    }
    char buffer[72] = {'0', 'x'};
    // "0x" marks hexadecimal for the reader of either base 16 or any base;
    // binary and octal digits stand bare, as their readers take them.
    const size_t prefix = base == 16 ? 2 : 0;
    const auto result = std::to_chars(buffer + prefix, buffer + sizeof(buffer), value, base);
    storeNumber(std::string_view(buffer, static_cast<size_t>(result.ptr - buffer)));
}

// A floating value is its whole text: one that is not a number, or has more
// after it ("1.5x"), is refused rather than read as something else. Nothing
// to read (a missing element, an empty text) keeps the value.
bool ArchiveXmlDoc::readFloating(double& value)
{
    const std::string_view text = valueUtf8();
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos)
        return false;
    if (!parseWholeFloating(text, value))
        throw ArchiveException(translate(u"Value \"%0\" of \"%1\" is not a number")
                                   .arg(fromUtf8(text.substr(0, 63)))
                                   .arg(valueOwnerName()));
    return true;
}

// Integers are read at full width with the C library's rules (leading blanks,
// a sign, "0x" for hexadecimal, digits up to the first that does not fit). A
// number the target cannot hold is refused, never cut to another number; a
// text without one leaves the target as it was.
template <typename T>
void ArchiveXmlDoc::readInteger(T& value)
{
    const NumberText number(valueUtf8());
    const char* const text = number.text;
    const int base = (text[0] == '0' && text[1] == 'x') ? 16 : 10;
    char* end = nullptr;
    errno = 0;
    bool inRange = false;
    T result{};
    if constexpr (std::is_signed_v<T>) {
        const long long wide = std::strtoll(text, &end, base);
        inRange = errno != ERANGE && std::in_range<T>(wide);
        result = static_cast<T>(wide);
    } else {
        const unsigned long long wide = std::strtoull(text, &end, base);
        // strtoull negates a negative number in place of refusing it.
        inRange = errno != ERANGE && (wide == 0 || !startsNegative(text)) && std::in_range<T>(wide);
        result = static_cast<T>(wide);
    }
    if (end == text)
        return;
    if (!inRange)
        throwOutOfRange(std::string_view(text, static_cast<size_t>(end - text)));
    value = result;
}

void ArchiveXmlDoc::read(signed char& value) { readInteger(value); }
void ArchiveXmlDoc::read(unsigned char& value) { readInteger(value); }
void ArchiveXmlDoc::read(short& value) { readInteger(value); }
void ArchiveXmlDoc::read(unsigned short& value) { readInteger(value); }
void ArchiveXmlDoc::read(int& value) { readInteger(value); }
void ArchiveXmlDoc::read(unsigned int& value) { readInteger(value); }
void ArchiveXmlDoc::read(long long& value) { readInteger(value); }
void ArchiveXmlDoc::read(unsigned long long& value) { readInteger(value); }
void ArchiveXmlDoc::read(long& value) { readInteger(value); }
void ArchiveXmlDoc::read(unsigned long& value) { readInteger(value); }

void ArchiveXmlDoc::read(float& value)
{
    double wide = 0;
    if (readFloating(wide))
        value = static_cast<float>(wide);
}

void ArchiveXmlDoc::read(double& value) { readFloating(value); }

void ArchiveXmlDoc::read(long double& value)
{
    double wide = 0;
    if (readFloating(wide))
        value = wide;
}

// ---------------------------------------------------------------------------
// structure

bool ArchiveXmlDoc::isStructured() const { return true; }

bool ArchiveXmlDoc::beginElement(const wchar_t* name)
{
    if (isReading()) {
        if (skipDepth_ > 0) {
            ++skipDepth_;
            return false;
        }
        if (cursor_.enterChildNamed(utf8Name(name)))
            return true;
        skipDepth_ = 1;
        return false;
    }
    const std::string_view utf8 = utf8Name(name);
    // Checked before the node is made: a nameless element would make the
    // whole file unreadable.
    if (!validXmlName(utf8))
        throw ArchiveException(translate(u"Invalid XML name: \"%0\"").arg(fromUtf8(utf8)));
    cursor_.appendAndEnter(XmlNodeKind::Element, utf8);
    return true;
}

void ArchiveXmlDoc::endElement()
{
    if (skipDepth_ > 0) {
        --skipDepth_;
        return;
    }
    cursor_.leave();
}

bool ArchiveXmlDoc::hasElement(const wchar_t* name)
{
    if (skipDepth_ > 0)
        return false;
    return document_->findChildElementUtf8(cursor_.top(), utf8Name(name)) != 0;
}

bool ArchiveXmlDoc::beginCData()
{
    if (isReading()) {
        if (skipDepth_ > 0)
            return false;
        if (cdata_ == 0 && cursor_.enterFirstCData()) {
            cdata_ = cursor_.top();
            return true;
        }
        return cdata_ != 0;
    }
    cdata_ = cursor_.appendAndEnter(XmlNodeKind::CData);
    return true;
}

void ArchiveXmlDoc::endCData()
{
    if (cdata_ == 0)
        return;
    cursor_.leave();
    cdata_ = 0;
}

bool ArchiveXmlDoc::beginAttribute(const wchar_t* name)
{
    const std::string_view utf8 = utf8Name(name);
    if (isReading()) {
        attribute_ = skipDepth_ > 0 ? 0 : cursor_.findAttribute(utf8);
        return attribute_ != 0;
    }
    // An attribute written twice keeps one name: the second write replaces the
    // value. Two attributes of one name make the file unreadable for XML readers.
    XmlNodeTable& doc = *document_;
    attribute_ = doc.findAttributeUtf8(cursor_.top(), utf8);
    if (attribute_ == 0) {
        if (!validXmlName(utf8))
            throw ArchiveException(translate(u"Invalid XML name: \"%0\"").arg(fromUtf8(utf8)));
        attribute_ = doc.addAttributeUtf8(cursor_.top(), utf8);
    }
    return true;
}

bool ArchiveXmlDoc::inAttribute() const { return attribute_ != 0; }

void ArchiveXmlDoc::endAttribute() { attribute_ = 0; }

bool ArchiveXmlDoc::hasAttribute(const wchar_t* name)
{
    if (skipDepth_ > 0)
        return false;
    return cursor_.hasAttribute(utf8Name(name));
}

RCPtr<ArchiveMemento> ArchiveXmlDoc::createMemento() { return RCPtr<ArchiveMemento>(new ArchiveXmlDoc(*this)); }

RCPtr<ArchiveMemento> ArchiveXmlDoc::clone() { return RCPtr<ArchiveMemento>(new ArchiveXmlDoc(*this)); }

// Entering below a missing element only counts levels, so that the matching
// leave calls come back to where the walk left the document.
template <typename Enter>
bool ArchiveXmlDoc::enterChild(Enter enter)
{
    if (skipDepth_ > 0) {
        ++skipDepth_;
        return false;
    }
    if (enter())
        return true;
    skipDepth_ = 1;
    return false;
}

bool ArchiveXmlDoc::enterFirstChild()
{
    return enterChild([this] { return cursor_.enterFirstChild(); });
}

bool ArchiveXmlDoc::enterNextChild()
{
    return enterChild([this] { return cursor_.enterNextChild(); });
}

String ArchiveXmlDoc::elementName()
{
    if (skipDepth_ > 0)
        return {};
    const XmlNodeId node = cursor_.top();
    if (!document_->isElement(node))
        return {};
    return document_->nameString(node);
}

void ArchiveXmlDoc::setTrimWhitespace(bool trim)
{
    Archive::setTrimWhitespace(trim);
    document_->setPreserveWhitespace(!trim);
}

// ---------------------------------------------------------------------------
// copying a subtree into another archive

void ArchiveXmlDoc::copyTo(Archive& target)
{
    // Inside a missing element there is nothing to copy.
    if (skipDepth_ > 0)
        return;
    const XmlNodeId node = cursor_.top();
    if (auto* xml = dynamic_cast<ArchiveXmlDoc*>(&target)) {
        if (xml->document_ == document_) {
            // Into the same document: through a copy, so the walk never meets
            // the nodes it is making.
            XmlNodeTable copy;
            copy.copySubtree(XmlNodeTable::root(), *document_, node);
            xml->document_->copySubtree(xml->cursor_.top(), copy, XmlNodeTable::root());
        } else {
            xml->document_->copySubtree(xml->cursor_.top(), *document_, node);
        }
        return;
    }
    try {
        copyAttributesTo(node, target);
        copyChildrenTo(node, target);
    } catch (const XmlDocException& e) {
        throwCorrupted(e.result());
    }
}

void ArchiveXmlDoc::copyAttributesTo(XmlNodeId node, Archive& target)
{
    const XmlNodeTable& doc = *document_;
    // Attributes are kept newest first; they are replayed in the order added.
    std::vector<XmlNodeId> attributes;
    for (XmlNodeId a = doc.firstAttribute(node); a != 0; a = doc.nextSibling(a))
        attributes.push_back(a);
    String name;
    String value;
    for (auto it = attributes.rbegin(); it != attributes.rend(); ++it) {
        name = doc.nameString(*it);
        doc.text(*it, value);
        const std::wstring wideName = toStdWString(name);
        struct Release {
            Archive& archive;
            ~Release() { archive.endAttribute(); }
        } release{target};
        if (target.beginAttribute(wideName.c_str()))
            target.writeString(value);
    }
}

void ArchiveXmlDoc::copyChildrenTo(XmlNodeId node, Archive& target)
{
    const XmlNodeTable& doc = *document_;
    for (XmlNodeId child = doc.firstChild(node); child != 0; child = doc.nextSibling(child)) {
        switch (doc.kind(child)) {
        case XmlNodeKind::Element: {
            const std::wstring name = toStdWString(doc.nameString(child));
            ArchiveElementScope scope(target, name.c_str());
            if (scope) {
                copyAttributesTo(child, target);
                copyChildrenTo(child, target);
            }
            break;
        }
        case XmlNodeKind::Text:
            target.writeString(doc.text(child));
            break;
        case XmlNodeKind::CData:
            if (target.beginCData()) {
                struct End {
                    Archive& archive;
                    ~End() { archive.endCData(); }
                } end{target};
                target.writeString(doc.text(child));
            }
            break;
        case XmlNodeKind::Comment:
            target.comment(doc.text(child));
            break;
        default:
            break;
        }
    }
}

namespace {

// A 64-bit number through the document archive's number parser.
template <typename T>
struct NumberInAnyNotation {
    T& value;
    void serialize(Archive& archive)
    {
        auto* doc = dynamic_cast<ArchiveXmlDoc*>(&archive);
        if (doc == nullptr)
            zarn::serialize(archive, value);
        else
            doc->serialize(value);
    }
};

} // namespace

bool ArchiveXmlDoc::serializeAttribute(Archive& archive, const wchar_t* name, uint64_t& value)
{
    NumberInAnyNotation<uint64_t> number{value};
    return zarn::serializeAttribute(archive, name, number);
}

bool ArchiveXmlDoc::serializeAttribute(Archive& archive, const wchar_t* name, int64_t& value)
{
    NumberInAnyNotation<int64_t> number{value};
    return zarn::serializeAttribute(archive, name, number);
}

bool ArchiveXmlDoc::serializeColourAttribute(Archive& archive, const wchar_t* name, Rgba& colour)
{
    struct Release {
        Archive& archive;
        ~Release() { archive.endAttribute(); }
    } release{archive};
    if (!archive.beginAttribute(name))
        return false;
    String text;
    if (archive.isReading()) {
        archive.readString(text);
        parseColour(text, colour);
    } else {
        rgbaToHexText(colour, text);
        archive.writeString(text);
    }
    return true;
}

bool ArchiveXmlDoc::serializeBytesElement(Archive& archive, const wchar_t* name, std::string& bytes)
{
    ArchiveElementScope scope(archive, name);
    if (!scope)
        return false;
    if (!archive.beginCData()) {
        // Written by hand or by an older program: the text of the element.
        if (archive.isReading())
            archive.readUtf8(bytes);
        return true;
    }
    struct End {
        Archive& archive;
        ~End() { archive.endCData(); }
    } end{archive};
    if (archive.isReading())
        archive.readUtf8(bytes);
    else
        archive.writeUtf8(bytes);
    return true;
}

} // namespace zarn
