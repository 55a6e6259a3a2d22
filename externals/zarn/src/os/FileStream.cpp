#include "zarn/os/FileStream.h"

#include <unistd.h>

#include "zarn/base/Format.h"

namespace zarn {

std::unique_ptr<TStream> TFileStream::clone() const
{
    return std::make_unique<TFileStream>(*this);
}

TempFileStream::TempFileStream(const String& path) : TFileStream(path, openmode::kTempFile), path_(path)
{
}

TempFileStream::~TempFileStream()
{
    // Remove the file only while the path still names the file we opened.
    const std::string utf8Path = toUtf8(path_);
    if (handle_.isFileAt(utf8Path))
        ::unlink(utf8Path.c_str());
    handle_.close();
}

std::unique_ptr<TStream> TempFileStream::clone() const
{
    throw Exception(translate(u"Can't clone a temporary file stream"));
}

} // namespace zarn
