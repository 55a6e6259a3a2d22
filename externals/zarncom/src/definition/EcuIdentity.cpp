#include "zarncom/definition/EcuIdentity.h"

#include <algorithm>
#include <utility>

namespace zarncom {

namespace {

bool isTrimmed(char c) { return c == '\0' || c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

const std::string* textOf(const zarn::JsonValue* value)
{
    return value != nullptr && value->kind() == zarn::JsonValue::String ? &value->asString() : nullptr;
}

} // namespace

std::string trimIdentityText(const std::string& text)
{
    size_t first = 0;
    size_t last = text.size();
    while (first < last && isTrimmed(text[first]))
        ++first;
    while (last > first && isTrimmed(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

std::string EcuIdentity::getString(const char* key) const
{
    const std::string* text = textOf(members_.findMember(key));
    return text != nullptr ? *text : std::string();
}

bool EcuIdentity::getBool(const char* key) const
{
    const zarn::JsonValue* value = members_.findMember(key);
    return value != nullptr && value->kind() == zarn::JsonValue::Bool && value->asBool();
}

std::string EcuIdentity::name() const { return trimIdentityText(getString("Name")); }

std::string EcuIdentity::pathExtension(const char* key) const
{
    const std::string path = getString(key);
    const size_t slash = path.find_last_of("/\\");
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    std::string extension = path.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    return extension;
}

std::map<std::string, std::string> EcuIdentity::modelVersions() const
{
    std::map<std::string, std::string> result;
    const zarn::JsonValue* list = members_.findMember("ModelVersion");
    if (list == nullptr || list->kind() != zarn::JsonValue::Array)
        return result;
    for (const zarn::JsonValue& element : list->asArray()) {
        if (element.kind() != zarn::JsonValue::Object)
            continue;
        const std::string* n = textOf(element.asObject().findMember("n"));
        const std::string* v = textOf(element.asObject().findMember("v"));
        if (n != nullptr && v != nullptr)
            result[*n] = *v;
    }
    return result;
}

std::string EcuIdentity::versionText() const
{
    for (const char* key : {"ModelBuildID", "Version", "EPK"})
        if (const std::string* text = textOf(members_.findMember(key)))
            return *text;
    return getString("FileSha1");
}

std::string EcuIdentity::moduleText() const
{
    for (const char* key : {"VirtualVersion", "Version", "ModuleVersion", "ProjectVersion"})
        if (const std::string* text = textOf(members_.findMember(key)))
            return *text;
    const std::string project = getString("ProjectName");
    if (project.empty())
        return {};
    if (const size_t at = project.rfind("_v"); at != std::string::npos)
        return project.substr(at + 1);
    const std::string prefix = getString("ModuleName") + "_";
    if (project.size() >= prefix.size() && project.compare(0, prefix.size(), prefix) == 0)
        return project.substr(prefix.size());
    return {};
}

std::string EcuIdentity::buildName() const
{
    if (!has("Name")) {
        for (const char* key : {"XcpStationID", "ProjectName", "ECU", "FileName", "EPK"})
            if (has(key))
                return getString(key);
        return {};
    }
    const std::string name = this->name();
    std::string version = virtualVersion();
    if (version.empty()) {
        version = trimIdentityText(moduleText());
        const std::map<std::string, std::string> models = modelVersions();
        if (!models.empty()) {
            version += " SL-";
            bool first = true;
            for (const auto& [part, value] : models) {
                if (!first)
                    version += '/';
                version += value;
                first = false;
            }
        }
    }
    if (const std::string* level = textOf(members_.findMember("AccessLevel")))
        version += " - " + *level;
    return version.empty() ? name : name + "-" + version;
}

std::string EcuIdentity::displayName() const
{
    std::string name = buildName();
    return name.empty() ? std::string("Unknown") : name;
}

bool EcuIdentity::isZinDefinition() const
{
    if (const std::string type = getString("DefinitionType"); !type.empty())
        return type == "zin";
    if (const std::string extension = pathExtension("Path"); !extension.empty())
        return extension == "zin";
    return !moduleText().empty();
}

bool EcuIdentity::parse(const std::string& text)
{
    return zarn::JsonValue::parseObject(text, members_).ok();
}

void EcuIdentity::setString(const char* key, const std::string& text)
{
    if (zarn::JsonValue* value = members_.findMember(key))
        *value = zarn::JsonValue(text);
    else
        members_.append(key, zarn::JsonValue(text));
}

void EcuIdentity::setTrue(const char* key)
{
    if (zarn::JsonValue* value = members_.findMember(key))
        *value = zarn::JsonValue(true);
    else
        members_.append(key, zarn::JsonValue(true));
}

bool EcuIdentity::crossSame(const char* key1, const EcuIdentity& other, const char* key2) const
{
    return sameNonEmpty(getString(key1), other.getString(key2)) || sameNonEmpty(getString(key2), other.getString(key1));
}

bool EcuIdentity::keyDiffers(const char* key, const EcuIdentity& other) const
{
    if (has(key) != other.has(key))
        return true;
    return has(key) && getString(key) != other.getString(key);
}

bool EcuIdentity::valuesDiffer(const char* key, const EcuIdentity& other) const
{
    return has(key) && other.has(key) && getString(key) != other.getString(key);
}

bool EcuIdentity::matches(const EcuIdentity& first, const EcuIdentity& second)
{
    const EcuIdentity* a = &first;
    const EcuIdentity* b = &second;
    if (b->has("IsXcpConnect") && !a->has("IsXcpConnect"))
        std::swap(a, b);
    const bool aZin = a->isZinDefinition();
    const bool bZin = b->isZinDefinition();
    if (aZin && bZin) {
        if (!a->getBool("LegacyIdentity") && !b->getBool("LegacyIdentity") && a->keyDiffers("ModelBuildID", *b))
            return false;
        if (a->name() == b->name() && a->moduleText() == b->moduleText())
            return true;
        return a->sameValue("ModelBuildID", *b);
    }
    if (aZin != bZin)
        return false;
    if (a->has("ForceMatch") || b->has("ForceMatch"))
        return true;
    if (a->sameValue("FileSha1", *b))
        return true;
    if (a->has("EPK") && b->has("EPK") && a->epk() != b->epk())
        return false;
    if (a->has("IsXcpConnect")) {
        for (const char* key : {"FileName", "XcpStationID", "ECU"})
            if (a->crossSame(key, *b, "EPK"))
                return true;
        if (a->crossSame("XcpStationID", *b, "ProjectName") || a->crossSame("EPK", *b, "EPK"))
            return true;
    }
    bool anySame = false;
    for (const char* key :
         {"ProjectName", "ProjectVersion", "ProjectLongID", "ModuleName", "ModuleVersion", "ModuleLongID", "EPK"}) {
        if (a->valuesDiffer(key, *b))
            return false;
        anySame = anySame || a->sameValue(key, *b);
    }
    return anySame || a->sameValue("FileName", *b);
}

} // namespace zarncom
