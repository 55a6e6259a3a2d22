#include "zarn/net/WinHttpDownload.h"

#include <string>
#include <vector>

#include "zarn/base/Logger.h"

namespace zarn::winhttp {

FileDownloadRequest::FileDownloadRequest(const String& path)
    : path_(path), file_(path, openmode::kCreateWrite)
{
    setSink(&file_);
}

FileDownloadRequest::~FileDownloadRequest() { shutdown(); }

Error FileDownloadRequest::onComplete(Error error)
{
    try {
        file_.close();
    } catch (...) {
        // The download's own outcome is what the owner hears about.
    }
    return Request::onComplete(error);
}

MemoryDownloadRequest::MemoryDownloadRequest() { setSink(&memory_); }

MemoryDownloadRequest::~MemoryDownloadRequest() { shutdown(); }

namespace {

// The charset parameter of a Content-Type value, without quotes or the
// parameters after it.
String charsetOf(const String& contentType)
{
    const String lower = toLower(contentType);
    const size_t at = lower.find(u"charset=");
    if (at == String::npos)
        return {};
    String charset = contentType.mid(at + 8);
    const size_t end = charset.find(u';');
    if (end != String::npos)
        charset.resize(end);
    charset = trim(charset);
    if (charset.size() >= 2 && charset.front() == u'"' && charset.back() == u'"')
        charset = charset.mid(1, charset.size() - 2);
    return charset;
}

} // namespace

String MemoryDownloadRequest::resultAsString() const
{
    std::vector<char> bytes(memory_.data(), memory_.data() + memory_.size());
    bytes.push_back('\0');

    String charset;
    const HeaderResult<String> contentType = queryHeaderString("Content-Type");
    if (contentType.hasValue)
        charset = charsetOf(contentType.value());
    if (charset.empty())
        return fromUtf8(bytes.data());

    logging::info("resultAsString: charset: ", charset);
    const String name = toUpper(charset);
    if (name == u"UTF-8") {
        logging::info("utf8 conversion");
        return fromUtf8(bytes.data());
    }
    if (name == u"UTF-16") {
        logging::info("utf16 conversion");
        bytes.push_back('\0');
        std::u16string units(bytes.size() / 2, u'\0');
        for (size_t i = 0; i < units.size(); ++i)
            units[i] = static_cast<char16_t>(static_cast<uint8_t>(bytes[2 * i]) |
                                             (static_cast<uint8_t>(bytes[2 * i + 1]) << 8));
        return fromWide(units.c_str());
    }
    logging::info("ansi conversion");
    return fromCodePage(bytes.data(), kCodePageWindows1252);
}

} // namespace zarn::winhttp
