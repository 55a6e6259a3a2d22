// The check fixtures in tests/data/checks are the builder's output: written
// again, each gives the same bytes, so a change of the table is a change of
// the files.

#include "CheckFixtures.h"

#include "zarn/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string fixtureBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class CheckFixturesTest : public zarn::test::TempDirTest {
protected:
    CheckFixturesTest() : TempDirTest("check-fixtures") {}
};

} // namespace

TEST_F(CheckFixturesTest, EveryFixtureIsWhatTheBuilderWrites)
{
    ASSERT_FALSE(checkfixtures::fixtures().empty());
    for (const checkfixtures::Fixture& fixture : checkfixtures::fixtures()) {
        SCOPED_TRACE(fixture.file);
        std::string error;
        const std::string written = zarn::toUtf8(at(fixture.file));
        ASSERT_TRUE(checkfixtures::writeFixture(fixture, written, error)) << error;
        const std::string stored = fixtureBytes(std::string(VANTIC_TEST_DATA_DIR) + "/checks/" + fixture.file);
        ASSERT_FALSE(stored.empty()) << "run setup_check_fixture_builder to write the fixture";
        EXPECT_TRUE(stored == fixtureBytes(written)) << "run setup_check_fixture_builder: the fixture is out of date";
    }
}
