#include "zarncom/archive/ZinArchiveException.h"

#include "zarn/base/Format.h"

namespace zarncom {

ZinArchiveVersionNotSupportedException::ZinArchiveVersionNotSupportedException(const zarn::String& text,
                                                                               const zarn::String& detail)
    : ArchiveException(zarn::translate(u"ZIN file version not supported (%1)").arg(text).str() +
                       (detail.empty() ? zarn::String() : u"\n" + detail))
{
}

ZinArchiveOpaliteNotSupportedException::ZinArchiveOpaliteNotSupportedException()
    : ArchiveException(zarn::translate(u"Opalite based *.ZARN definition files are no longer supported.  If you do "
                                       u"not have a ZIN file, contact your supplier."))
{
}

ZinArchiveSignatureException::ZinArchiveSignatureException()
    : ArchiveException(zarn::translate(u"ZIN verification failed"))
{
}

} // namespace zarncom
