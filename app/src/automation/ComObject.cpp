#include "automation/ComObject.h"

#include "zarn/base/Exception.h"
#include "zarn/gui/wx/dialog/MessageBox.h"

#include <new>

namespace vantic::automation {

void fail(pa::ErrorCode code, const zarn::String& text)
{
    if (!text.empty())
        zarn::gui::wx::msgbox::setAutomationLastError(text);
    throw pa::AutomationError(code, zarn::toUtf8(text));
}

template <class Body>
auto ComDispatchObject::guarded(const Body& body) -> decltype(body())
{
    try {
        return body();
    } catch (const pa::AutomationError& e) {
        if (*e.what() != '\0')
            throw;
        throw pa::AutomationError(e.code(), zarn::toUtf8(errorDescription()));
    } catch (const std::bad_alloc&) {
        throw pa::AutomationError(pa::ErrorCode::OutOfMemory, "Out of memory.");
    } catch (const zarn::Exception& e) {
        zarn::gui::wx::msgbox::setAutomationLastError(e.message());
        throw pa::AutomationError(pa::ErrorCode::Unexpected, zarn::toUtf8(e.message()));
    } catch (const std::exception& e) {
        zarn::gui::wx::msgbox::setAutomationLastError(zarn::fromUtf8(e.what()));
        throw pa::AutomationError(pa::ErrorCode::Unexpected, e.what());
    }
}

std::vector<pa::Arg> ComDispatchObject::invoke(const pa::Call& call)
{
    return guarded([&] { return dispatch(call); });
}

pa::Arg ComDispatchObject::getProperty(const pa::Call& call)
{
    return guarded([&] { return get(call); });
}

void ComDispatchObject::setProperty(const pa::Call& call, const pa::Arg& value)
{
    guarded([&] { put(call, value); });
}

pa::Arg ComDispatchObject::get(const pa::Call& call)
{
    throw pa::AutomationError(pa::ErrorCode::MemberNotFound, "No property " + call.member + ".");
}

void ComDispatchObject::put(const pa::Call& call, const pa::Arg&)
{
    throw pa::AutomationError(pa::ErrorCode::MemberNotFound, "No writable property " + call.member + ".");
}

} // namespace vantic::automation
