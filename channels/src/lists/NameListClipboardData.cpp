#include <channels/lists/NameListClipboardData.h>

#include <channels/lists/NameList.h>

#include "zarn/base/Logger.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/io/ArchiveException.h"

#include <cstring>
#include <utility>

namespace channels {

namespace {

// The plain-text forms go through the toolkit's own text data, so that they
// carry the encoding the desktop's clipboard expects.
wxTextDataObject nameListTextData(const std::vector<zarn::String>& names)
{
    return wxTextDataObject(zarn::gui::wx::toWx(nameListText(names)));
}

bool isNameListText(const wxDataFormat& format)
{
    return format == wxDataFormat(wxDF_TEXT) || format == wxDataFormat(wxDF_UNICODETEXT);
}

} // namespace

NameListClipboardData::NameListClipboardData()
{
    nameListFormat();
}

NameListClipboardData::~NameListClipboardData() = default;

const wxDataFormat& NameListClipboardData::nameListFormat()
{
    static const wxDataFormat format(wxString::FromUTF8(kNameListFormatName.data(), kNameListFormatName.size()));
    return format;
}

bool NameListClipboardData::isNameListFormat(const wxDataFormat& format)
{
    return format == nameListFormat() || isNameListText(format);
}

bool NameListClipboardData::isOffered(const wxDataObject& source)
{
    return source.IsSupported(nameListFormat(), Get);
}

void NameListClipboardData::setNames(std::vector<zarn::String> names)
{
    names_ = std::move(names);
    binary_.clear();
}

const std::string& NameListClipboardData::binary() const
{
    if (binary_.empty())
        binary_ = writeNameList(names_);
    return binary_;
}

wxDataFormat NameListClipboardData::GetPreferredFormat(Direction) const
{
    return nameListFormat();
}

size_t NameListClipboardData::GetFormatCount(Direction) const
{
    return 3;
}

void NameListClipboardData::GetAllFormats(wxDataFormat* formats, Direction) const
{
    formats[0] = nameListFormat();
    formats[1] = wxDataFormat(wxDF_TEXT);
    formats[2] = wxDataFormat(wxDF_UNICODETEXT);
}

size_t NameListClipboardData::GetDataSize(const wxDataFormat& format) const
{
    if (format == nameListFormat())
        return binary().size();
    if (isNameListText(format))
        return nameListTextData(names_).GetDataSize(format);
    return 0;
}

bool NameListClipboardData::GetDataHere(const wxDataFormat& format, void* buffer) const
{
    if (buffer == nullptr)
        return false;
    if (format == nameListFormat()) {
        const std::string& bytes = binary();
        std::memcpy(buffer, bytes.data(), bytes.size());
        return true;
    }
    if (isNameListText(format))
        return nameListTextData(names_).GetDataHere(format, buffer);
    return false;
}

bool NameListClipboardData::SetData(const wxDataFormat& format, size_t length, const void* buffer)
{
    if (!isNameListFormat(format))
        return false;
    binary_.clear();
    if (format == nameListFormat()) {
        try {
            readNameList(buffer, buffer ? length : 0, names_);
        } catch (const zarn::ArchiveException& e) {
            // Damaged bytes from another program must not reach the toolkit's
            // drop or paste handling as an exception.
            zarn::logging::warning("NameListClipboardData::SetData: ", e.what());
            return false;
        }
        if (buffer != nullptr)
            binary_.assign(static_cast<const char*>(buffer), length);
        return true;
    }
    wxTextDataObject text;
    if (buffer == nullptr || !text.SetData(format, length, buffer))
        text.SetText(wxString());
    text_ = zarn::gui::wx::fromWx(text.GetText());
    names_ = splitNameListText(text_);
    return true;
}

} // namespace channels
