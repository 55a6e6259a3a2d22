#pragma once
// Counts toolkit assertions while alive instead of showing them: an unhandled
// one opens a modal dialog and hangs the test run.

#include <wx/debug.h>
#include <wx/string.h>

namespace zarn::test {

class WxAssertCounter {
public:
    WxAssertCounter() : previous_(wxSetAssertHandler(&WxAssertCounter::handler)) { count() = 0; }
    ~WxAssertCounter() { wxSetAssertHandler(previous_); }
    WxAssertCounter(const WxAssertCounter&) = delete;
    WxAssertCounter& operator=(const WxAssertCounter&) = delete;

    static int& count()
    {
        static int n = 0;
        return n;
    }

private:
    static void handler(const wxString&, int, const wxString&, const wxString&, const wxString&) { ++count(); }
    wxAssertHandler_t previous_;
};

} // namespace zarn::test
