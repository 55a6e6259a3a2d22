/*
 * Shows a modal message box or, while the calling thread's suppression flag is non-zero, keeps the
 * text for lastSuppressedMessage instead of opening a window.
 */
#include "zarn/gui/wx/widgets/MessageBox.h"

#include <wx/app.h>
#include <wx/msgdlg.h>

#include <mutex>

#include "zarn/gui/wx/core/StringWx.h"

namespace zarn::gui::wx {
namespace {

std::mutex g_suppressedLock;
zarn::String g_lastSuppressed;

} // namespace

int AppMessageBox(const zarn::String& text, long style, wxWindow* parent)
{
    const wxString caption = wxTheApp ? wxTheApp->GetAppDisplayName() : wxString("Vantic Studio");
    wxMessageDialog dialog(parent, toWx(text), caption, style);
    return dialog.ShowModal();
}

int& messageBoxesSuppressed()
{
    // Each thread has its own flag, starting at 0, which callers change through the returned
    // reference; the kept text is shared by all threads.
    thread_local int flag = 0;
    return flag;
}

zarn::String lastSuppressedMessage()
{
    std::lock_guard guard(g_suppressedLock);
    return g_lastSuppressed;
}

int messageBoxOrQueue(const zarn::String& text, wxWindow* parent)
{
    if (messageBoxesSuppressed() == 0)
        return AppMessageBox(text, wxOK | wxICON_ERROR, parent);
    std::lock_guard guard(g_suppressedLock);
    g_lastSuppressed = text;
    return wxID_CANCEL;
}

} // namespace zarn::gui::wx
