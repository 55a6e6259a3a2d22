/*
 * Turns a setup into a display_setup XML document, in a file or a string, and builds a new setup
 * from such a document. Both exports share writeDocument, which writes the root's attributes and
 * the notes and leaves the sections to SetupXmlExchange. The stream and path imports gather bytes
 * under the size limit and hand them to the in-memory import, which refuses bad input before a
 * setup is made. A setup is returned only when its build ran to the end.
 */
#include <export/exchange/SetupXmlDocument.h>

#include <export/exchange/SetupXmlExchange.h>

#include <setup/checks/SetupCheckModel.h>
#include <setup/document/SetupFileTypes.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupUndoScope.h>

#include "setup/document/BuildVersion.h"

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/command/UndoHandler.h"
#include "zarn/io/Archive.h"
#include "zarn/value/ArchiveXmlDoc.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <istream>
#include <string_view>
#include <iterator>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

const wchar_t* const kRoot = L"display_setup";

// An unknown display type throws before the root element is opened, so a file export does not
// reach its flush.
void writeDocument(SetupModel& setup, zarn::ArchiveXmlDoc& archive, const zarn::String& xmlFilename,
                   SetupExchangeLog& log)
{
    const DisplayTypeRow* row = findDisplayTypeExtension(setup.displayTypeInfo().type);
    if (row == nullptr)
        throw zarn::Exception(zarn::translate(u"Unknown display type").str());
    zarn::ArchiveElementScope root(archive, kRoot);
    zarn::String type = row->name;
    zarn::String original = setup.path();
    zarn::String xml = xmlFilename;
    zarn::String notes = setup.notes();
    zarn::serializeAttribute(archive, L"type", type);
    zarn::serializeAttribute(archive, L"OriginalFilename", original);
    zarn::serializeAttribute(archive, L"XMLFilename", xml);
    zarn::serializeElement(archive, L"notes", notes);
    SetupXmlExchange exchange(setup, archive, log);
    exchange.setupExchangeExport();
}

zarn::String fileProblem(const zarn::String& path, int error)
{
    return zarn::translate(u"Could not read \"%0\": %1").arg(path).arg(zarn::fromUtf8(std::strerror(error))).str();
}

// Shifting by 20 divides by 1048576 and drops the rest: a limit of 67108864 bytes would read as 64
// MB.
zarn::String tooLarge(const zarn::String& name)
{
    return zarn::translate(u"\"%0\" is larger than %1 MB and is not read")
        .arg(name)
        .arg(zarn::String::number(static_cast<long long>(kMaxSetupXmlBytes >> 20)))
        .str();
}

// The whole file, refused before it is read when it is too large.
bool readBounded(const zarn::String& path, std::vector<char>& bytes, SetupExchangeLog& log)
{
    const std::string native = zarn::toUtf8(path);
    const int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        log.addError(fileProblem(path, errno));
        return false;
    }
    // Closes the descriptor on every return below. It is declared after the check for a failed
    // open, so it never holds a negative one.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        log.addError(fileProblem(path, errno));
        return false;
    }
    // Opening a directory read-only succeeds on POSIX systems, so it is turned away here with the
    // error a read of it would give.
    if (S_ISDIR(info.st_mode)) {
        log.addError(fileProblem(path, EISDIR));
        return false;
    }
    if (info.st_size < 0 || static_cast<uint64_t>(info.st_size) > kMaxSetupXmlBytes) {
        log.addError(tooLarge(path));
        return false;
    }
    bytes.resize(static_cast<size_t>(info.st_size));
    size_t done = 0;
    // One read may return fewer bytes than asked for; done marks where the next one continues.
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            log.addError(fileProblem(path, errno));
            return false;
        }
        if (n == 0)
            break;
        done += static_cast<size_t>(n);
    }
    // Cuts the buffer when the file shrank meanwhile: with 1000 bytes reported and 600 read before
    // the end, 600 remain, without 400 zeros behind them.
    bytes.resize(done);
    return true;
}

// A document type declaration before the root: setup documents never have
// one, and its entities are what hostile documents are made of, so the
// document is refused whole rather than failing on the first reference.
bool declaresDocumentType(std::string_view text)
{
    // A UTF-8 byte order mark is neither blank nor markup; left in place it would end the scan at
    // once with false.
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    // Each pass drops blanks and one processing instruction or comment, until something else
    // decides. An XML declaration, a comment and then a DOCTYPE take three passes, and the third
    // returns true.
    for (;;) {
        const size_t start = text.find_first_not_of(" \t\r\n");
        if (start == std::string_view::npos)
            return false;
        text.remove_prefix(start);
        std::string_view close;
        if (text.starts_with("<?"))
            close = "?>";
        else if (text.starts_with("<!--"))
            close = "-->";
        else
            return text.starts_with("<!DOCTYPE");
        // Searching from 2 keeps the question mark of the opening from counting as part of the
        // closing mark. An opening that is never closed returns false and is left to the parser.
        const size_t end = text.find(close, 2);
        if (end == std::string_view::npos)
            return false;
        text.remove_prefix(end + close.size());
    }
}


// The checks were held back while the document was read; their repairs
// become part of the imported setup.
void finishImport(SetupModel& setup)
{
    SetupCheckModel& checks = setup.setupCheckModel();
    checks.setEnabled(true);
    checks.runStartupChecks();
    checks.checkOrphaned();
}

} // namespace

// The checks run once on the new setup before anything is read into it and are then switched off,
// so that they do not act on a half-read document. The caller must switch them on again when its
// own changes are complete.
std::shared_ptr<SetupModel> startImportSetupModel(uint16_t displayType)
{
    std::shared_ptr<SetupModel> setup = makeImportSetupModel(displayType);
    SetupCheckModel& checks = setup->setupCheckModel();
    checks.setEnabled(true);
    checks.runStartupChecks();
    checks.checkOrphaned();
    checks.setEnabled(false);
    setup->flushChannelChanges();
    return setup;
}

SetupExchangeLog exportDisplaySetupXml(SetupModel& setup, const zarn::String& path)
{
    SetupExchangeLog log;
    zarn::ArchiveXmlDoc archive(path, zarn::archiveflags::kWrite);
    writeDocument(setup, archive, path, log);
    // Through a temporary file renamed over the target: a failure keeps the old file.
    archive.flushToFile();
    return log;
}

SetupExchangeLog exportDisplaySetupXmlText(SetupModel& setup, const zarn::String& xmlFilename, std::string& text)
{
    SetupExchangeLog log;
    zarn::ArchiveXmlDoc archive(zarn::archiveflags::kWrite);
    writeDocument(setup, archive, xmlFilename, log);
    archive.toString(text);
    return log;
}

// A null first means the import was refused, with the reason in second. A setup can also come with
// errors and warnings, since sections log a bad entry and go on to the next. When building the
// setup fails, the whole history is cleared, so it should hold no steps the caller still needs.
SetupXmlImport importDisplaySetupXml(const void* data, size_t size, const zarn::String& name,
                                     zarn::UndoHandler* history)
{
    SetupXmlImport result;
    SetupExchangeLog& log = result.second;
    if (size > kMaxSetupXmlBytes) {
        log.addError(tooLarge(name));
        return result;
    }
    if (declaresDocumentType(std::string_view(static_cast<const char*>(data), size))) {
        log.addError(
            zarn::translate(u"\"%0\" declares a document type; a setup document has none, so it is not read")
                .arg(name)
                .str());
        return result;
    }
    zarn::ArchiveXmlDoc archive(zarn::archiveflags::kRead);
    archive.setFileName(name);
    try {
        archive.parse(data, size);
    } catch (const zarn::Exception& e) {
        log.addError(zarn::translate(u"\"%0\" is not an XML document: %1").arg(name).arg(e.message()).str());
        return result;
    }
    // The root's attributes are read lazily: a text in them that does not
    // decode fails as the sections' texts do, as a refusal of the file.
    const DisplayTypeRow* row = nullptr;
    // Declared outside the try block because the root element must stay open while the notes and
    // sections below are read.
    std::optional<zarn::ArchiveElementScope> root;
    try {
        root.emplace(archive, kRoot);
        if (!*root) {
            log.addError(zarn::translate(u"Not a valid display setup file: \"%0\" has no display_setup element")
                             .arg(name)
                             .str());
            return result;
        }
        zarn::String type;
        zarn::serializeAttribute(archive, L"type", type);
        row = findDisplayTypeByName(type);
        if (row == nullptr) {
            log.addError(zarn::translate(u"Display type %0 not recognised by this version of %1: \"%2\"")
                             .arg(type)
                             .arg(zarn::String(buildversion::productName))
                             .arg(name)
                             .str());
            return result;
        }
    } catch (...) {
        log.addError(zarn::translate(u"\"%0\" is not a valid display setup file: %1")
                         .arg(name)
                         .arg(zarn::exceptionText(std::current_exception()))
                         .str());
        return result;
    }
    // Whatever fails while the setup is built, an allocation or a lost weak
    // reference included, becomes the log's error; the open setup is not involved.
    try {
        std::shared_ptr<SetupModel> setup = startImportSetupModel(row->typeId);
        // Attached after the startup checks have run, so their repairs to the new setup are not
        // recorded as steps in this history.
        if (history != nullptr)
            setup->setUndoHandler(history);
        setup->setupCheckModel().setEnabled(false);
        SetupUndoScope step(*setup, zarn::translate(u"Import Setup").str());
        zarn::String notes;
        zarn::serializeElement(archive, L"notes", notes);
        if (!notes.empty())
            setup->setNotes(notes);
        // Kept alive past the step, because applyStoreOrder is called on the same object once the
        // step has ended.
        SetupXmlExchange exchange(*setup, archive, log);
        exchange.setupExchangeImport();
        finishImport(*setup);
        step.close();
        setup->flushChannelChanges();
        // The channels' helpers the step's end made stand where the setup
        // kept them too; the order joins the step.
        {
            SetupUndoScope order(*setup, SetupUndoScope::Unnamed);
            exchange.applyStoreOrder();
            order.close();
        }
        setup->flushChannelChanges();
        // Handed over last, so a throw anywhere above leaves the caller with no half-built setup.
        result.first = std::move(setup);
    } catch (...) {
        log.addError(zarn::translate(u"\"%0\" could not be imported: %1")
                         .arg(name)
                         .arg(zarn::exceptionText(std::current_exception()))
                         .str());
        result.first.reset();
        // The steps of a setup that is not given out undo nothing anyone has.
        if (history != nullptr)
            history->clear();
    }
    return result;
}

SetupXmlImport importDisplaySetupXml(std::istream& in, const zarn::String& name, zarn::UndoHandler* history)
{
    std::vector<char> bytes;
    char block[65536];
    // The last, short read fails but still delivers bytes, which gcount shows. A stream of 70000
    // bytes gives 65536, then 4464 with a failed read, then 0, which ends the loop. Testing the
    // size after each block keeps an endless stream from filling memory.
    while (in.read(block, sizeof block) || in.gcount() > 0) {
        bytes.insert(bytes.end(), block, block + in.gcount());
        if (bytes.size() > kMaxSetupXmlBytes) {
            SetupXmlImport refused;
            refused.second.addError(tooLarge(name));
            return refused;
        }
    }
    return importDisplaySetupXml(bytes.data(), bytes.size(), name, history);
}

SetupXmlImport importDisplaySetupXml(const zarn::String& path, zarn::UndoHandler* history)
{
    std::vector<char> bytes;
    SetupExchangeLog failed;
    if (!readBounded(path, bytes, failed))
        return {nullptr, std::move(failed)};
    return importDisplaySetupXml(bytes.data(), bytes.size(), path, history);
}
