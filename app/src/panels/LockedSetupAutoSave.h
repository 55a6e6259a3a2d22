#pragma once
// When and how locked setups are saved automatically: three user settings
// kept in the settings store under their own keys, the two choices as stored
// names ("OnSave", not the shown "On Save").

#include <cstdint>
#include <utility>
#include <vector>

#include "zarn/base/String.h"
#include "zarn/value/EnumNameMap.h"

namespace zarn {
class ISettings;
}

namespace vantic::panels {

enum class AutoSaveLockedSetup : int32_t { Never = 0, OnSave = 1, WhenProgramming = 2 };
enum class OverwriteAutoSave : int32_t { AlwaysAsk = 0, AlwaysOverwrite = 1, Never = 2 };

inline constexpr char16_t kAutoSaveLockedSetupKey[] = u"auto_save_locked_setup";
inline constexpr char16_t kOverwriteAutoSaveKey[] = u"auto_save_locked_setup_overwrite";
inline constexpr char16_t kEmbedSetupPathKey[] = u"auto_save_locked_setup_embed_filename";

// The stored names; unknown names read as the first value.
const zarn::EnumNameMap<AutoSaveLockedSetup>& autoSaveLockedSetupNames();
const zarn::EnumNameMap<OverwriteAutoSave>& overwriteAutoSaveNames();

// The texts the preferences show, translated, in their order.
std::vector<std::pair<zarn::String, AutoSaveLockedSetup>> autoSaveLockedSetupChoices();
std::vector<std::pair<zarn::String, OverwriteAutoSave>> overwriteAutoSaveChoices();

// A missing or unknown entry reads as Never and AlwaysAsk; the path is
// embedded unless the user turned it off.
AutoSaveLockedSetup autoSaveLockedSetup(const zarn::ISettings& settings);
void setAutoSaveLockedSetup(zarn::ISettings& settings, AutoSaveLockedSetup value);
OverwriteAutoSave overwriteAutoSave(const zarn::ISettings& settings);
void setOverwriteAutoSave(zarn::ISettings& settings, OverwriteAutoSave value);
bool embedSetupPath(const zarn::ISettings& settings);
void setEmbedSetupPath(zarn::ISettings& settings, bool embed);

} // namespace vantic::panels
