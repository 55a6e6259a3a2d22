#pragma once
// The OBD-II grid of a port in OBD-II mode: one row per OBD-II signal, the
// two columns "OBDII Signal" and "Request Rate", whatever the port's CAN mode.

#include <can/view/CanSignalsModel.h>
#include <can/view/CanSignalsModelTraitsBase.h>

namespace can {

class ObdiiSignalsModelTraits : public CanSignalsModelTraitsBase {
public:
    ObdiiSignalsModelTraits();
};

class ObdiiSignalsModel : public CanSignalRowsModel<ObdiiSignalsModelTraits> {};

} // namespace can
