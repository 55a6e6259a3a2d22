#pragma once
// USB identifiers of the maker's displays. They are build settings, CMake
// cache variables of the devices library, so that a build for real hardware
// sets the maker's registered numbers:
//   VANTIC_MAKER_USB_VENDOR_ID    default 0x1209: shared by every model, the
//                                 placeholder and the medium and network descriptors
//   VANTIC_LEGACY_USB_VENDOR_ID   default 0x1209: the legacy display's vendor
//   VANTIC_LEGACY_USB_PRODUCT_ID  default 0x00FF: the legacy display's product,
//                                 clear of the other models' product numbers

#include <cstdint>

namespace Display {

extern const uint16_t kMakerUsbVendorId;
extern const uint16_t kLegacyUsbVendorId;
extern const uint16_t kLegacyUsbProductId;

} // namespace Display
