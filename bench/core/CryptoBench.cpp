// SHA-256, AES-256-CBC and xz through zarn's classes against the same work
// done directly with libcrypto and liblzma; the zarn layer should cost less
// than 5% over the direct call. The medians of an interleaved run end the
// report of bench_core. Each message, ours | peer:
//   Sha256          zarn::sha256 of the buffer (a context of the thread's
//                   spares, started, fed, finished, given back) | a fresh
//                   EVP_MD_CTX made, started, fed, finished, freed
//   Sha256 kept     the same | one EVP_MD_CTX made before the loop, started,
//                   fed and finished per message
//   AesCbcEncrypt   a zarn::Aes keyed and run over the buffer, then
//                   destroyed (its context reset, so the key schedule does
//                   not stay in memory) | a fresh EVP_CIPHER_CTX keyed, run,
//                   freed
//   AesCbc... kept  the same | one EVP_CIPHER_CTX made before the loop, keyed,
//                   run and reset per message, as ours resets it
//   AesCbcDecrypt   as encrypt, turned to decryption before the run
//   Xz...           see the cases below
// Before the pairs run, ours and libcrypto are checked to give the same
// digests and ciphertexts (and plaintexts back) at every size measured.

#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include <lzma.h>
#include <openssl/evp.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "zarn/crypto/Aes.h"
#include "zarn/crypto/Digest.h"
#include "zarn/io/Lzma.h"
#include "zarn/io/Stream.h"

namespace {

// Setup-like bytes: repetitive text with some noise, so xz has work to do.
std::vector<uint8_t> sampleBytes(size_t count)
{
    std::vector<uint8_t> bytes(count);
    // The fixed seed makes the bytes depend on count alone, so both sides of a pair work on the
    // same message without sharing a buffer.
    uint32_t state = 12345;
    for (size_t i = 0; i < count; ++i) {
        state = state * 1103515245u + 12345u;
        // About one byte in 61 is noise; the others repeat the text. That text has 18 characters,
        // so i % 18 runs from 0 to 17 and never reaches its terminator, and byte 18 starts again
        // with the opening bracket.
        bytes[i] = static_cast<uint8_t>((state >> 16) % 61 == 0 ? (state >> 8) : "<item vid=\"1003\"/>"[i % 18]);
    }
    return bytes;
}

// 32 bytes, the key length of AES-256. Both sides use this key and the IV below, otherwise their
// outputs could not be compared.
const uint8_t kKey[32] = {0x60, 0x3d, 0xeb, 0x10, 0x15, 0xca, 0x71, 0xbe, 0x2b, 0x73, 0xae,
                          0xf0, 0x85, 0x7d, 0x77, 0x81, 0x1f, 0x35, 0x2c, 0x07, 0x3b, 0x61,
                          0x08, 0xd7, 0x2d, 0x98, 0x10, 0xa3, 0x09, 0x14, 0xdf, 0xf4};
// 16 bytes, one AES block, as CBC requires.
const uint8_t kIv[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

// Turns a failed library call into an exception. It is separate from vantic::bench::require, which
// takes a message and is used for comparing results. The peers call this one inside their timed
// loops as well, where it costs one branch.
void require(bool ok)
{
    if (!ok)
        throw std::runtime_error("direct library call failed");
}

// --- The results of both sides, compared once per size ---

std::vector<uint8_t> sha256Direct(const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> out(32);
    unsigned size = 0;
    // The one-shot call is enough here because this result is only compared, not timed. The size
    // is checked as well as the return value, since out has room for exactly 32 bytes.
    require(EVP_Digest(data.data(), data.size(), out.data(), &size, EVP_sha256(), nullptr) == 1 && size == 32);
    return out;
}

// Handles both directions with one call sequence; only the flag passed to EVP_CipherInit_ex2
// differs, 1 to encrypt and 0 to decrypt.
std::vector<uint8_t> aesDirect(bool encrypt, const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> out(data.size());
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    require(EVP_CipherInit_ex2(ctx, EVP_aes_256_cbc(), kKey, kIv, encrypt ? 1 : 0, nullptr) == 1);
    // With padding off the output is as long as the input, so out can have the size of data. In
    // return the data must be a whole number of 16-byte blocks, as 64 and 65536 are.
    require(EVP_CIPHER_CTX_set_padding(ctx, 0) == 1);
    int written = 0;
    require(EVP_CipherUpdate(ctx, out.data(), &written, data.data(), static_cast<int>(data.size())) == 1);
    EVP_CIPHER_CTX_free(ctx);
    // Without padding, whole blocks come out of the update call itself. Nothing is left for a
    // final call, so the full size must have been written by now.
    require(written == static_cast<int>(data.size()));
    return out;
}

// Runs zarn and libcrypto on the same input and stops on a difference, so that a pair never
// compares the speed of two different results. The zarn benchmarks call it before their loops,
// outside the measured time.
void checkCryptoAgrees(size_t size)
{
    const auto data = sampleBytes(size);
    std::vector<uint8_t> digest(32);
    zarn::sha256(data.data(), data.size(), digest.data());
    vantic::bench::require(digest == sha256Direct(data), "SHA-256 differs from libcrypto's");

    // opened is made by decrypting data itself, not sealed. CBC can decrypt any whole number of
    // blocks, so feeding the same bytes to both sides is enough to compare them.
    std::vector<uint8_t> sealed(data.size()), opened(data.size());
    {
        zarn::Aes aes;
        aes.setKey(kKey, kIv, zarn::Aes::kModeAes256);
        aes.encryptCbc(data.data(), sealed.data(), data.size());
    }
    {
        // A second object, keyed again from the same IV, so that decryption does not depend on
        // where the encryption above left its chain.
        zarn::Aes aes;
        aes.setKey(kKey, kIv, zarn::Aes::kModeAes256);
        // Comes after setKey, because it turns the key just set to decryption, and before
        // decryptCbc, which relies on it.
        aes.prepareDecryptKeys();
        aes.decryptCbc(data.data(), opened.data(), data.size());
    }
    vantic::bench::require(sealed == aesDirect(true, data), "AES-CBC encryption differs from libcrypto's");
    vantic::bench::require(opened == aesDirect(false, data), "AES-CBC decryption differs from libcrypto's");
}

// --- SHA-256 ---

void BM_Sha256_Zarn(benchmark::State& state)
{
    // state.range(0) is the message size from the Arg calls at the end, so the check covers
    // exactly the size about to be measured.
    checkCryptoAgrees(static_cast<size_t>(state.range(0)));
    const auto data = sampleBytes(static_cast<size_t>(state.range(0)));
    uint8_t out[32];
    for (auto _ : state) {
        zarn::sha256(data.data(), data.size(), out);
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void BM_Sha256_Libcrypto(benchmark::State& state)
{
    const auto data = sampleBytes(static_cast<size_t>(state.range(0)));
    // Fetched once, before the loop. Passing EVP_sha256() to each init would make libcrypto look
    // the algorithm up every time and charge that to the peer.
    EVP_MD* md = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    uint8_t out[32];
    for (auto _ : state) {
        // Making and freeing the context belong to the timed work here.
        // BM_Sha256_LibcryptoKeptContext leaves them out, and the difference between the two is
        // what a context costs per message.
        EVP_MD_CTX* ctx = EVP_MD_CTX_new();
        require(EVP_DigestInit_ex2(ctx, md, nullptr) == 1);
        require(EVP_DigestUpdate(ctx, data.data(), data.size()) == 1);
        require(EVP_DigestFinal_ex(ctx, out, nullptr) == 1);
        EVP_MD_CTX_free(ctx);
        benchmark::DoNotOptimize(out);
    }
    EVP_MD_free(md);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void BM_Sha256_LibcryptoKeptContext(benchmark::State& state)
{
    const auto data = sampleBytes(static_cast<size_t>(state.range(0)));
    EVP_MD* md = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    uint8_t out[32];
    for (auto _ : state) {
        // Starting again on a finished context begins a new message, so nothing has to be reset
        // between passes.
        require(EVP_DigestInit_ex2(ctx, md, nullptr) == 1);
        require(EVP_DigestUpdate(ctx, data.data(), data.size()) == 1);
        require(EVP_DigestFinal_ex(ctx, out, nullptr) == 1);
        benchmark::DoNotOptimize(out);
    }
    EVP_MD_CTX_free(ctx);
    EVP_MD_free(md);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

// --- AES-256-CBC ---

void BM_AesCbcEncrypt_Zarn(benchmark::State& state)
{
    checkCryptoAgrees(static_cast<size_t>(state.range(0)));
    const auto data = sampleBytes(static_cast<size_t>(state.range(0)));
    std::vector<uint8_t> out(data.size());
    for (auto _ : state) {
        // Declared inside the loop so that its destructor is timed too, as the peer's
        // EVP_CIPHER_CTX_free is.
        zarn::Aes aes;
        aes.setKey(kKey, kIv, zarn::Aes::kModeAes256);
        aes.encryptCbc(data.data(), out.data(), data.size());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void BM_AesCbcEncrypt_Libcrypto(benchmark::State& state)
{
    const auto data = sampleBytes(static_cast<size_t>(state.range(0)));
    std::vector<uint8_t> out(data.size());
    EVP_CIPHER* cipher = EVP_CIPHER_fetch(nullptr, "AES-256-CBC", nullptr);
    for (auto _ : state) {
        EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
        require(EVP_EncryptInit_ex2(ctx, cipher, kKey, kIv, nullptr) == 1);
        // Set after the init, which chooses the cipher the setting applies to. Without it
        // libcrypto would expect a final call and a padding block that the zarn side does not
        // produce.
        require(EVP_CIPHER_CTX_set_padding(ctx, 0) == 1);
        int written = 0;
        require(EVP_EncryptUpdate(ctx, out.data(), &written, data.data(), static_cast<int>(data.size())) == 1);
        EVP_CIPHER_CTX_free(ctx);
        benchmark::DoNotOptimize(out.data());
    }
    EVP_CIPHER_free(cipher);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void BM_AesCbcEncrypt_LibcryptoKeptContext(benchmark::State& state)
{
    const auto data = sampleBytes(static_cast<size_t>(state.range(0)));
    std::vector<uint8_t> out(data.size());
    EVP_CIPHER* cipher = EVP_CIPHER_fetch(nullptr, "AES-256-CBC", nullptr);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    for (auto _ : state) {
        // Key and IV are given in each pass because the reset at the end of the previous one
        // cleared them. The padding setting is lost in the same way and is made again below.
        require(EVP_EncryptInit_ex2(ctx, cipher, kKey, kIv, nullptr) == 1);
        require(EVP_CIPHER_CTX_set_padding(ctx, 0) == 1);
        int written = 0;
        require(EVP_EncryptUpdate(ctx, out.data(), &written, data.data(), static_cast<int>(data.size())) == 1);
        EVP_CIPHER_CTX_reset(ctx);
        benchmark::DoNotOptimize(out.data());
    }
    EVP_CIPHER_CTX_free(ctx);
    EVP_CIPHER_free(cipher);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void BM_AesCbcDecrypt_Zarn(benchmark::State& state)
{
    checkCryptoAgrees(static_cast<size_t>(state.range(0)));
    const auto data = sampleBytes(static_cast<size_t>(state.range(0)));
    std::vector<uint8_t> out(data.size());
    for (auto _ : state) {
        zarn::Aes aes;
        aes.setKey(kKey, kIv, zarn::Aes::kModeAes256);
        // Part of the timed work: the decryption setup is needed for each new key, and the peer
        // pays for its own in EVP_DecryptInit_ex2.
        aes.prepareDecryptKeys();
        aes.decryptCbc(data.data(), out.data(), data.size());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void BM_AesCbcDecrypt_Libcrypto(benchmark::State& state)
{
    const auto data = sampleBytes(static_cast<size_t>(state.range(0)));
    std::vector<uint8_t> out(data.size());
    EVP_CIPHER* cipher = EVP_CIPHER_fetch(nullptr, "AES-256-CBC", nullptr);
    for (auto _ : state) {
        EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
        require(EVP_DecryptInit_ex2(ctx, cipher, kKey, kIv, nullptr) == 1);
        require(EVP_CIPHER_CTX_set_padding(ctx, 0) == 1);
        int written = 0;
        // With padding on, a decrypting update would hold back the last block for the final call.
        // With it off, the whole message comes out here.
        require(EVP_DecryptUpdate(ctx, out.data(), &written, data.data(), static_cast<int>(data.size())) == 1);
        EVP_CIPHER_CTX_free(ctx);
        benchmark::DoNotOptimize(out.data());
    }
    EVP_CIPHER_free(cipher);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

// --- xz at preset 3, as the locked-setup export uses it ---

constexpr uint32_t kPreset = 3;

// Compresses in one step into a buffer of the bound's size. It is the timed body of
// BM_XzCompress_Liblzma and also supplies the input of the decompression benchmarks.
std::vector<uint8_t> xzDirect(const std::vector<uint8_t>& input)
{
    std::vector<uint8_t> out(lzma_stream_buffer_bound(input.size()));
    lzma_stream stream = LZMA_STREAM_INIT;
    require(lzma_easy_encoder(&stream, kPreset, LZMA_CHECK_CRC64) == LZMA_OK);
    stream.next_in = input.data();
    stream.avail_in = input.size();
    stream.next_out = out.data();
    stream.avail_out = out.size();
    // LZMA_FINISH tells the encoder that this is the whole input, so one call can end the stream.
    // If the output did not fit, the result would not be LZMA_STREAM_END and the test below would
    // throw.
    const lzma_ret result = lzma_code(&stream, LZMA_FINISH);
    // total_out is read before lzma_end and the result is tested after it, so the encoder's memory
    // is freed even when the test throws. Shrinking the vector copies nothing.
    out.resize(stream.total_out);
    lzma_end(&stream);
    require(result == LZMA_STREAM_END);
    return out;
}

// Our encoder's output read back by liblzma gives the input again, and
// our decoder reads liblzma's output back to the input.
void checkXzAgrees(const std::vector<uint8_t>& data, const zarn::LzmaEncoder& encoder)
{
    std::vector<uint8_t> packed(lzma_stream_buffer_bound(data.size()));
    zarn::TConstMemRefStream in(data.data(), data.size());
    zarn::TMemRefStream out(packed.data(), packed.size());
    encoder.compress(in, out);
    std::vector<uint8_t> back(data.size());
    // The largest value, so that memory use sets no limit on the decoder.
    uint64_t limit = UINT64_MAX;
    size_t inPos = 0, outPos = 0;
    // The input length is out.position(), the number of bytes the encoder wrote, and not the size
    // of packed, which is only the upper bound. Both the length and the content of the result have
    // to match.
    vantic::bench::require(lzma_stream_buffer_decode(&limit, 0, nullptr, packed.data(), &inPos,
                                                     static_cast<size_t>(out.position()), back.data(), &outPos,
                                                     back.size()) == LZMA_OK &&
                               outPos == data.size() && back == data,
                           "liblzma does not read our xz output back to the input");
    const auto theirs = xzDirect(data);
    std::vector<uint8_t> plain(data.size());
    zarn::TConstMemRefStream packedIn(theirs.data(), theirs.size());
    zarn::TMemRefStream plainOut(plain.data(), plain.size());
    zarn::lzmaDecompress(packedIn, plainOut);
    vantic::bench::require(plain == data, "our xz decoder does not read liblzma's output back to the input");
}

// Into a buffer of the bound's size, as the direct call below does.
void BM_XzCompress_Zarn(benchmark::State& state)
{
    const auto data = sampleBytes(static_cast<size_t>(state.range(0)));
    // One encoder serves the whole run: compress can be called on a const object, so a pass leaves
    // no setting behind for the next. It has the same preset as xzDirect.
    const zarn::LzmaEncoder encoder(kPreset);
    checkXzAgrees(data, encoder);
    for (auto _ : state) {
        // Allocated in each pass because xzDirect allocates its own buffer too; moving it out of
        // the loop would favour this side.
        std::vector<uint8_t> packed(lzma_stream_buffer_bound(data.size()));
        zarn::TConstMemRefStream in(data.data(), data.size());
        zarn::TMemRefStream out(packed.data(), packed.size());
        encoder.compress(in, out);
        benchmark::DoNotOptimize(packed.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void BM_XzCompress_Liblzma(benchmark::State& state)
{
    const auto data = sampleBytes(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        auto out = xzDirect(data);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

// Into a buffer of the known size, as the direct call below does.
void BM_XzDecompress_Zarn(benchmark::State& state)
{
    const auto data = sampleBytes(static_cast<size_t>(state.range(0)));
    // Compressed by liblzma for both sides of the pair, so both decoders get the same bytes. This
    // happens before the loop and is not timed.
    const auto packed = xzDirect(data);
    for (auto _ : state) {
        std::vector<uint8_t> plain(data.size());
        zarn::TConstMemRefStream in(packed.data(), packed.size());
        zarn::TMemRefStream out(plain.data(), plain.size());
        zarn::lzmaDecompress(in, out);
        benchmark::DoNotOptimize(plain.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

// As the locked-setup verification runs it: the output size is not known and
// the memory stream grows. Not part of the pair; shows what growing costs.
void BM_XzDecompress_ZarnGrowingStream(benchmark::State& state)
{
    const auto data = sampleBytes(static_cast<size_t>(state.range(0)));
    const auto packed = xzDirect(data);
    for (auto _ : state) {
        zarn::TConstMemRefStream in(packed.data(), packed.size());
        // Starts without a size, in contrast to the buffer in BM_XzDecompress_Zarn. The input and
        // the decoder call are the same, so the gap between the two times comes from the output
        // stream.
        zarn::TDynamicMemStream out;
        zarn::lzmaDecompress(in, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void BM_XzDecompress_Liblzma(benchmark::State& state)
{
    const auto data = sampleBytes(static_cast<size_t>(state.range(0)));
    const auto packed = xzDirect(data);
    for (auto _ : state) {
        std::vector<uint8_t> out(data.size());
        lzma_stream stream = LZMA_STREAM_INIT;
        // UINT64_MAX sets no memory limit. LZMA_CONCATENATED lets the decoder go on to a further
        // stream after the first, so it reports the end only when called with LZMA_FINISH, as
        // below.
        require(lzma_stream_decoder(&stream, UINT64_MAX, LZMA_CONCATENATED) == LZMA_OK);
        stream.next_in = packed.data();
        stream.avail_in = packed.size();
        stream.next_out = out.data();
        stream.avail_out = out.size();
        const lzma_ret result = lzma_code(&stream, LZMA_FINISH);
        // Freed before the result is tested, for the same reason as in xzDirect. Setting up and
        // freeing the decoder are part of the timed work.
        lzma_end(&stream);
        require(result == LZMA_STREAM_END);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

} // namespace

// Each Arg becomes part of the benchmark's name: 64 gives /64 and 64 << 10 gives /65536. The short
// message shows the fixed cost per call, the long one the throughput.
BENCHMARK(BM_Sha256_Zarn)->Arg(64)->Arg(64 << 10)->Apply(vantic::bench::fair);
BENCHMARK(BM_Sha256_Libcrypto)->Arg(64)->Arg(64 << 10)->Apply(vantic::bench::fair);
// Only at 64 bytes, where making a context is a large share of the time; over 64 KB it would
// hardly show.
BENCHMARK(BM_Sha256_LibcryptoKeptContext)->Arg(64)->Apply(vantic::bench::fair);
BENCHMARK(BM_AesCbcEncrypt_Zarn)->Arg(64)->Arg(64 << 10)->Apply(vantic::bench::fair);
BENCHMARK(BM_AesCbcEncrypt_Libcrypto)->Arg(64)->Arg(64 << 10)->Apply(vantic::bench::fair);
BENCHMARK(BM_AesCbcEncrypt_LibcryptoKeptContext)->Arg(64)->Apply(vantic::bench::fair);
BENCHMARK(BM_AesCbcDecrypt_Zarn)->Arg(64 << 10)->Apply(vantic::bench::fair);
BENCHMARK(BM_AesCbcDecrypt_Libcrypto)->Arg(64 << 10)->Apply(vantic::bench::fair);
BENCHMARK(BM_XzCompress_Zarn)->Arg(vantic::bench::scaled(1 << 20, 16 << 10))->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);
BENCHMARK(BM_XzCompress_Liblzma)->Arg(vantic::bench::scaled(1 << 20, 16 << 10))->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);
BENCHMARK(BM_XzDecompress_Zarn)->Arg(vantic::bench::scaled(1 << 20, 16 << 10))->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);
BENCHMARK(BM_XzDecompress_Liblzma)->Arg(vantic::bench::scaled(1 << 20, 16 << 10))->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);
BENCHMARK(BM_XzDecompress_ZarnGrowingStream)->Arg(vantic::bench::scaled(1 << 20, 16 << 10))->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);

// The names must match the registered ones including the size suffix, so changing an Arg above
// means changing it here too. BM_Sha256_Zarn/64 appears twice, once against each kind of peer.
VANTIC_BENCH_RATIO("BM_Sha256_Zarn/64", "BM_Sha256_Libcrypto/64", "SHA-256, 64 bytes");
VANTIC_BENCH_RATIO("BM_Sha256_Zarn/64", "BM_Sha256_LibcryptoKeptContext/64", "SHA-256, 64 bytes, peer's context kept");
VANTIC_BENCH_RATIO("BM_Sha256_Zarn/65536", "BM_Sha256_Libcrypto/65536", "SHA-256, 64 KB");
VANTIC_BENCH_RATIO("BM_AesCbcEncrypt_Zarn/64", "BM_AesCbcEncrypt_Libcrypto/64", "AES-CBC encrypt, 64 bytes");
VANTIC_BENCH_RATIO("BM_AesCbcEncrypt_Zarn/64", "BM_AesCbcEncrypt_LibcryptoKeptContext/64",
                   "AES-CBC encrypt, 64 B, peer's context kept");
VANTIC_BENCH_RATIO("BM_AesCbcEncrypt_Zarn/65536", "BM_AesCbcEncrypt_Libcrypto/65536", "AES-CBC encrypt, 64 KB");
VANTIC_BENCH_RATIO("BM_AesCbcDecrypt_Zarn/65536", "BM_AesCbcDecrypt_Libcrypto/65536", "AES-CBC decrypt, 64 KB");
// 1048576 is 1 << 20, the full size given to scaled above. The growing-stream case has no ratio,
// since no peer does the same work.
VANTIC_BENCH_RATIO("BM_XzCompress_Zarn/1048576", "BM_XzCompress_Liblzma/1048576", "xz compress, 1 MB");
VANTIC_BENCH_RATIO("BM_XzDecompress_Zarn/1048576", "BM_XzDecompress_Liblzma/1048576", "xz decompress, 1 MB");
