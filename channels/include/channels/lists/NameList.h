#pragma once
// The channel-name list that the analysis program shares on the clipboard and
// in drags: its private bytes (a version, a count and one length-prefixed
// string per name, little-endian) and its plain-text form. Needs no window
// toolkit.

#include "zarn/base/GuardedObject.h"
#include "zarn/base/String.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class Channel;
class Setup;

namespace channels {

// The name the private format is registered under.
inline constexpr std::string_view kNameListFormatName = "ZarnDataAnalysisNameList";

// Version 0, the count and every name in UTF-16.
std::string writeNameList(const std::vector<zarn::String>& names);
// The names of private-format bytes. True with names replaced for version 0
// or below; false, names untouched, for a later version. Bytes too short for
// what they announce throw zarn::ArchiveReadFailException before anything is
// allocated for it, names untouched.
bool readNameList(const void* bytes, size_t size, std::vector<zarn::String>& names);

// The names joined with CR LF, none after the last.
zarn::String nameListText(const std::vector<zarn::String>& names);
// Text split at tabs, CRs, LFs and commas; empty pieces are skipped, the
// others stripped of white space at both ends.
std::vector<zarn::String> splitNameListText(const zarn::String& text);

// The setup's live channels of those names, in order; unknown names are left out.
std::vector<zarn::GuardedPtr<Channel>> channelsNamed(Setup& setup, const std::vector<zarn::String>& names);

} // namespace channels
