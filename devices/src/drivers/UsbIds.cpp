#include "devices/drivers/UsbIds.h"

// The build passes the settings to this file alone.
#ifndef VANTIC_MAKER_USB_VENDOR_ID
#define VANTIC_MAKER_USB_VENDOR_ID 0x1209
#endif
#ifndef VANTIC_LEGACY_USB_VENDOR_ID
#define VANTIC_LEGACY_USB_VENDOR_ID 0x1209
#endif
#ifndef VANTIC_LEGACY_USB_PRODUCT_ID
#define VANTIC_LEGACY_USB_PRODUCT_ID 0x00FF
#endif

namespace Display {

const uint16_t kMakerUsbVendorId = VANTIC_MAKER_USB_VENDOR_ID;
const uint16_t kLegacyUsbVendorId = VANTIC_LEGACY_USB_VENDOR_ID;
const uint16_t kLegacyUsbProductId = VANTIC_LEGACY_USB_PRODUCT_ID;

} // namespace Display
