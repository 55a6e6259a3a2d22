/*
 * Checks an installer against a detached signature file beside it, using a PEM public key, and
 * turns the outcome into a yes or no with a translated message. The overload without a key fetches
 * it from the user settings and hands over to the one with a key, which runs the check and then
 * the message lookup. Two numbers travel between those steps: the result, where 0 alone means
 * verified, and lastError, which refines the kNoSignature case.
 */
#include "zarn/update/InstallerTrust.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "zarn/base/Exception.h"
#include "zarn/os/Files.h"
#include "zarn/os/FileHash.h"
#include "zarn/base/Format.h"
#include "zarn/settings/ISettings.h"
#include "zarn/io/Stream.h"
#include "zarn/os/FileStream.h"

namespace zarn {

namespace {

// No real signature comes near this; a larger file is not one.
constexpr int64_t kMaxSignatureSize = 65536;

struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct ContextFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

// Gives null when the buffer cannot be made or the PEM text yields no public key, so the caller
// must test it. The key does not depend on the BIO, which is freed first.
std::unique_ptr<EVP_PKEY, KeyFree> readPublicKey(const std::string& pem)
{
    BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    if (bio == nullptr)
        return nullptr;
    EVP_PKEY* key = PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    return std::unique_ptr<EVP_PKEY, KeyFree>(key);
}

// "%1" of the generic message: upper-case hexadecimal, 2, 4 or 8 digits by
// size, 16 for a result that is negative as a 32-bit value.
String resultText(uint32_t result)
{
    // The signed test comes first: 0x800B0100 is negative as 32 bits and prints as
    // 00000000800B0100, while 0x57 prints as 57 and 0x100 as 0100.
    const int width = static_cast<int32_t>(result) < 0 ? 16 : result < 0x100 ? 2 : result < 0x10000 ? 4 : 8;
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "%0*X", width, result);
    return String(buffer);
}

} // namespace

String installerSignaturePath(const String& installerPath) { return installerPath + u".sig"; }

// Returns 0 only for a verified signature. The order of the checks decides the answer: a missing
// signature is reported before a missing key.
uint32_t checkInstallerSignature(const String& path, const String& publicKeyPem, uint32_t& lastError)
{
    lastError = 0;
    std::vector<uint8_t> signature;
    try {
        TFileStream file(installerSignaturePath(path), openmode::kReadShared);
        const int64_t size = file.size();
        // An empty or oversized file leaves the vector empty and so counts as no signature, as
        // does a failed open or read.
        if (size > 0 && size <= kMaxSignatureSize) {
            signature.resize(static_cast<size_t>(size));
            file.read(signature.data(), signature.size());
        }
    } catch (...) {
        // The vector may already be sized when the read throws; clearing it keeps a half-read
        // signature from being used.
        signature.clear();
    }
    if (signature.empty()) {
        lastError = trust::kNoSignature;
        return trust::kNoSignature;
    }
    // A signature exists but there is no key to judge it by; lastError stays 0.
    if (trim(publicKeyPem).empty())
        return trust::kSubjectNotTrusted;
    const auto key = readPublicKey(toUtf8(publicKeyPem));
    const std::unique_ptr<EVP_MD_CTX, ContextFree> context(EVP_MD_CTX_new());
    if (!key || !context)
        return trust::kSystemError;

    int verified = 0;
    try {
        const int type = EVP_PKEY_get_id(key.get());
        // Ed25519 and Ed448 take no separate digest and no piecewise updates in OpenSSL, hence the
        // null digest below and the whole installer in memory.
        if (type == EVP_PKEY_ED25519 || type == EVP_PKEY_ED448) {
            // These keys sign the whole message at once.
            std::vector<uint8_t> bytes;
            readFileBytes(path, bytes);
            if (EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
                return trust::kSystemError;
            verified = EVP_DigestVerify(context.get(), signature.data(), signature.size(), bytes.data(), bytes.size());
        } else {
            if (EVP_DigestVerifyInit(context.get(), nullptr, EVP_sha256(), nullptr, key.get()) != 1)
                return trust::kSystemError;
            TFileStream file(path, openmode::kReadShared);
            std::vector<uint8_t> chunk(FileHash::kChunkSize);
            // Hashes in chunks so that memory use does not grow with the installer; the last chunk
            // is only as long as what is left.
            for (int64_t left = file.size(); left > 0;) {
                const size_t count = static_cast<size_t>(std::min<int64_t>(left, static_cast<int64_t>(chunk.size())));
                file.read(chunk.data(), count);
                if (EVP_DigestVerifyUpdate(context.get(), chunk.data(), count) != 1)
                    return trust::kSystemError;
                left -= static_cast<int64_t>(count);
            }
            verified = EVP_DigestVerifyFinal(context.get(), signature.data(), signature.size());
        }
    } catch (const WinApiException& e) {
        // Failing to read the installer also returns kNoSignature, but with the real error code,
        // which normally selects the "unknown error" message.
        lastError = e.errorCode();
        return trust::kNoSignature;
    } catch (const EStreamError& e) {
        lastError = e.errorCode();
        return trust::kNoSignature;
    } catch (...) {
        lastError = trust::kSystemError;
        return trust::kNoSignature;
    }
    // OpenSSL returns 1 for a match, 0 for a mismatch and possibly a negative value for other
    // errors, so a plain truth test would accept errors.
    return verified == 1 ? 0 : trust::kBadDigest;
}

// On success the message is left untouched; lastError matters only for kNoSignature.
bool installerTrustMessage(uint32_t result, uint32_t lastError, String& message)
{
    switch (result) {
    case 0: return true;
    case trust::kNoSignature:
        // The last error tells an unsigned file from a check that went wrong.
        message = lastError == trust::kNoSignature || lastError == trust::kSubjectFormUnknown ||
                          lastError == trust::kProviderUnknown
                      ? translate(u"The installer is not signed.").str()
                      : translate(u"An unknown error occurred trying to verify the installer signature.").str();
        return false;
    case trust::kExplicitDistrust: message = translate(u"The installer signature was explicitly disallowed."); return false;
    case trust::kSubjectNotTrusted: message = translate(u"The installer signature is present but not trusted."); return false;
    case trust::kSecuritySettings:
        message = translate(u"The hash representing the subject or the publisher wasn't explicitly trusted by the admin "
                            u"and admin policy has disabled user trust. No signature, publisher or timestamp errors.");
        return false;
    default:
        message = translate(u"Trust verification on the installer file failed with error code %1.").arg(resultText(result));
        return false;
    }
}

bool verifyInstallerTrust(const String& path, const String& publicKeyPem, String& message)
{
    try {
        uint32_t lastError = 0;
        const uint32_t result = checkInstallerSignature(path, publicKeyPem, lastError);
        return installerTrustMessage(result, lastError, message);
    } catch (...) {
        // Anything thrown, even while building the message, ends as a refusal.
        return installerTrustMessage(trust::kSystemError, 0, message);
    }
}

bool verifyInstallerTrust(const String& path, String& message)
{
    String key;
    try {
        if (const ISettings* settings = appUserSettings())
            key = settings->value(kUpdateSigningKeySetting, Variant(String())).toString();
    } catch (...) {
        // Without readable settings the key stays empty, so a signed installer is refused as not
        // trusted.
        key.clear();
    }
    return verifyInstallerTrust(path, key, message);
}

} // namespace zarn
