#include <channels/lists/NameList.h>

#include <channels/model/UnifiedChannel.h>
#include <channels/model/UnifiedChannelModel.h>

#include <setup/document/Setup.h>

#include "zarn/io/Archive.h"

#include <cstdint>
#include <cstring>
#include <sstream>

namespace channels {

namespace {

// The smallest name record: its length and its string form.
constexpr size_t kNameRecordHeader = 5;

uint32_t littleEndian32(const uint8_t* p) noexcept
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

bool isNameListSeparator(char16_t c) noexcept
{
    return c == u'\t' || c == u'\r' || c == u'\n' || c == u',';
}

} // namespace

std::string writeNameList(const std::vector<zarn::String>& names)
{
    std::ostringstream out;
    zarn::Archive archive(static_cast<std::ostream*>(&out), zarn::archiveflags::kWrite);
    archive.setWideStrings(true);
    archive.write(int32_t{0});
    archive.write(static_cast<uint32_t>(names.size()));
    for (const zarn::String& name : names)
        archive.writeString(name);
    return out.str();
}

bool readNameList(const void* bytes, size_t size, std::vector<zarn::String>& names)
{
    const auto* data = static_cast<const uint8_t*>(bytes);
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), data ? size : 0));
    zarn::Archive archive(static_cast<std::istream*>(&in), zarn::archiveflags::kRead);
    int32_t version = 0;
    archive.read(version);
    if (version > 0)
        return false;
    uint32_t count = 0;
    archive.read(count);
    size_t offset = 8;
    // Every record takes at least its header: a count the bytes cannot hold
    // is refused before the list is sized for it.
    if (count > (size - offset) / kNameRecordHeader)
        throw zarn::ArchiveReadFailException();
    std::vector<zarn::String> read;
    read.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        if (size - offset < kNameRecordHeader)
            throw zarn::ArchiveReadFailException();
        const uint64_t length = littleEndian32(data + offset);
        const uint64_t textBytes = data[offset + 4] != 0 ? 2 * length : length;
        if (textBytes > size - offset - kNameRecordHeader)
            throw zarn::ArchiveReadFailException();
        zarn::String name;
        archive.readString(name);
        read.push_back(std::move(name));
        offset += kNameRecordHeader + static_cast<size_t>(textBytes);
    }
    names = std::move(read);
    return true;
}

zarn::String nameListText(const std::vector<zarn::String>& names)
{
    zarn::String text;
    for (size_t i = 0; i < names.size(); ++i) {
        if (i != 0)
            text += u"\r\n";
        text += names[i];
    }
    return text;
}

std::vector<zarn::String> splitNameListText(const zarn::String& text)
{
    std::vector<zarn::String> names;
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !isNameListSeparator(text[i]))
            continue;
        if (i > start)
            names.push_back(zarn::trim(text.substr(start, i - start)));
        start = i + 1;
    }
    return names;
}

std::vector<zarn::GuardedPtr<Channel>> channelsNamed(Setup& setup, const std::vector<zarn::String>& names)
{
    std::vector<zarn::GuardedPtr<Channel>> found;
    auto* model = dynamic_cast<UnifiedChannelModel*>(&setup.channelModel());
    if (model == nullptr)
        return found;
    for (const zarn::String& name : names)
        if (Channel* channel = model->findByName(name))
            found.emplace_back(channel);
    return found;
}

} // namespace channels
