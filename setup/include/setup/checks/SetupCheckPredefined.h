#pragma once
// Brings the channels every display type defines for itself into the form
// current displays expect: the speed input, odometer and trip distance of a
// display with an odometer, the logger status channels, and no text-message
// sensor on a display that has none. Runs when a setup is opened or made;
// each repair is reported as a sticky message.

#include <setup/checks/SetupCheckAlgorithm.h>

#include "zarn/base/RCPtr.h"

#include <cstdint>
#include <functional>
#include <string>

class SetupCheckModel;
class SetupItem;
class SetupModel;

class SetupCheckPredefined final : public SetupCheckAlgorithm {
public:
    SetupCheckPredefined(SetupCheckModel& model, SetupModel* setup);

    void run() override;

    // Registers the class as the model's predefined-channels check.
    static void registerCheck();

    struct Found {
        zarn::RCPtr<SetupItem> item;
        bool created = false;
    };

    // Direct children of the setup item only.
    zarn::RCPtr<SetupItem> findOutput(const std::string& name) const;
    Found findOrCreateRootItem(uint16_t tid, const std::string& name);
    // A new output is a predefined one.
    Found findOrCreateOutput(const std::string& name);
    void removeConflictingChannel(const zarn::RCPtr<SetupItem>& output);
    void renameConflictingChannel(const zarn::RCPtr<SetupItem>& output);
    void fixOdometerSensor(const zarn::RCPtr<SetupItem>& item);
    void attachScalarSensor(const zarn::RCPtr<SetupItem>& output);
    void ensureTripKeypadEvents(const zarn::RCPtr<SetupItem>& channel);

    void upgradeOdometerChannels();
    void upgradeSpeedInput();
    void upgradeOdometer();
    void upgradeDistanceTrip();
    void upgradeLogStatus();
    // The logger's gauge "LOGGER" on the global page, made when missing.
    void ensureLoggerGauge();
    void removeTextMessages();

    // What the last speed-input and odometer steps found or made; kept from
    // run to run.
    const zarn::RCPtr<SetupItem>& speedInput() const noexcept { return speedInput_; }
    const zarn::RCPtr<SetupItem>& odometer() const noexcept { return odometer_; }

private:
    // One repair step: when it throws, what it changed is taken back whole
    // and an Error names the channel; the run goes on.
    void wholeStep(const std::string& channel, const std::function<void()>& step);
    // The output under its old name takes the new one (and its readers with
    // it) and becomes predefined; without one, the output is found or made.
    zarn::RCPtr<SetupItem> renamedOrCreated(const zarn::RCPtr<SetupItem>& old, const std::string& name);

    SetupCheckModel& model_;
    SetupModel* setup_;
    zarn::RCPtr<SetupItem> speedInput_;
    zarn::RCPtr<SetupItem> odometer_;
};
