/*
 * Error reporting for archive and XML code. Context added to an exception extends its message and
 * is then logged together with the demangled type name, while an XML parse error builds its
 * message from the line and column it stores.
 */
#include "zarn/io/ArchiveException.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

#include "zarn/base/Format.h"
#include "zarn/base/Logger.h"

namespace zarn {

namespace {

// "zarn::ArchiveCorruptedException" rather than the mangled name.
std::string kindName(const std::type_info& type)
{
    int status = 0;
    const std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                      std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

} // namespace

// Appends before logging, so the log line shows the complete message; without a logger the text is
// still kept.
void ArchiveException::addContext(const String& text)
{
    appendToMessage(text);
    if (auto* logger = logging::getLogger())
        logger->error(kindName(typeid(*this)), ": ", message());
}

DomXmlException::DomXmlException(int32_t line, int32_t column)
    : Exception(translate(u"Parse failed at line: %1, column: %2").arg(line).arg(column)), line_(line), column_(column)
{
}

} // namespace zarn
