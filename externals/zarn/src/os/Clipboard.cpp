#include "zarn/os/Clipboard.h"

#include <atomic>

namespace zarn {

namespace {

std::atomic<Clipboard*>& installedClipboard() noexcept
{
    static std::atomic<Clipboard*> clipboard{nullptr};
    return clipboard;
}

} // namespace

Clipboard::~Clipboard() = default;

void Clipboard::setBusy(bool) {}

Clipboard* Clipboard::installed() noexcept
{
    return installedClipboard().load();
}

void Clipboard::install(Clipboard* clipboard) noexcept
{
    installedClipboard().store(clipboard);
}

std::optional<String> readClipboardText(Clipboard* clipboard)
{
    ByteBuffer bytes;
    if (!clipboard || !clipboard->read(Clipboard::kTextFormat, bytes))
        return std::nullopt;
    return fromUtf8N(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

bool writeClipboardText(Clipboard* clipboard, const String& text)
{
    if (!clipboard)
        return false;
    const std::string utf8 = toUtf8(text);
    ByteBuffer bytes;
    bytes.assign(utf8.data(), utf8.size());
    return clipboard->write(Clipboard::kTextFormat, bytes);
}

ClipboardBusy::ClipboardBusy(Clipboard* clipboard) : clipboard_(clipboard)
{
    if (clipboard_)
        clipboard_->setBusy(true);
}

ClipboardBusy::~ClipboardBusy()
{
    if (clipboard_)
        clipboard_->setBusy(false);
}

} // namespace zarn
