#pragma once
// The one table of logging and transmit rate codes: the logger's rate column
// and menu, the CAN transmit "Rate" column and the archives all name a code
// through it. Texts are never translated, so archives read back exactly.

#include "zarn/base/String.h"
#include "zarn/property/ChoicePolicy.h"

#include <cstdint>

namespace channels {

// The code of a channel that is not logged.
inline constexpr uint8_t kNotLogged = 255;
// The slowest code with a name of its own ("5m").
inline constexpr uint8_t kLastNamedRate = 16;

// "1kHz" (0) ... "1Hz" (9), "2s" (10) ... "5m" (16); "-" for any other code.
zarn::String rateName(uint32_t code);
// The choice entry {rateName(code), code}.
zarn::Choice<int32_t> rateChoice(uint32_t code);

// The logger's name of a stored rate byte; the same as rateName.
zarn::String logRateText(uint8_t code);
// A stored code as the logger counts it: codes without a name (17 to 254)
// are not logged.
uint8_t loggedRate(uint8_t code) noexcept;
// Samples per second of a code for the run-time estimate: 1000 ... 1 for
// codes 0 to 9, 0 for the periods and every unnamed code.
uint32_t samplesPerSecond(uint8_t code) noexcept;

// What the logger offers: codes 0 to 9, then 255 ("-"); default code 0.
zarn::ChoicePolicy<uint8_t> makeLogRateChoices();
// The same list, made once.
const zarn::ChoicePolicy<uint8_t>& logRateChoices();

} // namespace channels
