#pragma once
// The system clipboard as the document layers use it: one content at a time,
// offered under format names, as bytes. Plain text is the format kTextFormat,
// its bytes UTF-8. The window layer installs the system's clipboard; tests
// install one in memory.

#include "zarn/base/ByteBuffer.h"
#include "zarn/base/String.h"

#include <optional>
#include <string>

namespace zarn {

class Clipboard {
public:
    static constexpr const char* kTextFormat = "text/plain;charset=utf-8";

    virtual ~Clipboard();

    // Whether the clipboard offers data of the format.
    virtual bool offers(const std::string& format) = 0;
    // The data of the format; false, the bytes untouched, when the clipboard
    // offers none or cannot be read.
    virtual bool read(const std::string& format, ByteBuffer& bytes) = 0;
    // Replaces the content by the bytes under the format; false, the content
    // kept, when the clipboard cannot take it.
    virtual bool write(const std::string& format, const ByteBuffer& bytes) = 0;
    // Around copies and reads that take a while: the window layer shows the busy cursor.
    virtual void setBusy(bool busy);

    // The clipboard the program uses; null until one is installed. Not owned.
    static Clipboard* installed() noexcept;
    static void install(Clipboard* clipboard) noexcept;
};

// The text on the clipboard; none when there is no clipboard or no text.
std::optional<String> readClipboardText(Clipboard* clipboard);
// False, the content kept, when there is no clipboard or it refused the text.
bool writeClipboardText(Clipboard* clipboard, const String& text);

// Busy for its lifetime, when there is a clipboard.
class ClipboardBusy {
public:
    explicit ClipboardBusy(Clipboard* clipboard);
    ClipboardBusy(const ClipboardBusy&) = delete;
    ClipboardBusy& operator=(const ClipboardBusy&) = delete;
    ~ClipboardBusy();

private:
    Clipboard* clipboard_;
};

} // namespace zarn
