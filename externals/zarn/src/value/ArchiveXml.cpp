// The file-bound XML archive: the DOM and its cursor, the codec's text form,
// the tree's atomic file replacement.

#include "zarn/value/ArchiveXml.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <istream>
#include <optional>
#include <sstream>
#include <string_view>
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
    const int error = errno;
    throw ArchiveInvalidFileException(translate(u"Failed to open \"%1\" for writing: %2")
                                          .arg(path)
                                          .arg(systemErrorText(error)));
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

// The rest of a stream over a string in memory (std::istringstream,
// std::stringstream), where it lies; nothing for any other stream, which is
// read by copying.
std::optional<std::string_view> archiveXmlHeldText(std::istream& in)
{
    auto* buffer = dynamic_cast<std::stringbuf*>(in.rdbuf());
    if (buffer == nullptr || !in.good())
        return std::nullopt;
    const std::streamoff at = buffer->pubseekoff(0, std::ios::cur, std::ios::in);
    const std::string_view text = buffer->view();
    if (at < 0 || static_cast<size_t>(at) > text.size())
        return std::nullopt;
    return text.substr(static_cast<size_t>(at));
}

XmlParseResult notADocument()
{
    return XmlParseResult::failure(translate(u"The text is not an XML document with one root element"));
}

} // namespace

// ---------------------------------------------------------------------------
// construction and closing

ArchiveXml::ArchiveXml(uint32_t flags)
    : XmlCursorArchive(XmlArchiveCursor(DomPtr(new Dom()), (flags & archiveflags::kRead) != 0), true,
                       flags | kXmlFlags)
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
    : XmlCursorArchive(XmlArchiveCursor(DomPtr(new Dom()), (flags & archiveflags::kRead) != 0), true, input,
                       flags | kXmlFlags)
{
    if (isReading() && input != nullptr)
        readDocument(*input);
}

ArchiveXml::ArchiveXml(std::ostream* output, uint32_t flags)
    : XmlCursorArchive(XmlArchiveCursor(DomPtr(new Dom()), (flags & archiveflags::kRead) != 0), true, output,
                       flags | kXmlFlags)
{
}

ArchiveXml::~ArchiveXml()
{
    if (closed_)
        return;
    if (std::uncaught_exceptions() > uncaughtAtStart_ && !isReading()) {
        // A serialisation ended by an error wrote only part of the document.
        try {
            logging::error("XML archive: writing ended by an error; \"", fileName(), "\" left as it was");
        } catch (...) {
        }
        return;
    }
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
    // A new document rather than the old one refilled: mementos taken
    // before keep the document their positions point into.
    DomPtr fresh(new Dom());
    XmlParseResult result;
    try {
        XmlDoc codec;
        codec.setThrowOnParseError(false);
        if (const std::optional<std::string_view> held = archiveXmlHeldText(in)) {
            if (static_cast<std::streamoff>(held->size()) > kMaxInputBytes)
                throw ArchiveException(translate(u"The XML archive is too large"));
            // The document keeps copies of what it needs: the stream's own
            // text is read where it lies, then passed over as if read.
            result = codec.read(*fresh, *held);
            in.rdbuf()->pubseekoff(0, std::ios::end, std::ios::in);
            in.setstate(std::ios::eofbit | std::ios::failbit);
        } else {
            // Read in pieces and bounded as it grows: the input's own size is not trusted.
            std::string bytes;
            // What the stream already holds in memory is there for certain: room
            // for it up front spares the copies of growing.
            if (const std::streamsize avail = in.rdbuf() != nullptr ? in.rdbuf()->in_avail() : 0; avail > 0)
                bytes.reserve(static_cast<size_t>(std::min<std::streamoff>(avail, kMaxInputBytes)));
            char piece[65536];
            while (in.read(piece, sizeof piece) || in.gcount() > 0) {
                if (static_cast<std::streamoff>(bytes.size()) + in.gcount() > kMaxInputBytes)
                    throw ArchiveException(translate(u"The XML archive is too large"));
                bytes.append(piece, static_cast<size_t>(in.gcount()));
            }
            if (in.bad())
                throw ArchiveReadFailException();
            result = codec.read(*fresh, std::string_view(bytes));
        }
    } catch (...) {
        rethrowOpenFailure();
    }
    adopt(std::move(fresh), result);
}

void ArchiveXml::parse(const String& text)
{
    DomPtr fresh(new Dom());
    XmlDoc codec;
    const XmlParseResult result = codec.readText(*fresh, text);
    adopt(std::move(fresh), result);
}

void ArchiveXml::adopt(DomPtr fresh, XmlParseResult result)
{
    if (result && !isDocument(*fresh))
        result = notADocument();
    if (!result) {
        const String message = String(translate(u"Corrupted XML Archive:\n\n\"%0\"\n\n").arg(fileName())) +
                               result.message +
                               String(translate(u"\n\nline: %0, col: %1").arg(result.line).arg(result.column));
        throw ArchiveCorruptedException(message, fileName(), result.line, result.column);
    }
    cursor_ = XmlArchiveCursor(std::move(fresh), isReading());
}

void ArchiveXml::write(String* target, bool withFormatting) const
{
    if (target == nullptr)
        return;
    XmlDoc codec;
    codec.setPretty(withFormatting && pretty_);
    codec.setIndentStep(indentStep_);
    codec.setIndentWithTabs(indentWithTabs_);
    codec.setAsciiOnly(true);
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
    // 7-bit output, as the files have always been: readers that take the
    // bytes in another code page still get every character back.
    codec.setAsciiOnly(true);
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

RCPtr<ArchiveMemento> ArchiveXml::createMemento() { return RCPtr<ArchiveMemento>(new ArchiveXmlMemento(*this)); }

} // namespace zarn
