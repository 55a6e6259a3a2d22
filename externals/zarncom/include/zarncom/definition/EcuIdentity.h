#pragma once
// zarncom::EcuIdentity: which ECU, which ECU software and which definition
// file something belongs to, as one JSON object with fixed key names ("Name",
// "Version", "EPK", "ModelBuildID" ...). Texts are UTF-8; keys the operations
// do not know are kept and written back unchanged. Reads never fail: a
// missing key or a value of another kind reads as empty, false or absent.

#include <map>
#include <string>

#include "zarn/markup/JsonValue.h"

namespace zarncom {

class EcuIdentity {
public:
    bool has(const char* key) const { return members_.findMember(key) != nullptr; }
    std::string getString(const char* key) const;
    bool getBool(const char* key) const;
    bool empty() const noexcept { return members_.empty(); }

    // "Name" trimmed of blanks and NULs at both ends, and as stored.
    std::string name() const;
    std::string nameRaw() const { return getString("Name"); }
    std::string version() const { return getString("Version"); }
    std::string virtualVersion() const { return getString("VirtualVersion"); }
    std::string epk() const { return getString("EPK"); }
    // The extension (lower case, no dot) of the path held under key.
    std::string pathExtension(const char* key) const;
    // "ModelVersion" as part name to version; a later equal name replaces.
    std::map<std::string, std::string> modelVersions() const;
    std::string versionText() const;
    std::string moduleText() const;
    std::string buildName() const;
    // buildName(), or "Unknown" when that is empty.
    std::string displayName() const;
    bool isZinDefinition() const;
    std::string toJson() const { return zarn::JsonValue::serializeObject(members_); }

    // False on malformed JSON or a root that is not an object.
    bool parse(const std::string& text);
    void setString(const char* key, const std::string& text);
    void setTrue(const char* key);
    void setName(const std::string& text) { setString("Name", text); }
    void setVersion(const std::string& text) { setString("Version", text); }

    static bool sameNonEmpty(const std::string& a, const std::string& b) { return !(a.empty() && b.empty()) && a == b; }
    bool sameValue(const char* key, const EcuIdentity& other) const
    {
        return sameNonEmpty(getString(key), other.getString(key));
    }
    bool crossSame(const char* key1, const EcuIdentity& other, const char* key2) const;
    bool keyDiffers(const char* key, const EcuIdentity& other) const;
    bool valuesDiffer(const char* key, const EcuIdentity& other) const;

    // Whether the two identities belong together (a definition and its
    // calibration, a logged ECU, an installation entry).
    static bool matches(const EcuIdentity& a, const EcuIdentity& b);
    bool matches(const EcuIdentity& other) const { return matches(*this, other); }

    const zarn::JsonObject& members() const noexcept { return members_; }
    friend bool operator==(const EcuIdentity& a, const EcuIdentity& b)
    {
        return zarn::JsonObject::equals(a.members_, b.members_);
    }

private:
    zarn::JsonObject members_;
};

// Blanks and NULs removed at both ends.
std::string trimIdentityText(const std::string& text);

} // namespace zarncom
