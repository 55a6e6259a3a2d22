#include "devices/service/Command.h"

#include <exception>

#include "zarn/base/Exception.h"

namespace Display {

Command::~Command() = default;

void Command::run() noexcept
{
    // A failing setError (out of memory) cannot be reported any better; the
    // command still completes with whatever it holds.
    try {
        try {
            execute();
        } catch (const zarn::OperationAbortedException& e) {
            setError(Error(Error::Aborted, e.message()));
        } catch (const zarn::Exception& e) {
            setError(Error(Error::Failed, e.message()));
        } catch (const std::exception& e) {
            setError(Error(Error::Failed, zarn::fromUtf8(std::string_view(e.what()))));
        } catch (...) {
            setError(Error(Error::Failed));
        }
    } catch (...) {
    }
}

} // namespace Display
