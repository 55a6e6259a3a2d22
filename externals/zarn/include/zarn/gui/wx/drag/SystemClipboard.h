#pragma once
// The system clipboard under zarn::Clipboard: plain text as the toolkit's
// text object, every other format as a custom data object of that name. The
// clipboard is open for each call only and closed on every way out.

#include "zarn/os/Clipboard.h"

namespace zarn::gui::wx {

class SystemClipboard final : public Clipboard {
public:
    // Menus and tool bars ask at every update. On GTK each question about
    // another program's clipboard runs a nested event loop until its answer
    // comes, so answers are kept briefly, and a question asked from inside
    // that loop gets the last answer instead of a second loop.
    bool offers(const std::string& format) override;
    bool read(const std::string& format, ByteBuffer& bytes) override;
    bool write(const std::string& format, const ByteBuffer& bytes) override;
    // The busy cursor.
    void setBusy(bool busy) override;

    // The process's one system clipboard.
    static SystemClipboard& instance();
};

// Makes the system clipboard the one zarn::Clipboard::installed() answers,
// unless one is installed already (a test's).
void installSystemClipboard();

} // namespace zarn::gui::wx
