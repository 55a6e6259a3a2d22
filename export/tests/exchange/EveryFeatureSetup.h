#pragma once
// A setup of one display model made through the program's own models, as a
// user's edits make it, with every feature the model offers.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class SetupModel;

namespace exchangetest {

// How the LEDs are set up: as the LEDs page sets them (shift lights, an
// alarm LED in a colour), or by rules in groups as the LED rules page does.
enum class LedSetupKind { Page, Rules };

// Imports a DBC file as CAN > Import... does with every message ticked; the
// number of unit texts that named no unit of the program.
size_t importCanDatabase(const std::shared_ptr<SetupModel>& setup, const std::string& path, int port);

// Speed, pressure and gauge pressure preferred in other units than their
// defaults, as typed into Configure > Unit Preferences.
void preferOtherUnits(SetupModel& setup);

// Whether the model offers the rule-based LED setup.
bool offersLedRules(uint16_t displayType);

// `folder` takes the pictures and animations the setup is made from.
std::shared_ptr<SetupModel> buildEveryFeatureSetup(uint16_t displayType, const std::string& folder,
                                                   LedSetupKind leds = LedSetupKind::Page);

} // namespace exchangetest
