#pragma once
// The refusals of ZIN files. All are archive exceptions, so a caller that
// reads definitions catches one type, reports it and goes on.

#include "zarn/io/ArchiveException.h"

namespace zarncom {

// "ZIN file version not supported (%1)": %1 the header as read, or the
// header text of the version that cannot be written; a detail, when given,
// follows on a line of its own (the file and what is wrong with it).
class ZinArchiveVersionNotSupportedException : public zarn::ArchiveException {
public:
    explicit ZinArchiveVersionNotSupportedException(const zarn::String& text, const zarn::String& detail = {});
};

// A data-store container where a ZIN file was expected.
class ZinArchiveOpaliteNotSupportedException : public zarn::ArchiveException {
public:
    ZinArchiveOpaliteNotSupportedException();
};

// "ZIN verification failed": the integrity block does not match the file.
class ZinArchiveSignatureException : public zarn::ArchiveException {
public:
    ZinArchiveSignatureException();
};

} // namespace zarncom
