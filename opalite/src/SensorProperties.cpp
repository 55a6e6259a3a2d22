#include <opalite/SensorProperties.h>

SensorProperties::~SensorProperties() = default;

void SensorProperties::serializeSensor(zarn::ArchiveXmlDoc&, SetupItem&) {}

void SensorProperties::serializeChannel(zarn::ArchiveXmlDoc&, SetupItem&) {}

#define OPALITE_SENSOR_PROPERTIES_INSTANCE(Name)                                                                      \
    Name& Name::instance()                                                                                            \
    {                                                                                                                 \
        static Name properties;                                                                                       \
        return properties;                                                                                            \
    }

OPALITE_SENSOR_PROPERTIES_INSTANCE(EventManagerSensorProperties)
OPALITE_SENSOR_PROPERTIES_INSTANCE(ScalarSensorProperties)
OPALITE_SENSOR_PROPERTIES_INSTANCE(FunctionTableSensorProperties)
OPALITE_SENSOR_PROPERTIES_INSTANCE(BitmaskSensorProperties)
OPALITE_SENSOR_PROPERTIES_INSTANCE(LogicSensorProperties)
OPALITE_SENSOR_PROPERTIES_INSTANCE(BitStringSensorProperties)
OPALITE_SENSOR_PROPERTIES_INSTANCE(EcuTextSensorProperties)
OPALITE_SENSOR_PROPERTIES_INSTANCE(NotificationSensorProperties)
OPALITE_SENSOR_PROPERTIES_INSTANCE(FunctionStringSensorProperties)
OPALITE_SENSOR_PROPERTIES_INSTANCE(BitmapSelectorSensorProperties)
OPALITE_SENSOR_PROPERTIES_INSTANCE(ColourGradientSensorProperties)
OPALITE_SENSOR_PROPERTIES_INSTANCE(MinFilterSensorProperties)
OPALITE_SENSOR_PROPERTIES_INSTANCE(MaxFilterSensorProperties)
OPALITE_SENSOR_PROPERTIES_INSTANCE(LimitFilterSensorProperties)
OPALITE_SENSOR_PROPERTIES_INSTANCE(RateRejectFilterSensorProperties)
OPALITE_SENSOR_PROPERTIES_INSTANCE(RollingFilterSensorProperties)
OPALITE_SENSOR_PROPERTIES_INSTANCE(AverageFilterSensorProperties)
OPALITE_SENSOR_PROPERTIES_INSTANCE(EtaSensorProperties)
OPALITE_SENSOR_PROPERTIES_INSTANCE(FreezeSensorProperties)
OPALITE_SENSOR_PROPERTIES_INSTANCE(TimeoutFilterSensorProperties)
OPALITE_SENSOR_PROPERTIES_INSTANCE(ErrorTextSensorProperties)
OPALITE_SENSOR_PROPERTIES_INSTANCE(CalibrationFactorSensorProperties)
OPALITE_SENSOR_PROPERTIES_INSTANCE(DistanceCountdownSensorProperties)
OPALITE_SENSOR_PROPERTIES_INSTANCE(DistanceTripSensorProperties)
OPALITE_SENSOR_PROPERTIES_INSTANCE(TimeOfDaySensorProperties)
OPALITE_SENSOR_PROPERTIES_INSTANCE(FuelSensorProperties)
OPALITE_SENSOR_PROPERTIES_INSTANCE(IntegratorSensorProperties)
OPALITE_SENSOR_PROPERTIES_INSTANCE(DifferentialSensorProperties)
OPALITE_SENSOR_PROPERTIES_INSTANCE(MathSensorProperties)
OPALITE_SENSOR_PROPERTIES_INSTANCE(CDTimerSensorProperties)
OPALITE_SENSOR_PROPERTIES_INSTANCE(StopwatchSensorProperties)
OPALITE_SENSOR_PROPERTIES_INSTANCE(PerformanceTimerSensorProperties)
OPALITE_SENSOR_PROPERTIES_INSTANCE(CanOutputSensorProperties)
OPALITE_SENSOR_PROPERTIES_INSTANCE(CanRequestSensorProperties)
OPALITE_SENSOR_PROPERTIES_INSTANCE(AudioControlSensorProperties)
OPALITE_SENSOR_PROPERTIES_INSTANCE(LapTimeSensorProperties)
OPALITE_SENSOR_PROPERTIES_INSTANCE(ToggleSensorProperties)
OPALITE_SENSOR_PROPERTIES_INSTANCE(CaseSensorProperties)
OPALITE_SENSOR_PROPERTIES_INSTANCE(IfSensorProperties)
OPALITE_SENSOR_PROPERTIES_INSTANCE(OnChangeSensorProperties)
OPALITE_SENSOR_PROPERTIES_INSTANCE(PduControlSensorProperties)
OPALITE_SENSOR_PROPERTIES_INSTANCE(TextHistorySensorProperties)
OPALITE_SENSOR_PROPERTIES_INSTANCE(MenuSensorProperties)
OPALITE_SENSOR_PROPERTIES_INSTANCE(OdometerSensorProperties)
OPALITE_SENSOR_PROPERTIES_INSTANCE(IndexedColourSensorProperties)
