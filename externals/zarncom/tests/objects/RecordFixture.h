#pragma once
// Records written through an archive of a given version and read back, with
// the warnings the writer sent.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "../archive/ZinFixtures.h"
#include "zarncom/archive/ZinArchive.h"
#include "zarncom/archive/ZinVersion.h"

namespace zarncom::test {

class RecordFixture {
public:
    // The body bytes of a file written at version.
    std::string written(int32_t version, ArchiveBody body)
    {
        warnings.clear();
        ZinArchive archive(dir_.at("write.zin"), ZinArchive::Write);
        archive.setVersion(version);
        archive.warnings().connect([this](const zarn::String& text) { warnings.push_back(zarn::toUtf8(text)); });
        archive.writeHeader();
        if (hasSignatureBlock(version))
            archive.serializeFiller(32);
        body(archive);
        archive.finish();
        return dir_.get("write.zin").substr(hasSignatureBlock(version) ? 96 : 64);
    }
    // An archive reading body at version. The header scan never names V4.00
    // (such a file is refused), so the version the body was written at is set
    // again after the header, as the in-memory form does.
    ZinArchive& reading(int32_t version, const std::string& body)
    {
        std::string header = zinHeader(*zinVersionName(version));
        if (hasSignatureBlock(version))
            header.append(32, '\0');
        archive_.emplace(dir_.put("read.zin", header + body), ZinArchive::Read | ZinArchive::IdentityOnly);
        archive_->readHeader();
        archive_->setVersion(version);
        if (hasSignatureBlock(version))
            archive_->serializeFiller(32);
        return *archive_;
    }

    std::vector<std::string> warnings;

private:
    zarn::test::TempDir dir_{"records"};
    std::optional<ZinArchive> archive_;
};

} // namespace zarncom::test
