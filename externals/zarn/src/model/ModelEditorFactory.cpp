/*
 * Hands editor windows to one process-wide disposer callback, kept in an atomic pointer so threads
 * can set and read it.
 */
#include "zarn/model/ModelEditorFactory.h"

#include <atomic>

namespace zarn {

namespace {

std::atomic<WindowDisposer> g_disposer{nullptr};

} // namespace

void ModelEditorFactory::destroyEditor(wxWindow* editor, Model&, const ModelIndex&)
{
    disposeWindowLater(editor);
}

void setWindowDisposer(WindowDisposer disposer) noexcept
{
    g_disposer.store(disposer);
}

WindowDisposer windowDisposer() noexcept
{
    return g_disposer.load();
}

bool disposeWindowLater(wxWindow* window)
{
    // Loaded once, so the test and the call use the same pointer.
    const WindowDisposer disposer = g_disposer.load();
    // False means the window was not handed over.
    if (window == nullptr || disposer == nullptr)
        return false;
    disposer(window);
    return true;
}

} // namespace zarn
