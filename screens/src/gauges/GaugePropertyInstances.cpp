/*
 * Expands the property instance macro from its header at namespace scope.
 */
#include <screens/gauges/GaugePropertyInstances.h>

SCREENS_GAUGE_PROPERTY_INSTANCES()
