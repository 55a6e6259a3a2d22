#pragma once
// The device binary of a setup: the one file a display loads as its setup
// ("VX99 v3.00 file"), written from the export's working copy. One writer
// serves every caller; the file is built whole, then written through a
// temporary file beside the target, so a failure leaves no partial file.

#include <screens/fonts/CustomCodePage.h>

#include <opalite/Session.h>
#include <opalite5/op5.h>

#include "zarn/base/String.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class TextConversion;

struct SetupBinaryOptions {
    // Tags the file "VX99 v3.01 file" instead, for displays that ask for it.
    bool retagV301 = false;
    // The texts that the export's text conversion has already rewritten into
    // device bytes; they are written as they now are.
    const TextConversion* convertedTexts = nullptr;
    // Receives a warning per text cut to fit its length field.
    std::function<void(const zarn::String&)> warn;
};

class SetupFileWriter {
public:
    // The items the reference table numbers, each once, in the order numbered.
    class ItemTable {
    public:
        // The item's position, or -1.
        int32_t indexOf(OP5_ITEM item) const;
        // The item's position, appending it when it is new.
        int32_t add(OP5_ITEM item);
        const std::vector<OP5_ITEM>& items() const noexcept { return items_; }
        size_t size() const noexcept { return items_.size(); }

    private:
        std::vector<OP5_ITEM> items_;
        std::unordered_map<OP5_ITEM, int32_t> index_;
    };

    SetupFileWriter(OP5_SESSION session, SetupBinaryOptions options = {});
    ~SetupFileWriter();
    SetupFileWriter(const SetupFileWriter&) = delete;
    SetupFileWriter& operator=(const SetupFileWriter&) = delete;

    // The whole file; nothing when the setup has no display item or no screen
    // page. Throws zarn::Exception for a setup too large for the format's
    // fields, std::domain_error "File position truncation." past 4 GiB, and
    // the code-page reader's error for a malformed code-page definition.
    std::optional<std::vector<uint8_t>> build();

    // Throws the writer's own refusal when the device file cannot number
    // that many referenced channels.
    static void checkReferencedChannels(size_t count);

    // The 16-bit 5-6-5 colour of a stored colour (red in bits 0-7).
    static uint16_t rgb565(uint32_t rgb) noexcept;
    // The device's kind code of an item type.
    static uint16_t kindCode(uint16_t tid) noexcept;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Writes the device binary of the session's setup to the path. False when the
// setup has nothing to write; then no file is made. On a throw the target is
// left as it was.
bool writeSetupBinary(const zarn::String& path, const Opalite5::Session& session,
                      const SetupBinaryOptions& options = {});
// The same writer under the name the device tasks use.
bool writeLegacySetupBinary(const zarn::String& path, const Opalite5::Session& session,
                            const SetupBinaryOptions& options = {});
