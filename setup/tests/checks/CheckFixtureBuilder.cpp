// Writes the check fixtures (CheckFixtures.h) into a folder:
//   setup_check_fixture_builder [folder]
// without a folder into setup/tests/data/checks of the source tree.

#include "CheckFixtures.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    const std::string folder = argc > 1 ? argv[1] : VANTIC_CHECK_FIXTURES_DIR;
    int failed = 0;
    for (const checkfixtures::Fixture& fixture : checkfixtures::fixtures()) {
        std::string error;
        const std::string path = folder + "/" + fixture.file;
        if (!checkfixtures::writeFixture(fixture, path, error)) {
            std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
            ++failed;
            continue;
        }
        std::printf("%s\n", path.c_str());
    }
    return failed == 0 ? 0 : 1;
}
