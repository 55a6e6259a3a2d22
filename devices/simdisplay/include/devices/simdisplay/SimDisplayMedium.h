#pragma once
// SimDisplayMedium: a display's removable medium in a temporary folder. The
// folder stands for a mount folder (such as /media) holding one medium whose
// root carries "zvs.nfo"; the medium driver writes its files there.

#include <string>

#include "zarn/base/String.h"
#include "zarn/testing/TestSupport.h"

namespace Display::simdisplay {

class SimDisplayMedium {
public:
    explicit SimDisplayMedium(const std::string& model = "VX34", const std::string& serial = "4711",
                              const std::string& version = "16x02", const std::string& label = "DISPLAY");

    // What DriverFactoryMedia::enumerate searches.
    zarn::String mountFolder() const { return folder_.root(); }
    // The medium's root folder.
    zarn::String root() const { return folder_.at(label_); }

    void put(const std::string& name, const std::string& content) const { folder_.put(label_ + "/" + name, content); }
    // The file's bytes; empty when it is not there.
    std::string file(const std::string& name) const;
    bool has(const std::string& name) const;

private:
    zarn::test::TempDir folder_{"sim-medium"};
    std::string label_;
};

} // namespace Display::simdisplay
