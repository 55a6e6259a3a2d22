/*
 * Computes a 256-bit GOST hash, 32 bytes at a time. update() buffers input and hands whole blocks
 * to processBlock(), which adds the block to a running sum, mixes it into the hash with compress()
 * and counts its bits. finish() pads the tail with zeros, then compresses the bit length and the
 * sum, in that order, writes the digest and resets. compress() derives four keys from the hash and
 * the block, encrypts the hash with them and shuffles the result.
 */
#include "zarn/crypto/GostHash.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace zarn {

namespace {

using Block = std::array<uint32_t, 8>;

// Rows K1..K8 of the test parameter set.
constexpr uint8_t kSBox[8][16] = {
    {4, 10, 9, 2, 13, 8, 0, 14, 6, 11, 1, 12, 7, 15, 5, 3},
    {14, 11, 4, 12, 6, 13, 15, 10, 2, 3, 8, 1, 0, 7, 5, 9},
    {5, 8, 1, 13, 10, 3, 4, 2, 14, 15, 12, 7, 6, 0, 9, 11},
    {7, 13, 10, 1, 0, 8, 9, 15, 14, 4, 6, 12, 11, 2, 5, 3},
    {6, 12, 7, 1, 5, 15, 13, 8, 4, 10, 9, 14, 0, 3, 11, 2},
    {4, 11, 10, 0, 7, 2, 1, 13, 3, 6, 8, 5, 9, 12, 15, 14},
    {13, 11, 4, 1, 3, 15, 5, 9, 0, 10, 14, 7, 6, 8, 2, 12},
    {1, 15, 13, 0, 5, 7, 10, 4, 9, 2, 3, 14, 6, 11, 8, 12},
};

// One table per byte of the half-block; each entry holds two S-box outputs
// already rotated left by 11, as the round function needs them.
struct Tables {
    uint32_t t[4][256];

    Tables()
    {
        for (uint32_t a = 0; a < 16; ++a) {
            for (uint32_t b = 0; b < 16; ++b) {
                const uint32_t i = 16 * a + b;
                // Nibble b sits at bit 0 of the half-block and nibble a at bit 4, so the rotation
                // by 11 puts them at bits 11 and 15. The next byte lies 8 bits higher, at 19 and
                // 23.
                t[0][i] = uint32_t{kSBox[1][a]} << 15 | uint32_t{kSBox[0][b]} << 11;
                t[1][i] = uint32_t{kSBox[3][a]} << 23 | uint32_t{kSBox[2][b]} << 19;
                const uint32_t k6 = kSBox[5][a];
                // The high nibble of this byte moves from bit 20 to bit 31, so its lowest bit
                // stays on top and the other three wrap to bits 0 to 2: k6 = 11 gives 0x80000005.
                t[2][i] = (k6 >> 1 | k6 << 31) | uint32_t{kSBox[4][b]} << 27;
                // Both nibbles wrap past the top: 28 + 11 - 32 = 7 and 24 + 11 - 32 = 3.
                t[3][i] = uint32_t{kSBox[7][a]} << 7 | uint32_t{kSBox[6][b]} << 3;
            }
        }
    }
};

const Tables& tables()
{
    static const Tables built;
    return built;
}

inline uint32_t roundF(const Tables& tb, uint32_t x)
{
    // The four entries cover separate bits, so XOR simply joins them.
    return tb.t[0][x & 0xFF] ^ tb.t[1][(x >> 8) & 0xFF] ^ tb.t[2][(x >> 16) & 0xFF] ^ tb.t[3][x >> 24];
}

// GOST 28147-89 encryption of one 64-bit block (low, high) under an 8-word key.
void encrypt(const Tables& tb, const Block& key, uint32_t& low, uint32_t& high)
{
    uint32_t r = low;
    uint32_t l = high;
    // Each turn does two rounds, with l and r changing roles instead of values. Three passes take
    // the keys forwards for 24 rounds; the loop after them takes them backwards for the last 8.
    for (int pass = 0; pass < 3; ++pass) {
        for (int k = 0; k < 8; k += 2) {
            l ^= roundF(tb, r + key[k]);
            r ^= roundF(tb, l + key[k + 1]);
        }
    }
    for (int k = 7; k > 0; k -= 2) {
        l ^= roundF(tb, r + key[k]);
        r ^= roundF(tb, l + key[k - 1]);
    }
    low = l;
    high = r;
}

// Byte permutation P: output byte i + 4k is input byte 8i + k.
Block permute(const Block& w)
{
    Block out{};
    for (int k = 0; k < 8; ++k) {
        uint32_t word = 0;
        for (int i = 0; i < 4; ++i) {
            // For k = 1 the bytes are 1, 9, 17 and 25; byte 9 is read from word 2 at shift 8.
            const int byteIndex = 8 * i + k;
            const uint32_t byte = (w[byteIndex / 4] >> (8 * (byteIndex % 4))) & 0xFF;
            word |= byte << (8 * i);
        }
        out[k] = word;
    }
    return out;
}

// A(y4|y3|y2|y1) = (y1 ^ y2)|y4|y3|y2, in 64-bit parts.
Block transformA(const Block& w)
{
    return {w[2], w[3], w[4], w[5], w[6], w[7], w[0] ^ w[2], w[1] ^ w[3]};
}

Block operator^(const Block& a, const Block& b)
{
    Block r;
    for (int i = 0; i < 8; ++i)
        r[i] = a[i] ^ b[i];
    return r;
}

using Halves = std::array<uint16_t, 16>;

Halves toHalves(const Block& w)
{
    Halves h;
    for (int i = 0; i < 8; ++i) {
        h[2 * i] = static_cast<uint16_t>(w[i]);
        h[2 * i + 1] = static_cast<uint16_t>(w[i] >> 16);
    }
    return h;
}

Block fromHalves(const Halves& h)
{
    Block w;
    for (int i = 0; i < 8; ++i)
        w[i] = uint32_t{h[2 * i]} | uint32_t{h[2 * i + 1]} << 16;
    return w;
}

// The shuffle psi applied count times: shift down by 16 bits, the new top
// being eta1 ^ eta2 ^ eta3 ^ eta4 ^ eta13 ^ eta16.
void psi(Halves& h, int count)
{
    for (int n = 0; n < count; ++n) {
        // Worked out before the shift overwrites h[0], which is eta1.
        const uint16_t top = h[0] ^ h[1] ^ h[2] ^ h[3] ^ h[12] ^ h[15];
        std::copy(h.begin() + 1, h.end(), h.begin());
        h[15] = top;
    }
}

// The step function: H' = psi^61(H ^ psi(M ^ psi^12(S))).
void compress(uint32_t hash[8], const Block& m)
{
    static constexpr Block kC3 = {0xFF00FF00, 0xFF00FF00, 0x00FF00FF, 0x00FF00FF,
                                  0x00FFFF00, 0xFF0000FF, 0x000000FF, 0xFF00FFFF};
    const Tables& tb = tables();
    Block h;
    std::copy(hash, hash + 8, h.begin());

    Block keys[4];
    Block u = h;
    Block v = m;
    keys[0] = permute(u ^ v);
    // For each further key, u moves one step of A and v two. The constant enters u at the third
    // key and so reaches the fourth as well.
    for (int j = 1; j < 4; ++j) {
        u = transformA(u);
        if (j == 2)
            u = u ^ kC3;
        v = transformA(transformA(v));
        keys[j] = permute(u ^ v);
    }

    // A copy, since the old hash is needed again in the mix below. Each key encrypts one 64-bit
    // quarter of it.
    Block s = h;
    for (int j = 0; j < 4; ++j)
        encrypt(tb, keys[j], s[2 * j], s[2 * j + 1]);

    Halves x = toHalves(s);
    psi(x, 12);
    x = toHalves(fromHalves(x) ^ m);
    psi(x, 1);
    x = toHalves(fromHalves(x) ^ h);
    psi(x, 61);
    const Block result = fromHalves(x);
    std::copy(result.begin(), result.end(), hash);
}

Block wordsOf(const uint8_t bytes[32])
{
    Block w;
    for (int i = 0; i < 8; ++i)
        w[i] = uint32_t{bytes[4 * i]} | uint32_t{bytes[4 * i + 1]} << 8 | uint32_t{bytes[4 * i + 2]} << 16 |
               uint32_t{bytes[4 * i + 3]} << 24;
    return w;
}

} // namespace

void GostHash::reset()
{
    std::memset(sum_, 0, sizeof sum_);
    std::memset(hash_, 0, sizeof hash_);
    std::memset(length_, 0, sizeof length_);
    std::memset(buffer_, 0, sizeof buffer_);
    count_ = 0;
    tables();
}

void GostHash::processBlock(const uint8_t block[kBlockSize], uint32_t bits)
{
    const Block m = wordsOf(block);
    uint64_t carry = 0;
    for (int i = 0; i < 8; ++i) {
        // Adds with carry from word to word: 0xFFFFFFFF + 1 stores 0 and passes 1 on. The carry
        // out of the last word is dropped, so the sum is modulo 2^256.
        carry += uint64_t{sum_[i]} + m[i];
        sum_[i] = static_cast<uint32_t>(carry);
        carry >>= 32;
    }
    compress(hash_, m);
    // Counts message bits without the padding, so a tail of 5 bytes adds 40, not 256.
    const uint64_t low = uint64_t{length_[0]} + bits;
    length_[0] = static_cast<uint32_t>(low);
    length_[1] += static_cast<uint32_t>(low >> 32);
}

void GostHash::update(const void* bytes, uint64_t length)
{
    const auto* p = static_cast<const uint8_t*>(bytes);
    if (length == 0)
        return;
    // With 10 bytes held, an update of 70 takes 22 to fill the buffer, hashes 32 straight from the
    // input and keeps 16. If the buffer is already full, fill is 0 and the held block is hashed
    // before the new input.
    const uint64_t fill = std::min<uint64_t>(kBlockSize - count_, length);
    std::memcpy(buffer_ + count_, p, fill);
    count_ += fill;
    p += fill;
    length -= fill;
    if (count_ == kBlockSize) {
        processBlock(buffer_, 8 * kBlockSize);
        count_ = 0;
    }
    // The last block, even a full one, waits in the buffer for finish().
    while (length > kBlockSize) {
        processBlock(p, 8 * kBlockSize);
        p += kBlockSize;
        length -= kBlockSize;
    }
    if (length != 0) {
        std::memcpy(buffer_ + count_, p, length);
        count_ += length;
    }
}

void GostHash::finish(uint8_t out[kDigestSize])
{
    // count_ is 0 for an empty message or when the last block was already hashed; no padded block
    // is added then.
    if (count_ > 0) {
        std::memset(buffer_ + count_, 0, kBlockSize - count_);
        processBlock(buffer_, static_cast<uint32_t>(8 * count_));
    }
    Block length;
    std::copy(length_, length_ + 8, length.begin());
    compress(hash_, length);
    Block sum;
    std::copy(sum_, sum_ + 8, sum.begin());
    compress(hash_, sum);
    for (int i = 0; i < 8; ++i) {
        out[4 * i] = static_cast<uint8_t>(hash_[i]);
        out[4 * i + 1] = static_cast<uint8_t>(hash_[i] >> 8);
        out[4 * i + 2] = static_cast<uint8_t>(hash_[i] >> 16);
        out[4 * i + 3] = static_cast<uint8_t>(hash_[i] >> 24);
    }
    reset();
}

void GostHash::digest(uint8_t out[kDigestSize])
{
    std::memset(out, 0, kDigestSize);
    finish(out);
}

String GostHash::digestText(const uint8_t digest[kDigestSize])
{
    // Words are read little-endian, so bytes 01 02 03 04 are printed as the number 0x04030201.
    const Block w = wordsOf(digest);
    String text;
    for (int i = 0; i < 8; ++i) {
        if (i != 0)
            text += u' ';
        text += intToString(w[i], 16);
    }
    return text;
}

} // namespace zarn
