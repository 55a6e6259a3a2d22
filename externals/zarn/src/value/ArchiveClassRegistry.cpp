#include "zarn/value/ArchiveClassRegistry.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <string>

#include "zarn/base/Format.h"
#include "zarn/io/ArchiveException.h"

namespace zarn {

// Always throws, naming the type in demangled form where possible.
void throwUnrecognizedArchiveType(const std::type_info& type)
{
    int status = 0;
    // __cxa_demangle allocates with malloc, so the holder must release with free, not delete.
    const std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                      std::free);
    // If demangling fails, the raw type name is reported instead.
    const std::string text = status == 0 && name ? std::string(name.get()) : std::string(type.name());
    throw ArchiveException(translate(u"Unrecognized type when writing, '%1'").arg(fromUtf8(text.c_str())));
}

} // namespace zarn
