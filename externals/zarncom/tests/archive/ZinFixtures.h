#pragma once
// A small writer of ZIN test files: headers, counted texts and whole files
// put in a test's own folder, and files written through the archive itself.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "zarn/testing/TestSupport.h"
#include "zarncom/archive/ZinArchive.h"

namespace zarncom::test {

// The body a helper runs on its archive before it returns, borrowed, not
// kept. Unlike std::function it costs each lambda one small thunk, which
// counts where tests pass hundreds of lambdas.
class ArchiveBody {
public:
    ArchiveBody() = default;
    template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, ArchiveBody>>>
    ArchiveBody(const F& body) : body_(std::addressof(body)), call_(&callAs<F>)
    {
    }
    explicit operator bool() const { return call_ != nullptr; }
    void operator()(ZinArchive& archive) const { call_(body_, archive); }

private:
    template <class F>
    static void callAs(const void* body, ZinArchive& archive)
    {
        (*static_cast<const F*>(body))(archive);
    }
    const void* body_ = nullptr;
    void (*call_)(const void*, ZinArchive&) = nullptr;
};

// The 64-byte header: text, then spaces.
inline std::string zinHeader(std::string_view text)
{
    std::string header(text.substr(0, 64));
    header.resize(64, ' ');
    return header;
}

inline std::string le32(uint32_t value)
{
    return {char(value), char(value >> 8), char(value >> 16), char(value >> 24)};
}

// The UTF-8 form: byte count, bytes.
inline std::string utf8Text(std::string_view bytes)
{
    return le32(static_cast<uint32_t>(bytes.size())) + std::string(bytes);
}

// The legacy form: character count, flag, then the bytes as given.
inline std::string legacyText(uint32_t count, uint8_t flag, std::string_view bytes)
{
    return le32(count) + char(flag) + std::string(bytes);
}

// Writes a file through the archive at the given version: its header, for
// V3.31 and later a block of zeros (as the body writers leave it), then body.
inline void writeWithArchive(const zarn::String& path, int32_t version,
                             ArchiveBody body = {})
{
    ZinArchive archive(path, ZinArchive::Write);
    archive.setVersion(version);
    archive.writeHeader();
    if (hasSignatureBlock(version))
        archive.serializeFiller(32);
    if (body)
        body(archive);
    archive.finish();
}

} // namespace zarncom::test
