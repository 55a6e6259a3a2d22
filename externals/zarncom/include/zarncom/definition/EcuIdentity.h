#pragma once
// zarncom::EcuIdentity: which ECU a definition belongs to, as the definition
// root keeps it: its "Name" and "Version" values (UTF-8).

#include <string>

namespace zarncom {

class EcuIdentity {
public:
    void setName(std::string&& name) { name_ = std::move(name); }
    void setVersion(std::string&& version) { version_ = std::move(version); }
    const std::string& name() const noexcept { return name_; }
    const std::string& version() const noexcept { return version_; }
    bool matches(const EcuIdentity& other) const { return name_ == other.name_ && version_ == other.version_; }

private:
    std::string name_;
    std::string version_;
};

} // namespace zarncom
