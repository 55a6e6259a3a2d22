// The file-bound XML archive: the DOM and its cursor, the codec's text form,
// the tree's atomic file replacement.

#include "zarn/value/ArchiveXml.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <istream>
#include <ostream>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/base/Logger.h"
#include "zarn/io/Stream.h"
#include "zarn/markup/XmlDoc.h"
#include "zarn/os/Files.h"
#include "zarn/os/Path.h"
#include "zarn/value/ArchiveXmlMemento.h"

namespace zarn {

namespace {

constexpr uint32_t kXmlFlags = archiveflags::kText;
// The document table addresses its text with 32-bit offsets.
constexpr std::streamoff kMaxInputBytes = 0x7FFFFFFF;

// Whether the target could be replaced, without creating it: an existing file
// must open for writing (a folder, a read-only file fail here), a new one
// needs a writable folder.
void probeTarget(const String& path)
{
    const std::string target = toUtf8(path);
    const int fd = ::open(target.c_str(), O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        return;
    }
    if (errno == ENOENT) {
        const String parent = parentPath(path);
        const std::string folder = parent.empty() ? std::string(".") : toUtf8(parent);
        if (::access(folder.c_str(), W_OK | X_OK) == 0)
            return;
    }
    const uint32_t error = lastWinError();
    throw ArchiveInvalidFileException(translate(u"Failed to open \"%1\" for writing. Win32 last error: %2")
                                          .arg(path)
                                          .arg(formatWinApiError(error)));
}

// A parsed text is a document when it holds at most one element and no text
// outside it. No element at all is an empty document: older versions left
// empty files behind when a save failed.
bool isDocument(const Dom& dom)
{
    size_t elements = 0;
    for (const auto& child : dom.root().children()) {
        if (child->asText() != nullptr || child->asCDATA() != nullptr)
            return false;
        if (child->asElement() != nullptr)
            ++elements;
    }
    return elements <= 1;
}

XmlParseResult notADocument()
{
    return XmlParseResult::failure(translate(u"The text is not an XML document with one root element"));
}

String nameOf(const wchar_t* name) { return name != nullptr ? fromStdWString(name) : String(); }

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
        bool bad = (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || c == 0xFFFE || c == 0xFFFF;
        if (c >= 0xD800 && c <= 0xDBFF) {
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

// ---------------------------------------------------------------------------
// construction and closing

ArchiveXml::ArchiveXml(uint32_t flags)
    : Archive(flags | kXmlFlags), cursor_(DomPtr(new Dom()), (flags & archiveflags::kRead) != 0)
{
}

ArchiveXml::ArchiveXml(const String& fileName, uint32_t flags) : ArchiveXml(flags)
{
    setFileName(fileName);
    try {
        openFile();
    } catch (...) {
        // The destructor runs after a delegating constructor throws: it must
        // not save over a target that was refused.
        closed_ = true;
        throw;
    }
}

ArchiveXml::ArchiveXml(std::istream* input, uint32_t flags)
    : Archive(input, flags | kXmlFlags), cursor_(DomPtr(new Dom()), (flags & archiveflags::kRead) != 0)
{
    if (isReading() && input != nullptr)
        readDocument(*input);
}

ArchiveXml::ArchiveXml(std::ostream* output, uint32_t flags)
    : Archive(output, flags | kXmlFlags), cursor_(DomPtr(new Dom()), (flags & archiveflags::kRead) != 0)
{
}

ArchiveXml::~ArchiveXml()
{
    if (closed_)
        return;
    try {
        close();
    } catch (const Exception& e) {
        try {
            logging::error("XML archive: saving on close failed: ", e.message());
        } catch (...) {
        }
    } catch (const std::exception& e) {
        try {
            logging::error("XML archive: saving on close failed: ", e.what());
        } catch (...) {
        }
    } catch (...) {
        try {
            logging::error("XML archive: saving on close failed: \"", fileName(), "\"");
        } catch (...) {
        }
    }
}

void ArchiveXml::openFile()
{
    if (!isReading()) {
        probeTarget(fileName());
        return;
    }
    try {
        std::ifstream in(toUtf8(fileName()), std::ios::binary | std::ios::in);
        if (!in.is_open())
            throw ArchiveInvalidFileException(translate(u"Failed to open \"%1\" for reading").arg(fileName()));
        readDocument(in);
    } catch (ArchiveException& e) {
        // Whatever broke, the report says which file was being loaded; the kind stays.
        e.addContext(u"\n" + fileName());
        throw;
    }
}

void ArchiveXml::rethrowOpenFailure() const
{
    try {
        throw;
    } catch (const ArchiveException&) {
        throw;
    } catch (const Exception& e) {
        throw ArchiveException(e.message());
    } catch (const std::exception& e) {
        throw ArchiveException(fromUtf8(e.what()));
    }
}

void ArchiveXml::readDocument(std::istream& in)
{
    Dom fresh;
    XmlParseResult result;
    try {
        // Read in pieces and bounded as it grows: the input's own size is not trusted.
        std::string bytes;
        char piece[65536];
        while (in.read(piece, sizeof piece) || in.gcount() > 0) {
            if (static_cast<std::streamoff>(bytes.size()) + in.gcount() > kMaxInputBytes)
                throw ArchiveException(translate(u"The XML archive is too large"));
            bytes.append(piece, static_cast<size_t>(in.gcount()));
        }
        if (in.bad())
            throw ArchiveReadFailException();
        XmlDoc codec;
        codec.setThrowOnParseError(false);
        result = codec.read(fresh, std::string_view(bytes));
    } catch (...) {
        rethrowOpenFailure();
    }
    adopt(fresh, result);
}

void ArchiveXml::parse(const String& text)
{
    Dom fresh;
    XmlDoc codec;
    adopt(fresh, codec.readText(fresh, text));
}

void ArchiveXml::adopt(Dom& fresh, XmlParseResult result)
{
    if (result && !isDocument(fresh))
        result = notADocument();
    if (!result) {
        const String message = String(translate(u"Corrupted XML Archive:\n\n\"%0\"\n\n").arg(fileName())) +
                               result.message +
                               String(translate(u"\n\nline: %0, col: %1").arg(result.line).arg(result.column));
        throw ArchiveCorruptedException(message, fileName(), result.line, result.column);
    }
    // A new document rather than the old one refilled: mementos taken
    // before keep the document their positions point into.
    DomPtr next(new Dom());
    next->root().swapChildren(fresh.root());
    cursor_ = XmlArchiveCursor(std::move(next), isReading());
}

void ArchiveXml::write(String* target, bool withFormatting) const
{
    if (target == nullptr)
        return;
    XmlDoc codec;
    codec.setPretty(withFormatting && pretty_);
    codec.setIndentStep(indentStep_);
    codec.setIndentWithTabs(indentWithTabs_);
    codec.writeToString(*document(), *target);
}

void ArchiveXml::close()
{
    if (closed_)
        return;
    // One attempt: a failure is reported here, never again by the destructor.
    closed_ = true;
    if (!isReading())
        writeDocument();
}

void ArchiveXml::writeDocument()
{
    XmlDoc codec;
    codec.setPretty(pretty_);
    codec.setIndentStep(indentStep_);
    codec.setIndentWithTabs(indentWithTabs_);
    if (fileName().empty()) {
        std::ostream* out = nullptr;
        try {
            out = &outputStream();
        } catch (const ArchiveException&) {
            return; // a document in memory only
        }
        try {
            codec.write(*document(), *out);
        } catch (const Exception& e) {
            throw ArchiveException(e.message());
        }
        return;
    }
    const auto fail = [this](const Exception& e) {
        throw ArchiveException(String(translate(u"Failed to write to \"%0\"").arg(fileName())) + u"\n" + e.message());
    };
    std::string bytes;
    try {
        bytes = codec.writeUtf8(*document());
    } catch (const Exception& e) {
        fail(e);
    }
    writeFileAtomically(
        fileName(),
        [&bytes](TStream& stream) {
            stream.write(bytes.data(), bytes.size());
            stream.flush();
            // A short write must never be renamed over the old file.
            if (stream.size() != static_cast<int64_t>(bytes.size()))
                throw Exception(translate(u"Failed writing to file"));
        },
        [&fail](AtomicWriteStep, const Exception& e) { fail(e); });
}

// ---------------------------------------------------------------------------
// values

void ArchiveXml::readString(String& value)
{
    if (!cursor_.readString(value))
        value.clear();
}

void ArchiveXml::writeString(const String& value)
{
    checkXmlText(value);
    cursor_.writeString(value, !escape_);
}

void ArchiveXml::readUtf8(std::string& value)
{
    if (!cursor_.readUtf8(value))
        value.clear();
}

void ArchiveXml::writeUtf8(const std::string& value) { writeString(fromUtf8(std::string_view(value))); }

void ArchiveXml::comment(const String& text)
{
    if (!isReading())
        cursor_.writeComment(text);
}

// ---------------------------------------------------------------------------
// structure

bool ArchiveXml::beginElement(const wchar_t* name)
{
    const String text = nameOf(name);
    if (!isReading() && !cursor_.isAttributeSelected())
        checkXmlName(text);
    return cursor_.enterElement(text);
}

void ArchiveXml::endElement() { cursor_.leaveElement(); }

bool ArchiveXml::hasElement(const wchar_t* name) { return cursor_.hasElement(nameOf(name)); }

bool ArchiveXml::beginCData() { return cursor_.beginCData(); }

void ArchiveXml::endCData() { cursor_.endCData(); }

bool ArchiveXml::beginAttribute(const wchar_t* name)
{
    const String text = nameOf(name);
    if (!isReading())
        checkXmlName(text);
    return cursor_.selectAttribute(text);
}

bool ArchiveXml::inAttribute() const { return cursor_.isAttributeSelected(); }

void ArchiveXml::endAttribute() { cursor_.releaseAttribute(); }

bool ArchiveXml::hasAttribute(const wchar_t* name) { return cursor_.hasAttribute(nameOf(name)); }

bool ArchiveXml::enterFirstChild() { return cursor_.enterFirstChild(); }

bool ArchiveXml::enterNextChild() { return cursor_.enterNextChild(); }

String ArchiveXml::elementName() { return cursor_.elementName(); }

RCPtr<ArchiveMemento> ArchiveXml::createMemento() { return RCPtr<ArchiveMemento>(new ArchiveXmlMemento(*this)); }

} // namespace zarn
