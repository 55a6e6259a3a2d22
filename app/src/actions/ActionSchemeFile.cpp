// Keyboard action scheme files through the XML archive.

#include "actions/ActionSchemeFile.h"

#include <filesystem>
#include <system_error>

#include "zarn/base/Format.h"
#include "zarn/io/Archive.h"
#include "zarn/io/ArchiveException.h"
#include "zarn/value/ArchiveXml.h"

using zarn::Archive;
using zarn::String;

namespace {

// The value of an attribute of the current element, else of a child element
// of that name; nothing when it has neither.
std::optional<String> readField(Archive& archive, const wchar_t* name)
{
    std::optional<String> value;
    if (archive.beginAttribute(name)) {
        String text;
        archive.readString(text);
        value = std::move(text);
    }
    archive.endAttribute();
    if (value)
        return value;
    if (archive.beginElement(name)) {
        String text;
        archive.readString(text);
        value = std::move(text);
    }
    archive.endElement();
    return value;
}

void writeAttribute(Archive& archive, const wchar_t* name, const String& value)
{
    archive.beginAttribute(name);
    archive.writeString(value);
    archive.endAttribute();
}

// Calls body inside each child element of that name, in document order.
template <typename Body>
void forEachElement(Archive& archive, const wchar_t* name, Body body)
{
    while (archive.beginElement(name)) {
        body();
        archive.endElement();
    }
    archive.endElement();
}

} // namespace

std::vector<ActionSchemeEntry> ActionSchemeGroup::readActions(Archive& archive)
{
    std::vector<ActionSchemeEntry> actions;
    forEachElement(archive, L"action", [&] {
        ActionSchemeEntry entry;
        entry.name = readField(archive, L"name").value_or(String());
        entry.accel = readField(archive, L"accel").value_or(String());
        actions.push_back(std::move(entry));
    });
    return actions;
}

void ActionSchemeGroup::writeActions(Archive& archive) const
{
    for (const ActionSchemeEntry& entry : actions) {
        archive.beginElement(L"action");
        writeAttribute(archive, L"name", entry.name);
        writeAttribute(archive, L"accel", entry.accel);
        archive.endElement();
    }
}

ActionSchemeFile ActionSchemeFile::read(const String& path)
{
    namespace fs = std::filesystem;
    const fs::path where{std::u16string(path)};
    std::error_code error;
    // A folder or a pipe is refused before it is opened: reading a pipe
    // could wait for ever.
    const fs::file_status status = fs::status(where, error);
    if (!error && fs::exists(status) && !fs::is_regular_file(status))
        throw zarn::ArchiveInvalidFileException(zarn::translate(u"The action scheme \"%0\" is not a file").arg(path));
    const uint64_t size = fs::file_size(where, error);
    // What a crash in the middle of a write can leave: no scheme at all.
    if (!error && size == 0)
        throw zarn::ArchiveCorruptedException(zarn::translate(u"The file is empty.").str());
    if (!error && size > kMaxFileSize) {
        throw zarn::ArchiveInvalidFileException(
            zarn::translate(u"The action scheme \"%0\" is larger than %1 bytes").arg(path).arg(kMaxFileSize));
    }
    // Any other failure to reach the file is the archive's to report.
    zarn::ArchiveXml archive(path, zarn::archiveflags::kRead);
    return read(archive);
}

ActionSchemeFile ActionSchemeFile::read(Archive& archive)
{
    ActionSchemeFile file;
    if (archive.beginElement(L"actions")) {
        file.name = readField(archive, L"name");
        forEachElement(archive, L"group", [&] {
            ActionSchemeGroup group;
            group.name = readField(archive, L"name").value_or(String());
            group.actions = ActionSchemeGroup::readActions(archive);
            file.groups.push_back(std::move(group));
        });
    }
    archive.endElement();
    return file;
}

void ActionSchemeFile::write(const String& path) const
{
    zarn::ArchiveXml archive(path, zarn::archiveflags::kWrite);
    archive.setPretty();
    write(archive);
    archive.close();
}

void ActionSchemeFile::write(Archive& archive) const
{
    archive.beginElement(L"actions");
    writeAttribute(archive, L"name", name.value_or(String()));
    for (const ActionSchemeGroup& group : groups) {
        archive.beginElement(L"group");
        writeAttribute(archive, L"name", group.name);
        group.writeActions(archive);
        archive.endElement();
    }
    archive.endElement();
}
