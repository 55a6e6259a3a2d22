#pragma once
// The texts of a maths sensor: its script as stored, the script as the
// channel editor shows it (input channel names in place of $1, $2 ...), and
// the display's token list, which is stored with the script or not at all.

#include "qmr/setupmaths/SetupMaths.h"
#include "zarn/base/String.h"

#include <cstddef>
#include <optional>
#include <vector>

class SetupItem;

// VID_MATH_FUNCTION_SRC; when empty VID_LONG_VARSTR; when still empty the
// legacy token list written as text.
zarn::String mathsSourceText(const SetupItem& mathsItem);

// The item's TID_GROUP token list written as a script; empty without one.
zarn::String mathsTokenText(const SetupItem& mathsItem);

// VID_LONG_VARSTR (else the legacy token list as text) with every argument
// variable $a replaced by 'name' of the channel item's reference a; the text
// unchanged when it does not parse.
zarn::String mathsDisplayText(const SetupItem& mathsItem, SetupItem& channelItem);

// Compiles the script into the display's tokens and writes them into the
// item's TID_GROUP children, one per token. A script the display cannot run
// (a parse failure, any error in its tree, an operation without a token)
// changes nothing: the result is then the first error's message. None when
// the tokens were stored; the caller stores the script only then.
// zarn::ObjectExpiredException for a detached item.
[[nodiscard]] std::optional<zarn::String> storeMathsTokens(SetupItem& mathsItem, const zarn::String& script);

// Writes compiled tokens into the item's TID_GROUP children, one per token,
// each holding exactly one of VID_OPERATOR and VID_DOUBLE. A token the store
// cannot hold (a code past 255) leaves its item as it was: the result lists
// their positions. zarn::Exception when the store refused the list's size.
std::vector<size_t> writeMathsTokens(SetupItem& mathsItem, const std::vector<qmr::LegacyMathToken>& tokens);
