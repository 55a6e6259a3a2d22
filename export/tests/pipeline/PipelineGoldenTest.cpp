// The writer's golden setups through the whole export, from a saved file to
// the binary, compared byte for byte with the files in tests/data/pipeline.
//
// After a deliberate change, rewrite them with
//   VANTIC_REWRITE_GOLDENS=1 ./export_pipeline_tests --gtest_filter='PipelineGolden*'
// and review the difference before committing it.

#include "PipelineFixture.h"

#include "../writer/SetupBinaryGoldenSetups.h"

#include <cstdlib>

using namespace PipelineFixture;
using namespace SetupBinaryGoldenSetups;

namespace {

class PipelineGoldenTest : public testing::TestWithParam<GoldenCase> {};

std::vector<uint8_t> pipelineGoldenBytes(const GoldenCase& golden, const ScratchFolder& folder)
{
    TestSetup setup;
    golden.build(setup);
    const std::string source = folder.file(std::string(golden.name) + ".vxs");
    EXPECT_EQ(setup.session.saveToFile(zarn::fromUtf8(source.c_str())), 0u);
    SetupExportOptions options = optionsFor(folder, source, nullptr);
    options.logging = golden.prepare == GoldenPrepare::RecordTable;
    SetupBinaryExporter exporter(options);
    const ExportResult result = exporter.run();
    EXPECT_TRUE(result.ok()) << zarn::toUtf8(result.message);
    return readBytes(zarn::toUtf8(exporter.result().binaryPath));
}

} // namespace

TEST_P(PipelineGoldenTest, MatchesTheFile)
{
    const GoldenCase& golden = GetParam();
    ScratchFolder folder;
    const std::vector<uint8_t> bytes = pipelineGoldenBytes(golden, folder);
    ASSERT_FALSE(bytes.empty());
    const std::string path = std::string(VANTIC_TEST_DATA_DIR) + "/pipeline/" + golden.name + ".bin";
    ASSERT_NO_FATAL_FAILURE(matchGoldenFile(path, bytes));
    EXPECT_TRUE(SetupBinaryFixture::readFrame(bytes).ok) << golden.name;
}

INSTANTIATE_TEST_SUITE_P(Setups, PipelineGoldenTest, testing::ValuesIn(kGoldenCases),
                         [](const testing::TestParamInfo<GoldenCase>& info) { return std::string(info.param.name); });
