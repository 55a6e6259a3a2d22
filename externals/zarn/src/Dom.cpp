/*
 * Holds a document tree under a holder node and converts it to and from XML, with a fresh XmlCodec
 * for each conversion. clear() makes the empty root that construction and copying build on. Saving
 * fills a temporary file and then moves it over the target, so a failure before the move leaves
 * the old file as it was.
 */
#include "zarn/Dom.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <system_error>

#include "zarn/Files.h"
#include "zarn/Format.h"
#include "zarn/Path.h"
#include "zarn/Stream.h"
#include "zarn/XmlCodec.h"

namespace zarn {

Dom::Dom() { clear(); }

Dom::Dom(const Dom& other) : thread::RCObjectBase(other)
{
    clear();
    root_->copyChildren(*other.root_);
}

Dom::~Dom() = default;

void Dom::clear()
{
    // Clearing the holder destroys the old root, so root_ has to be set again before anything else
    // uses it; pointers into the old tree are dead from here on.
    holder_.clear();
    root_ = holder_.appendChild(std::make_unique<DomRoot>());
}

XmlParseResult Dom::readXml(const String& text)
{
    XmlCodec codec;
    return codec.readText(*this, text);
}

XmlParseResult Dom::readFile(const String& path)
{
    const std::string native = toUtf8(path);
    std::error_code ec;
    std::ifstream in;
    // A folder opens as a stream on this platform but reads nothing.
    if (!std::filesystem::is_directory(native, ec))
        in.open(native, std::ios::in | std::ios::binary);
    if (!in.is_open())
        throw Exception(translate(u"Could not open file for reading: %0").arg(path));
    XmlCodec codec;
    return codec.read(*this, in);
}

void Dom::writeFile(const String& path) const
{
    // The text is made first: a node that cannot be written leaves the file alone.
    XmlCodec codec;
    const std::string text = codec.writeUtf8(*this);

    namespace fs = std::filesystem;
    // Replace the file a link points to, not the link.
    String target = path;
    std::error_code ec;
    const fs::path targetPath(toUtf8(target));
    if (fs::is_symlink(targetPath, ec)) {
        const fs::path resolved = fs::weakly_canonical(targetPath, ec);
        // If the link cannot be resolved, target stays the path that was passed in.
        if (!ec)
            target = fromUtf8(std::string_view(resolved.string()));
    }
    // The temporary file is made in the target's own folder, so the final move does not have to
    // cross file systems.
    const String parent = parentPath(target);
    const String folder = parent.empty() ? String(u".") : parent;

    String temp;
    try {
        temp = GenerateTemporaryFileName(fileName(target), folder);
    } catch (const Exception&) {
        throw Exception(translate(u"Could not open file for writing: %0").arg(path));
    }
    try {
        {
            TFileStream stream(temp, openmode::kCreateWrite);
            stream.write(text.data(), text.size());
            if (!stream.handle().flush())
                throw WinApiException(translate(u"Could not flush file: %0").arg(temp), lastWinError());
            stream.close();
        }
        // The new file takes the permissions of the one it replaces.
        struct stat st {};
        // The mask 07777 keeps the permission, set-id and sticky bits and drops the file-type bits
        // that st_mode also holds.
        if (::stat(toUtf8(target).c_str(), &st) == 0)
            ::chmod(toUtf8(temp).c_str(), st.st_mode & 07777);
        else
            resetPermissions(temp);
        if (!moveFile(temp, target))
            throw WinApiException(translate(u"Could not move file: %0").arg(temp), lastWinError());
    } catch (const Exception& e) {
        deleteFile(temp);
        Exception failure(translate(u"Could not write file: %0").arg(path));
        failure.setSecondText(e.message());
        throw failure;
    }
}

void Dom::toString(const DomNode& node, String& out)
{
    XmlCodec codec;
    codec.writeNodeToString(node, out);
}

void Dom::childrenToString(const DomNode& node, String& out)
{
    XmlCodec codec;
    codec.writeChildrenToString(node, out);
}

} // namespace zarn
