#pragma once
// A channel-name list on the clipboard or in a drag, as the analysis program
// shares it: the private "ZarnDataAnalysisNameList" bytes (NameList.h) and
// the toolkit's two plain-text formats, the names one per line. Set from any
// of the three, the names are read back; bytes that announce more than they
// hold are refused.

#include "zarn/base/String.h"

#include <cstddef>
#include <string>
#include <vector>

#include <wx/dataobj.h>

namespace channels {

class NameListClipboardData : public wxDataObject {
public:
    NameListClipboardData();
    ~NameListClipboardData() override;

    static const wxDataFormat& nameListFormat();
    // The formats this data reads and writes: private, narrow and wide text.
    static bool isNameListFormat(const wxDataFormat& format);
    // The offered data has the private format.
    static bool isOffered(const wxDataObject& source);

    // The owner fills the list before the first request: the private bytes
    // are built once and kept until SetData.
    const std::vector<zarn::String>& names() const noexcept { return names_; }
    void setNames(std::vector<zarn::String> names);

    // wxDataObject
    wxDataFormat GetPreferredFormat(Direction dir = Get) const override;
    size_t GetFormatCount(Direction dir = Get) const override;
    void GetAllFormats(wxDataFormat* formats, Direction dir = Get) const override;
    size_t GetDataSize(const wxDataFormat& format) const override;
    bool GetDataHere(const wxDataFormat& format, void* buffer) const override;
    // False for another format and for private bytes that do not read (the
    // names then stay as they were); private bytes of a later version are
    // taken and leave the names as they were.
    bool SetData(const wxDataFormat& format, size_t length, const void* buffer) override;

private:
    const std::string& binary() const;

    std::vector<zarn::String> names_;
    mutable std::string binary_;
    zarn::String text_;
};

} // namespace channels
