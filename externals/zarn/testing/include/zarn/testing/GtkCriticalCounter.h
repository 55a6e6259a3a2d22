#pragma once
// Counting GTK's critical messages in window tests: a critical is the toolkit
// refusing a call it was wrongly given. Each counter sees, through the one
// GLib log writer of the process (GlibLogWatch.h), the criticals logged
// while it lives.

#if defined(ZARN_TESTING_GTK)

#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

#include "zarn/testing/GlibLogWatch.h"

namespace zarn::test {

class GtkCriticalCounter {
public:
    GtkCriticalCounter()
        : id_(addGlibLogListener([this](const GlibMessage& message) {
              if (!message.critical)
                  return;
              const std::lock_guard guard(mutex_);
              messages_.push_back(message.domain + ": " + message.text);
          }))
    {
    }
    ~GtkCriticalCounter() { removeGlibLogListener(id_); }
    GtkCriticalCounter(const GtkCriticalCounter&) = delete;
    GtkCriticalCounter& operator=(const GtkCriticalCounter&) = delete;

    // The criticals logged since this counter was made, each as "domain: text".
    std::vector<std::string> messages() const
    {
        const std::lock_guard guard(mutex_);
        return messages_;
    }
    std::size_t count() const
    {
        const std::lock_guard guard(mutex_);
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
    mutable std::mutex mutex_;
    std::vector<std::string> messages_;
    std::size_t id_;
};

} // namespace zarn::test

#endif
