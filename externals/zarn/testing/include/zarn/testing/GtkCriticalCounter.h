#pragma once
// Counting GTK's critical messages in window tests. A critical is the toolkit
// refusing a call it was wrongly given, which no test sees otherwise. GTK logs
// some of them structured, past g_log_set_handler, so only a log writer sees
// them all; glib allows one writer per process and aborts on a second, so the
// writer is installed once and hands each message to every live counter.

#if defined(ZARN_TESTING_GTK)

#include <algorithm>
#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

#include <glib.h>

namespace zarn::test {

class GtkCriticalCounter {
public:
    GtkCriticalCounter()
    {
        static std::once_flag once;
        std::call_once(once, [] { g_log_set_writer_func(&GtkCriticalCounter::writer, nullptr, nullptr); });
        const std::lock_guard guard(registry().mutex);
        registry().live.push_back(this);
    }
    ~GtkCriticalCounter()
    {
        const std::lock_guard guard(registry().mutex);
        std::erase(registry().live, this);
    }
    GtkCriticalCounter(const GtkCriticalCounter&) = delete;
    GtkCriticalCounter& operator=(const GtkCriticalCounter&) = delete;

    // The criticals logged since this counter was made, each as "domain: text".
    std::vector<std::string> messages() const
    {
        const std::lock_guard guard(registry().mutex);
        return messages_;
    }
    std::size_t count() const
    {
        const std::lock_guard guard(registry().mutex);
        return messages_.size();
    }
    // All messages, a line each, for a failing check to show.
    std::string text() const
    {
        std::string all;
        for (const std::string& line : messages())
            all += line + "\n";
        return all;
    }

private:
    struct Registry {
        std::mutex mutex;
        std::vector<GtkCriticalCounter*> live;
    };
    static Registry& registry()
    {
        static Registry r;
        return r;
    }

    static GLogWriterOutput writer(GLogLevelFlags level, const GLogField* fields, gsize n, gpointer data)
    {
        if ((level & G_LOG_LEVEL_CRITICAL) != 0) {
            std::string domain;
            std::string message;
            for (gsize i = 0; i < n; ++i) {
                const GLogField& f = fields[i];
                if (f.value == nullptr)
                    continue;
                // A length of -1 marks a nul-terminated text.
                const std::string value = f.length < 0 ? std::string(static_cast<const char*>(f.value))
                                                       : std::string(static_cast<const char*>(f.value),
                                                                     static_cast<std::size_t>(f.length));
                if (g_strcmp0(f.key, "GLIB_DOMAIN") == 0)
                    domain = value;
                else if (g_strcmp0(f.key, "MESSAGE") == 0)
                    message = value;
            }
            const std::lock_guard guard(registry().mutex);
            for (GtkCriticalCounter* counter : registry().live)
                counter->messages_.push_back(domain + ": " + message);
        }
        return g_log_writer_default(level, fields, n, data);
    }

    std::vector<std::string> messages_;
};

} // namespace zarn::test

#endif
