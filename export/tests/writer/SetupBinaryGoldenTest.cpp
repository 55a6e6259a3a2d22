// Device binaries of small setups, compared byte for byte with the files in
// tests/data. The setups are built here through the store's calls; the same
// setup gives the same bytes on any machine.
//
// After a deliberate change of the format, rewrite the files with
//   VANTIC_REWRITE_GOLDENS=1 ./export_writer_tests --gtest_filter='SetupBinaryGolden*'
// and review the difference before committing it.

#include <export/records/RecordTableBuilder.h>
#include <export/texts/FontTablesAndTexts.h>
#include <export/texts/TextConversion.h>
#include <export/writer/SetupFileWriter.h>

#include "SetupBinaryFixture.h"
#include "SetupBinaryGoldenSetups.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

using namespace SetupBinaryFixture;

namespace {

using namespace SetupBinaryGoldenSetups;

std::vector<uint8_t> goldenBytes(const GoldenCase& golden)
{
    TestSetup setup;
    golden.build(setup);
    std::unique_ptr<TextConversion> conversion;
    SetupBinaryOptions options;
    if (golden.prepare == GoldenPrepare::ConvertTexts) {
        OP5_ITEM definition = OP5_getItem(setup.display, TID_CODEPAGE_DEF, 0);
        const std::vector<uint8_t> table = Opalite5::getData(definition, VID_DATA);
        CustomCodePage page;
        page.read(table.data(), table.size());
        conversion = std::make_unique<TextConversion>(setup.display, page);
        conversion->run();
    } else if (golden.prepare == GoldenPrepare::FontTables) {
        FontTablesAndTextsResult prepared = buildFontTablesAndConvertTexts(setup.session, false, {}, {});
        EXPECT_TRUE(prepared.error.ok()) << zarn::toUtf8(prepared.error.text);
        conversion = std::move(prepared.conversion);
    } else if (golden.prepare == GoldenPrepare::RecordTable) {
        RecordTableBuilder records{SetupItemAdaptor(setup.session.root())};
        records.build(false);
    }
    options.convertedTexts = conversion.get();
    SetupFileWriter writer(setup.session.handle(), options);
    return writer.build().value_or(std::vector<uint8_t>{});
}

class SetupBinaryGoldenTest : public testing::TestWithParam<GoldenCase> {};

} // namespace

TEST_P(SetupBinaryGoldenTest, MatchesTheFile)
{
    const GoldenCase& golden = GetParam();
    const std::vector<uint8_t> bytes = goldenBytes(golden);
    ASSERT_FALSE(bytes.empty());
    const std::string path = std::string(VANTIC_TEST_DATA_DIR) + "/" + golden.name + ".bin";
    ASSERT_NO_FATAL_FAILURE(matchGoldenFile(path, bytes));
    // The frame holds together: counts match the records that follow.
    EXPECT_TRUE(readFrame(bytes).ok) << golden.name;
    // Built twice, the same bytes.
    EXPECT_EQ(goldenBytes(golden), bytes);
}

INSTANTIATE_TEST_SUITE_P(Setups, SetupBinaryGoldenTest, testing::ValuesIn(kGoldenCases),
                         [](const testing::TestParamInfo<GoldenCase>& info) { return std::string(info.param.name); });
