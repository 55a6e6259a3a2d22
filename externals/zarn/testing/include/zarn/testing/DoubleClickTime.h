#pragma once
// The toolkit's double-click time, set for one test and put back after it.
// A second press near the first within that time is a double click; on a
// loaded machine a test's own clicks follow each other too slowly to be sure
// of one within the usual time, as a quick person's are.

#include <wx/settings.h>

#if defined(ZARN_TESTING_GTK)
#include <gtk/gtk.h>
#endif

namespace zarn::test {

class ScopedDoubleClickTime {
public:
    explicit ScopedDoubleClickTime(int milliseconds) : wanted_(milliseconds)
    {
#if defined(ZARN_TESTING_GTK)
        settings_ = gtk_settings_get_default();
        if (settings_ != nullptr) {
            g_object_get(settings_, "gtk-double-click-time", &saved_, nullptr);
            g_object_set(settings_, "gtk-double-click-time", milliseconds, nullptr);
        }
#endif
    }
    ~ScopedDoubleClickTime()
    {
#if defined(ZARN_TESTING_GTK)
        if (settings_ != nullptr)
            g_object_set(settings_, "gtk-double-click-time", saved_, nullptr);
#endif
    }
    ScopedDoubleClickTime(const ScopedDoubleClickTime&) = delete;
    ScopedDoubleClickTime& operator=(const ScopedDoubleClickTime&) = delete;

    // Whether the toolkit now reports the time asked for.
    bool applied() const { return wxSystemSettings::GetMetric(wxSYS_DCLICK_MSEC) == wanted_; }

private:
    int wanted_;
#if defined(ZARN_TESTING_GTK)
    GtkSettings* settings_ = nullptr;
    int saved_ = 0;
#endif
};

} // namespace zarn::test
