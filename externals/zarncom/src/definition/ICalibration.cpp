/*
 * Copies a calibration's change flags, revision and hook, and tells listeners such as Zin when the
 * calibration is destroyed.
 */
#include "zarncom/definition/ICalibration.h"

namespace zarncom {

// destroyed_ is not in the list, so listeners connected to other are not carried over to the copy.
ICalibration::ICalibration(const ICalibration& other)
    : zarn::RefCountedGuardedObject(other), regionDataChanged(other.regionDataChanged),
      memoryDataChanged(other.memoryDataChanged), anyDataChanged(other.anyDataChanged),
      logMapChanged(other.logMapChanged), propertiesChanged(other.propertiesChanged),
      functionsRebuilt(other.functionsRebuilt), revision_(other.revision_), hook_(other.hook_)
{
}

ICalibration::~ICalibration()
{
    try {
        // Derived parts are already gone here, so a slot may compare the pointer but must not use
        // it as the derived type.
        destroyed_.emit(this);
    } catch (...) {
        // A slot's failure must not leave a destructor.
    }
}

} // namespace zarncom
