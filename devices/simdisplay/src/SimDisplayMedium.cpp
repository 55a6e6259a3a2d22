/*
 * Lays out a simulated display's storage medium as files in a folder named by the label, starting
 * with an identity file.
 */
#include "devices/simdisplay/SimDisplayMedium.h"

#include <filesystem>

namespace Display::simdisplay {

SimDisplayMedium::SimDisplayMedium(const std::string& model, const std::string& serial, const std::string& version,
                                   const std::string& label)
    : label_(label)
{
    put("zvs.nfo", model + "\nversion: " + version + "\nserial: " + serial + "\nboot: 02B01\n");
}

std::string SimDisplayMedium::file(const std::string& name) const
{
    // A missing file reads as an empty string; has() tells it from an empty one.
    return has(name) ? folder_.get(label_ + "/" + name) : std::string();
}

bool SimDisplayMedium::has(const std::string& name) const
{
    std::error_code ec;
    return std::filesystem::is_regular_file(folder_.dir() / label_ / name, ec);
}

} // namespace Display::simdisplay
