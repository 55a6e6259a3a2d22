#pragma once
// The trust check of a downloaded installer: a detached signature beside the
// file ("<installer>.sig", made with SHA-256 by the publisher's private key)
// checked with libcrypto against the public key configured in the settings.
// Without a configured key nothing is trusted. Results are numbered and
// worded as the platform's trust service words them.

#include <cstdint>

#include "zarn/base/String.h"

namespace zarn {

// The settings key of the publisher's public key (PEM text); empty: none.
inline constexpr const char16_t* kUpdateSigningKeySetting = u"update_signing_key";

namespace trust {
inline constexpr uint32_t kProviderUnknown = 0x800B0001;
inline constexpr uint32_t kSubjectFormUnknown = 0x800B0003;
inline constexpr uint32_t kSubjectNotTrusted = 0x800B0004;
inline constexpr uint32_t kNoSignature = 0x800B0100;
inline constexpr uint32_t kExplicitDistrust = 0x800B0111;
inline constexpr uint32_t kSystemError = 0x80096001;
inline constexpr uint32_t kBadDigest = 0x80096010;
inline constexpr uint32_t kSecuritySettings = 0x80092026;
} // namespace trust

String installerSignaturePath(const String& installerPath);

// 0 when the signature beside the file verifies under the key, else a trust
// result; lastError tells a missing signature (kNoSignature) from a file that
// could not be read (its error code).
uint32_t checkInstallerSignature(const String& path, const String& publicKeyPem, uint32_t& lastError);

// Maps a trust result onto the outcome and the user's text; with kNoSignature
// the last error decides between "not signed" and an unknown error.
bool installerTrustMessage(uint32_t result, uint32_t lastError, String& message);

// With the key from the application's settings (none: refused).
bool verifyInstallerTrust(const String& path, String& message);
bool verifyInstallerTrust(const String& path, const String& publicKeyPem, String& message);

} // namespace zarn
