#include <can/records/CanDbcData.h>
