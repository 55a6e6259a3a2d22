/*
 * Appends two columns to the OBD-II signals model: name first, then rate.
 */
#include <can/view/ObdiiSignalsModel.h>

namespace can {

ObdiiSignalsModelTraits::ObdiiSignalsModelTraits()
{
    appendColumn(&CanSignalsModelTraitsBase::columnObdiiName);
    appendColumn(&CanSignalsModelTraitsBase::columnObdiiRate);
}

} // namespace can
