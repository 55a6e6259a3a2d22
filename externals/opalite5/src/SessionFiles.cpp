// Opening and saving a session's document.

#include <algorithm>
#include <cstring>
#include <string>

#include "AtomicFile.h"
#include "BackingFile.h"
#include "Codec.h"
#include "Error.h"
#include "Session.h"
#include "Text.h"

namespace op5 {

namespace {

uint32_t kindOf(const OP5_PARAMS& params) noexcept
{
    // Clears only the read-only bit, so a kind given with or without it lands in the same case of
    // open and save: OP5_KIND_PATH | OP5_KIND_READ_ONLY compares equal to OP5_KIND_PATH.
    return params.kind & ~OP5_KIND_READ_ONLY;
}

std::string pathOf(const OP5_PARAMS& params)
{
    const auto* wide = reinterpret_cast<const char16_t*>(static_cast<uintptr_t>(params.pointer));
    // The pointer is tested before its first unit is read; a null name and an empty one fail
    // alike.
    if (!wide || !*wide)
        fail(OP5_E_FILE, "No file name");
    // The conversion measures the name up to its NUL, so the caller's text must be terminated.
    return text::utf16ToUtf8(wide);
}

// A session opened protected stays protected; the record may protect it and
// name the key.
Codec::Protection protectionFor(const Session& session, const OP5_PARAMS& params)
{
    Codec::Protection protection;
    protection.isProtected = (params.accessFlags & OP5_ACCESS_PROTECTED) || session.isProtected();
    // Without protection the key in params is not even read.
    if (!protection.isProtected)
        return protection;
    // A key in params wins over the session's own digest, so a save can change the key.
    if (params.accessKey)
        protection.digest = Codec::keyDigest(reinterpret_cast<const char*>(static_cast<uintptr_t>(params.accessKey)));
    else
        protection.digest = session.keyDigest();
    return protection;
}

// Growing memory target for memory images.
class VectorSink : public Codec::Sink {
public:
    // Keeps a reference only: the vector must outlive the sink.
    explicit VectorSink(std::vector<uint8_t>& out) : out_(out) {}
    void write(const void* bytes, size_t length) override
    {
        const auto* data = static_cast<const uint8_t*>(bytes);
        out_.insert(out_.end(), data, data + length);
    }
    void writeStart(const void* bytes, size_t length) override
    {
        // Overwrites bytes that write has already appended and never grows the vector. The length
        // is clamped: 512 bytes offered to an image of 100 change just those 100.
        std::memcpy(out_.data(), bytes, std::min(length, out_.size()));
    }

private:
    std::vector<uint8_t>& out_;
};

} // namespace

void Session::open(const OP5_PARAMS& params)
{
    // Tested outside the try block, since the handler below resets the root and would wipe the
    // document already held.
    if (used())
        fail(OP5_E_NOT_ALLOWED, "The session already holds a document; open into a new session");
    std::string key;
    const bool hasKey = params.accessKey != 0;
    // hasKey, not the string, decides whether the decoder gets a key or null.
    if (hasKey)
        key = reinterpret_cast<const char*>(static_cast<uintptr_t>(params.accessKey));
    try {
        switch (kindOf(params)) {
        case OP5_KIND_PATH:
            Codec::decodeFile(*this, BackingFile::openPath(pathOf(params)), hasKey ? &key : nullptr);
            break;
        case OP5_KIND_HANDLE:
            Codec::decodeFile(*this, BackingFile::fromDescriptor(static_cast<int>(params.pointer)),
                              hasKey ? &key : nullptr);
            break;
        case OP5_KIND_MEMORY: {
            // Where size_t is narrower than the size field, the cast below would cut the size
            // silently.
            if (params.size > SIZE_MAX)
                fail(OP5_E_RANGE, "The memory image is too large");
            const auto* bytes = reinterpret_cast<const uint8_t*>(static_cast<uintptr_t>(params.pointer));
            Codec::decodeMemory(*this, bytes, static_cast<size_t>(params.size), hasKey ? &key : nullptr);
            break;
        }
        default:
            fail(OP5_E_GENERAL, "Unsupported open kind " + std::to_string(params.kind));
        }
    } catch (...) {
        // The decoders are handed this session itself, so a throw may leave it partly filled; the
        // root is reset before the error goes on.
        resetRoot();
        throw;
    }
    touch();
}

const std::vector<uint8_t>& Session::memoryImage(const OP5_PARAMS& params)
{
    const Codec::Protection protection = protectionFor(*this, params);

    ImageCache& cache = imageCache_;
    // The image is reused only while the revision, the protection flag and the key digest all
    // match, so saveSize followed by save encodes once.
    if (cache.valid && cache.revision == revision_ && cache.isProtected == protection.isProtected &&
        cache.digest == protection.digest)
        return cache.bytes;
    // Marked invalid before the rebuild and valid only at its end: a throw from encode or write
    // can't leave a partial image that looks usable.
    cache.valid = false;
    cache.bytes.clear();
    Codec::Encoded encoded = Codec::encode(*this, protection);
    cache.bytes.reserve(static_cast<size_t>(encoded.totalSize()));
    VectorSink sink(cache.bytes);
    Codec::write(encoded, sink);
    cache.revision = revision_;
    cache.isProtected = protection.isProtected;
    cache.digest = protection.digest;
    cache.valid = true;
    // The reference points into the cache and holds only until the next rebuild or a memory save,
    // which frees the bytes.
    return cache.bytes;
}

uint64_t Session::saveSize(const OP5_PARAMS& params)
{
    return memoryImage(params).size();
}

void Session::save(const OP5_PARAMS& params)
{
    switch (kindOf(params)) {
    case OP5_KIND_PATH: {
        // Encoding comes first, so if it throws no AtomicFile has been made yet.
        Codec::Encoded encoded = Codec::encode(*this, protectionFor(*this, params));
        AtomicFile file(pathOf(params));
        Codec::write(encoded, file);
        file.sync();
        // Read back before the old file is given up.
        Codec::verify(encoded, *BackingFile::openPath(file.temporaryPath()));
        // Reached only when the written bytes were synced and read back correctly; a throw from
        // verify skips it.
        file.commit();
        return;
    }
    case OP5_KIND_MEMORY: {
        auto* out = reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(params.pointer));
        const std::vector<uint8_t>& image = memoryImage(params);
        // A null buffer counts as too small. This throw leaves the cache valid, so a second try
        // with a larger buffer need not encode again.
        if (params.size < image.size() || (!out && !image.empty()))
            fail(OP5_E_BUFFER, "The buffer of " + std::to_string(params.size) + " bytes is too small for the " +
                                   std::to_string(image.size()) + " bytes of the image");
        std::memcpy(out, image.data(), image.size());
        // One image per save; keeping it would double the memory of big sessions.
        imageCache_.valid = false;
        // Swapping with an empty temporary gives the memory back, where clear would keep the
        // capacity. The reference image names this same vector and is empty from here on.
        std::vector<uint8_t>().swap(imageCache_.bytes);
        return;
    }
    default:
        fail(OP5_E_GENERAL, "Unsupported save kind " + std::to_string(params.kind));
    }
}

} // namespace op5
