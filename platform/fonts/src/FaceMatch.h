#pragma once
// The installed face fontconfig matches to a family, weight and slant, for
// this concern's sources.

#include <string>

namespace zarn::fonts {

struct FaceMatch {
    std::string file;
    int index = 0;
    bool emboldenMissing = false;
    bool slantMissing = false;
};

// fontconfig always answers with a face, as the system's font mapper would
// substitute one for a family it lacks; false only when it cannot answer.
// An empty family asks for "sans-serif".
bool findFace(const std::string& family, int weight, bool italic, FaceMatch& found);

} // namespace zarn::fonts
