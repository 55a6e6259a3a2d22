#pragma once
// The lap-timing part of a setup. On displays that time laps it is a hidden
// data collator channel holding the mode, the track width and the four input
// channels (speed and three GPS values), five predefined outputs the display
// fills, the lap-time item they all point to, and the beacon type on the
// event manager output. LapTimingSetup makes what is missing, mends outputs
// of the wrong kind, picks default inputs by name and passes the changes of
// the items it watches on to its own listeners.

#include <setup/document/SetupNodeEvent.h>

#include <opalite/VidProperty.h>
#include <opalite5/Identifiers.h>

#include "zarn/base/RCPtr.h"
#include "zarn/base/String.h"

#include <cstdint>
#include <memory>
#include <vector>

class Setup;
class SetupItem;
class SetupModel;

class LapTimingSetup : public SetupNodeListener {
public:
    // The collator's references to its inputs.
    enum Input : uint16_t { SpeedInput = 1, LongitudeInput = 2, LatitudeInput = 3, CourseInput = 4 };
    // The stored lap-timing modes the page writes.
    static constexpr uint8_t kBeaconMode = 1;
    static constexpr uint8_t kGpsMode = 3;
    static constexpr int32_t kDefaultTrackWidth = 10;
    // The step the readers' repairs and the page's edits are.
    static constexpr const char16_t* kStepLabel = u"Change lap timing setup";
    static constexpr const char16_t* kCollatorName = u"_LTM_DATA_COLLATOR_";

    LapTimingSetup();
    ~LapTimingSetup() override;
    LapTimingSetup(const LapTimingSetup&) = delete;
    LapTimingSetup& operator=(const LapTimingSetup&) = delete;

    // Lets go of the watched items and takes the setup (null detaches); on a
    // display with lap timing the channels are made and the inputs chosen,
    // as an automatic change of the document. The setup's opening does this.
    void setSetup(std::shared_ptr<Setup> setup);
    // The same without any change of the document: for views, which show
    // the lap-timing part as it is and write only the user's edits.
    void attach(std::shared_ptr<Setup> setup);
    SetupModel* setup() const noexcept { return setup_.get(); }
    // The setup's display times laps.
    bool hasLapTiming() const;

    // The collator, the event manager output, the monitor entry and the outputs.
    void ensureChannels();
    // The collator, made when missing; null without a setup or lap timing.
    zarn::RCPtr<SetupItem> createCollator();
    // The collator when the setup has one; watched while held.
    zarn::RCPtr<SetupItem> findCollator();
    // The setup's "EVENT MGR" output, never made here; watched while held.
    zarn::RCPtr<SetupItem> eventManagerOutput();
    // The collator as one of page 0's monitored channels; zarn::InternalException
    // without a collator.
    void monitorCollator();
    // The "LAPTIME_SSR" item, made when missing.
    zarn::RCPtr<SetupItem> lapTimeItem();
    // The five outputs, each made or mended; a user's own channel bearing an
    // output's name keeps its content under a new name.
    void createOutputs();
    // Only when none of the four inputs is set: each takes the channel of
    // its default name.
    void setInputs();

    // The channel collator reference k points to; null when not set or
    // without a collator.
    zarn::RCPtr<SetupItem> input(uint16_t k);
    // Points reference k at the channel, or removes it for null.
    void setInput(uint16_t k, const zarn::RCPtr<SetupItem>& channel);
    void setSpeedInput(const zarn::RCPtr<SetupItem>& channel) { setInput(SpeedInput, channel); }
    void setLongitudeInput(const zarn::RCPtr<SetupItem>& channel) { setInput(LongitudeInput, channel); }
    void setLatitudeInput(const zarn::RCPtr<SetupItem>& channel) { setInput(LatitudeInput, channel); }
    void setCourseInput(const zarn::RCPtr<SetupItem>& channel) { setInput(CourseInput, channel); }

    // The stored values, or the defaults when the item or the value is
    // absent; reading makes nothing.
    uint8_t lapTimingMode();
    int32_t trackWidth();
    uint8_t beaconType();
    // Written only when the item exists and the value differs.
    void setLapTimingMode(uint8_t mode);
    void setTrackWidth(int32_t metres);
    void setBeaconType(uint8_t type);

    // Each listener hears every change of the collator and the event manager
    // output. A listener may leave during a notification.
    void addListener(SetupNodeListener* listener);
    void removeListener(SetupNodeListener* listener);
    void onSetupNodeEvent(const SetupNodeEvent& event) override;

private:
    void detach();
    void watch(zarn::RCPtr<SetupItem>& slot, zarn::RCPtr<SetupItem> item);
    void unwatch(zarn::RCPtr<SetupItem>& slot);
    zarn::RCPtr<SetupItem> makeCollator();
    // The channel of the name: an output of the setup item, else any channel.
    zarn::RCPtr<SetupItem> channelNamed(const zarn::String& name) const;
    // The user's channel takes the first free "<name>.<n>".
    void renameAside(const zarn::RCPtr<SetupItem>& channel, const zarn::String& name);
    void pointAtLapTime(SetupItem& channel, const zarn::RCPtr<SetupItem>& lapTime);

    std::shared_ptr<SetupModel> setup_;
    VidProperty<VID_TRACK_WIDTH_M, int32_t> trackWidth_{kDefaultTrackWidth};
    VidProperty<VID_LAP_PREDICT_MODE, uint8_t> mode_{0};
    VidProperty<VID_USE_AIM_BEACON, uint8_t> beaconType_{0};
    zarn::RCPtr<SetupItem> collator_;
    zarn::RCPtr<SetupItem> eventManager_;
    std::vector<SetupNodeListener*> listeners_;
    int notifying_ = 0;
};
