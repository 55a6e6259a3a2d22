/*
 * Turns a hive into XML and back, and keeps the file whole between threads and processes. Each
 * read and update first loads the file, reusing the parsed hive while the bytes are the same. An
 * update then runs its callback on a copy, serializes the copy, replaces the file and only after
 * that renews the cache. The mutex guards the cache within the process and the lock file holds off
 * writers in others; readers take no file lock, since a write swaps whole files.
 */
#include "platform/registry/XmlRegistryStore.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "RegistryPaths.h"
#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/io/Stream.h"
#include "zarn/markup/XmlNodeTable.h"
#include "zarn/os/Files.h"
#include "zarn/os/Folders.h"
#include "zarn/os/Path.h"

namespace fs = std::filesystem;

namespace zarn {

namespace {

constexpr char16_t kRegistryFolder[] = u"registry";

const char16_t* rootName(RegistryRoot root)
{
    switch (root) {
    case RegistryRoot::ClassesRoot: return u"HKEY_CLASSES_ROOT";
    case RegistryRoot::CurrentUser: return u"HKEY_CURRENT_USER";
    case RegistryRoot::LocalMachine: return u"HKEY_LOCAL_MACHINE";
    case RegistryRoot::Null: break;
    }
    return nullptr;
}

// Call only with a root that rootName knows: the null it gives for the others cannot be appended.
String registryFileName(RegistryRoot root)
{
    return String(kMakerFolder) + u"/" + kRegistryFolder + u"/" + rootName(root) + u".xml";
}

// $XDG_CONFIG_DIRS: absolute entries only, /etc/xdg when none is left.
std::vector<String> systemConfigFolders()
{
    std::vector<String> folders;
    if (const char* value = std::getenv("XDG_CONFIG_DIRS")) {
        std::vector<String> entries;
        splitString(entries, fromUtf8(value), u':', false);
        // The order of the entries is kept, because fileOf takes the first folder that has the
        // file.
        for (String& entry : entries)
            if (entry.front() == u'/')
                folders.push_back(std::move(entry));
    }
    if (folders.empty())
        folders.push_back(u"/etc/xdg");
    return folders;
}

// Holds an exclusive flock on a lock file beside the registry file for as long
// as it lives. The registry file itself is replaced by every write, so a lock
// on it would not outlast the write.
class WriteLock {
public:
    WriteLock() = default;
    // A copy would close the same descriptor a second time and end the lock early.
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;
    ~WriteLock()
    {
        // Closing gives up the lock. The lock file stays behind on purpose of the scheme: were it
        // deleted, two processes could hold locks on different files of the same name.
        if (fd_ >= 0)
            ::close(fd_);
    }

    uint32_t acquire(const std::string& path)
    {
        do {
            // O_CLOEXEC keeps a program started meanwhile from inheriting the descriptor and with
            // it the lock; O_NOFOLLOW makes the open fail if the name is a symbolic link.
            fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        } while (fd_ < 0 && errno == EINTR);
        if (fd_ < 0)
            return winErrorFromErrno(errno);
        // Waits without a time limit until the other holder is done; a signal only restarts the
        // wait. After another error the destructor still closes the descriptor.
        while (::flock(fd_, LOCK_EX) != 0)
            if (errno != EINTR)
                return winErrorFromErrno(errno);
        return winerror::kSuccess;
    }

private:
    int fd_ = -1;
};

// Closes a descriptor at the end of its scope, also when an exception leaves it. It must be given
// an open one, as the destructor does not test for a negative number.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { ::close(fd_); }
    int get() const noexcept { return fd_; }

private:
    int fd_;
};

uint32_t errorCodeOf(const Exception& e)
{
    if (const auto* api = dynamic_cast<const WinApiException*>(&e))
        return api->errorCode();
    if (const auto* stream = dynamic_cast<const EStreamError*>(&e))
        return stream->errorCode();
    // An exception that carries no system code still has to reach the caller as a failure.
    return winerror::kWriteFault;
}

// --- the file format -------------------------------------------------------------------

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Both cases of letters are read, though serialize writes capitals; -1 marks any other character.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// "4f2A" gives the bytes 4F and 2A, and empty text gives none. On false, out may be partly filled.
bool decodeHex(std::string_view text, std::vector<uint8_t>& out)
{
    if (text.size() % 2 != 0)
        return false;
    out.resize(text.size() / 2);
    for (size_t i = 0; i < out.size(); ++i) {
        const int high = hexValue(text[2 * i]);
        const int low = hexValue(text[2 * i + 1]);
        if (high < 0 || low < 0)
            return false;
        out[i] = static_cast<uint8_t>(high << 4 | low);
    }
    return true;
}

bool isLayout(std::string_view text)
{
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// Reads the keys and values below the registry element into the hive; the
// first fault found is put in reason.
class HiveReader {
public:
    // Only references are kept, so the table, the hive and the reason must outlive the reader.
    HiveReader(const XmlNodeTable& table, RegistryHive& hive, String& reason)
        : table_(table), hive_(hive), reason_(reason)
    {
    }

    bool read(XmlNodeId registry)
    {
        for (XmlNodeId node = table_.firstChild(registry); node; node = table_.nextSibling(node)) {
            if (isIgnorable(node))
                continue;
            if (!table_.isElement(node) || !table_.nameEquals(node, "key"))
                return fail(translate(u"unexpected content in <registry>"));
            if (!readKey(node))
                return false;
        }
        return true;
    }

private:
    // The table is parsed with blanks preserved, so the line breaks and indentation between
    // elements turn up as text nodes and must be passed over here.
    bool isIgnorable(XmlNodeId node) const
    {
        const XmlNodeKind kind = table_.kind(node);
        return kind == XmlNodeKind::Comment || kind == XmlNodeKind::ProcessingInstruction ||
               (kind == XmlNodeKind::Text && isLayout(table_.textUtf8(node)));
    }

    bool fail(const String& reason)
    {
        reason_ = reason;
        return false;
    }

    bool readKey(XmlNodeId node)
    {
        const XmlNodeId pathAttribute = table_.findAttributeUtf8(node, "path");
        if (!pathAttribute)
            return fail(translate(u"a key has no path"));
        const String written = table_.text(pathAttribute);
        String path;
        // The file must hold a path just as a hive keeps it: "A\" is valid for hivePath but comes
        // back as "A", so it is refused here.
        if (registrypaths::hivePath(written, path) != winerror::kSuccess || path != written)
            return fail(translate(u"invalid key path \"%0\"").arg(written));
        // The result of createKey could not tell this: once "A\B" is read, "A" exists in the hive
        // although the file has not listed it yet. Folding makes "A\b" and "a\B" the same key.
        if (!listed_.insert(RegistryHive::fold(path)).second)
            return fail(translate(u"key \"%0\" is listed twice").arg(path));
        hive_.createKey(path);

        std::set<String> names;
        for (XmlNodeId child = table_.firstChild(node); child; child = table_.nextSibling(child)) {
            if (isIgnorable(child))
                continue;
            if (!table_.isElement(child) || !table_.nameEquals(child, "value"))
                return fail(translate(u"unexpected content in key \"%0\"").arg(path));
            // A value element without a name attribute stands for the empty name.
            String name;
            if (const XmlNodeId nameAttribute = table_.findAttributeUtf8(child, "name"))
                name = table_.text(nameAttribute);
            if (registrypaths::checkValueName(name) != winerror::kSuccess)
                return fail(translate(u"invalid value name in key \"%0\"").arg(path));
            // Without this check the later of two values would silently replace the earlier in
            // setValue.
            if (!names.insert(RegistryHive::fold(name)).second)
                return fail(translate(u"value \"%1\" of key \"%0\" is listed twice").arg(path).arg(name));
            RegistryValue value;
            if (!readType(child, value.type))
                return fail(translate(u"value \"%1\" of key \"%0\" has no valid type").arg(path).arg(name));
            if (!readData(child, value.data))
                return fail(translate(u"value \"%1\" of key \"%0\" has invalid data").arg(path).arg(name));
            // The key was created above, so the result, false only for a missing key, needs no
            // test.
            hive_.setValue(path, name, std::move(value));
        }
        return true;
    }

    bool readType(XmlNodeId node, uint32_t& type) const
    {
        const XmlNodeId attribute = table_.findAttributeUtf8(node, "type");
        if (!attribute)
            return false;
        const std::string text = table_.textUtf8(attribute);
        const char* end = text.data() + text.size();
        const auto [at, error] = std::from_chars(text.data(), end, type);
        // The number must fill the whole attribute and fit 32 bits: "1" passes, while "", "-1",
        // "1x" and "4294967296" do not.
        return !text.empty() && error == std::errc() && at == end;
    }

    // All text nodes are joined before decoding, so it does not matter where the text was divided.
    // Unlike in a key, a comment or blanks inside a value are refused. No child at all means empty
    // data.
    bool readData(XmlNodeId node, std::vector<uint8_t>& data) const
    {
        std::string hex;
        for (XmlNodeId child = table_.firstChild(node); child; child = table_.nextSibling(child)) {
            if (table_.kind(child) != XmlNodeKind::Text)
                return false;
            table_.appendTextUtf8(child, hex);
        }
        return decodeHex(hex, data);
    }

    const XmlNodeTable& table_;
    RegistryHive& hive_;
    String& reason_;
    // The folded paths of the key elements read so far, without the parents that createKey added
    // by itself.
    std::set<String> listed_;
};

} // namespace

XmlRegistryStore::XmlRegistryStore(String file, Mode mode) : file_(std::move(file)), mode_(mode) {}

XmlRegistryStore::~XmlRegistryStore() = default;

String XmlRegistryStore::userFolder()
{
    return joinPath(joinPath(getSystemPath(systemfolder::kUserAppData), kMakerFolder), kRegistryFolder);
}

String XmlRegistryStore::fileOf(RegistryRoot root)
{
    if (!rootName(root))
        return {};
    if (root != RegistryRoot::LocalMachine)
        return joinPath(userFolder(), String(rootName(root)) + u".xml");
    // The list always has an entry, since /etc/xdg steps in when no other is left; that makes
    // front() below valid.
    const std::vector<String> folders = systemConfigFolders();
    for (const String& folder : folders) {
        const String candidate = joinPath(folder, registryFileName(root));
        if (pathExists(candidate))
            return candidate;
    }
    // With no file anywhere the first folder's path is given, and load treats the missing file as
    // an empty root. A store keeps the path it was made with and does not search the folders
    // again.
    return joinPath(folders.front(), registryFileName(root));
}

std::shared_ptr<XmlRegistryStore> XmlRegistryStore::forRoot(RegistryRoot root)
{
    const String file = fileOf(root);
    if (file.empty())
        return nullptr;
    return std::make_shared<XmlRegistryStore>(
        file, root == RegistryRoot::LocalMachine ? Mode::ReadOnly : Mode::ReadWrite);
}

bool XmlRegistryStore::parse(std::string_view bytes, RegistryHive& hive, String& reason)
{
    XmlNodeTable table;
    // Names may begin or end with blanks; they must come back as written.
    table.setPreserveWhitespace(true);
    const XmlParseResult parsed = table.parse(bytes);
    if (!parsed) {
        // The position is put in front of the message only when the parser gives a line.
        reason = parsed.line > 0
                     ? translate(u"line %0, column %1: %2").arg(parsed.line).arg(parsed.column).arg(parsed.message).str()
                     : parsed.message;
        return false;
    }
    const XmlNodeId registry = table.firstChildOfKind(XmlNodeTable::root(), XmlNodeKind::Element);
    if (!registry || !table.nameEquals(registry, "registry")) {
        reason = translate(u"no <registry> element");
        return false;
    }
    try {
        // The reader fills the caller's hive directly, so a fault halfway leaves the keys read
        // before it; load therefore parses into a fresh hive.
        if (!HiveReader(table, hive, reason).read(registry))
            return false;
    } catch (const Exception& e) {
        // Texts that are not UTF-8 or hold a bad reference.
        reason = e.message();
        return false;
    }
    // Building the hive raised the flag, though nothing differs from the file.
    hive.clearModified();
    return true;
}

std::string XmlRegistryStore::serialize(const RegistryHive& hive)
{
    XmlNodeTable table;
    table.setPreserveWhitespace(true);
    const XmlNodeId registry = table.appendChild(XmlNodeTable::root(), XmlNodeKind::Element);
    table.setNameUtf8(registry, "registry");
    table.setAttributeValueUtf8(table.addAttributeUtf8(registry, "version"), "1");
    std::string hex;
    for (const auto& [folded, key] : hive.keys()) {
        // The root without values is left out, as every new hive has it anyway. Other keys are
        // written even when empty, or they would be gone at the next load.
        if (key.path.empty() && key.values.empty())
            continue;
        const XmlNodeId keyNode = table.appendChild(registry, XmlNodeKind::Element);
        table.setNameUtf8(keyNode, "key");
        table.setAttributeValue(table.addAttributeUtf8(keyNode, "path"), key.path);
        for (const auto& [foldedName, value] : key.values) {
            const XmlNodeId valueNode = table.appendChild(keyNode, XmlNodeKind::Element);
            table.setNameUtf8(valueNode, "value");
            table.setAttributeValue(table.addAttributeUtf8(valueNode, "name"), value.name);
            table.setAttributeValueUtf8(table.addAttributeUtf8(valueNode, "type"),
                                        std::to_string(value.value.type));
            // readData takes a value without text as empty data, so no text node is needed.
            if (value.value.data.empty())
                continue;
            hex.clear();
            for (const uint8_t byte : value.value.data) {
                // High half first: 0x4F gives "4F". Hexadecimal digits include nothing that XML
                // must escape, so they can go in as raw text.
                hex += kHexDigits[byte >> 4];
                hex += kHexDigits[byte & 0xF];
            }
            table.setRawTextUtf8(table.appendChild(valueNode, XmlNodeKind::Text), hex);
        }
    }
    XmlWriteOptions options;
    options.indentCount = 1;
    return table.toString(options);
}

// Thrown instead of returned as a code, so that queryValue does not report a damaged file as a
// value that was not found.
void XmlRegistryStore::throwDamaged(const String& reason) const
{
    throw RegistryException(
        translate(u"The registry file %0 cannot be read and is left as it is: %1").arg(file_).arg(reason),
        kErrorBadDb);
}

uint32_t XmlRegistryStore::load(std::shared_ptr<const RegistryHive>& hive)
{
    // Non-blocking, so that a pipe put in the file's place cannot stall us.
    int fd;
    do {
        fd = ::open(toUtf8(file_).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        if (errno != ENOENT)
            return winErrorFromErrno(errno);
        // No file yet: an empty root.
        if (!cache_ || cacheBytes_) {
            cache_ = std::make_shared<const RegistryHive>();
            cacheBytes_.reset();
        }
        hive = cache_;
        return winerror::kSuccess;
    }
    // From here on the descriptor is closed on every way out, including the exceptions below.
    const Descriptor file(fd);
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return winErrorFromErrno(errno);
    if (!S_ISREG(st.st_mode))
        throwDamaged(translate(u"it is not a regular file"));
    // Tested before the buffer is allocated. The limit is 64 * 1048576 = 67108864 bytes; a file of
    // just that size is still read.
    if (st.st_size < 0 || static_cast<uint64_t>(st.st_size) > kMaxFileSize)
        throwDamaged(translate(u"it is larger than %0 bytes").arg(kMaxFileSize));

    std::string bytes(static_cast<size_t>(st.st_size), '\0');
    size_t done = 0;
    // A single read may return less than asked for, so it goes on until the size is reached or the
    // file ends early.
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return winErrorFromErrno(errno);
        }
        if (n == 0)
            break;
        done += static_cast<size_t>(n);
    }
    // Cuts off the zero bytes left from the allocation if the file turned out shorter than fstat
    // said.
    bytes.resize(done);

    // File times and inode numbers can repeat between two quick writes; the
    // bytes cannot lie.
    if (cache_ && cacheBytes_ == bytes) {
        hive = cache_;
        return winerror::kSuccess;
    }
    auto fresh = std::make_shared<RegistryHive>();
    String reason;
    // The cache is replaced only after a successful parse, so each use of a damaged file reads it
    // anew and throws again until the file is mended.
    if (!parse(bytes, *fresh, reason))
        throwDamaged(reason);
    cache_ = std::move(fresh);
    cacheBytes_ = std::move(bytes);
    hive = cache_;
    return winerror::kSuccess;
}

// The reader runs with the mutex held and must not call this store again, or it would lock itself
// out. Its code is returned unchanged, so a result such as "not found" looks the same as an error
// from load.
uint32_t XmlRegistryStore::read(const Reader& reader)
{
    std::lock_guard lock(mutex_);
    std::shared_ptr<const RegistryHive> hive;
    if (const uint32_t code = load(hive))
        return code;
    return reader(*hive);
}

uint32_t XmlRegistryStore::update(const Updater& updater)
{
    std::lock_guard lock(mutex_);
    // Declared after the mutex guard and so released before it. It lives to the end of the method,
    // which keeps load, updater and file replacement under one lock.
    WriteLock writeLock;
    // A read-only store makes no folder and no lock file, so it also works where this process may
    // not write.
    if (mode_ == Mode::ReadWrite) {
        std::error_code ec;
        fs::create_directories(fs::path(toUtf8(parentPath(file_))), ec);
        if (ec)
            return winErrorFromErrno(ec.value());
        if (const uint32_t code = writeLock.acquire(toUtf8(file_) + ".lock"))
            return code;
    }
    // Read again under the lock: another process may have written meanwhile.
    std::shared_ptr<const RegistryHive> current;
    if (const uint32_t code = load(current))
        return code;
    std::optional<RegistryHive> changed;
    // Two ways end here: a code from the updater or the refusal of a read-only store, and success
    // without a change, where the code is 0 and the file stays untouched.
    if (const uint32_t code = runUpdater(*current, updater, mode_ == Mode::ReadOnly, changed); code || !changed)
        return code;

    std::string bytes = serialize(*changed);
    // The same limit load applies, since a larger file could be written but never read back. The
    // file and the cache are both still the old ones here.
    if (bytes.size() > kMaxFileSize)
        return winerror::kNotEnoughMemory;
    uint32_t failure = winerror::kSuccess;
    try {
        writeFileAtomically(
            file_, [&](TStream& out) { out.write(bytes.data(), bytes.size()); },
            [&](AtomicWriteStep, const Exception& e) { failure = errorCodeOf(e); });
    } catch (const Exception& e) {
        return failure != winerror::kSuccess ? failure : errorCodeOf(e);
    }

    // Only now, with the file replaced, does the cache change; after a failed write it still goes
    // with the old bytes. Keeping the bytes just written lets the next load match them without
    // parsing.
    cache_ = std::make_shared<const RegistryHive>(std::move(*changed));
    cacheBytes_ = std::move(bytes);
    return winerror::kSuccess;
}

} // namespace zarn
