#pragma once
// The part of PEAK's PCAN-Basic that the program uses, with its names, codes
// and types, implemented over SocketCAN (platform/canbus). The PCAN-USB
// handles 1 to 8 stand for the CAN interfaces in the order the layer lists
// them (the system's, then an installed source's); the other handles are valid but
// never available. The receive event is an eventfd descriptor that the caller
// owns; the layer signals it whenever a message arrives.

#include <cstdint>

using TPCANHandle = uint16_t;
using TPCANStatus = uint32_t;
using TPCANParameter = uint8_t;
using TPCANBaudrate = uint16_t;
using TPCANType = uint8_t;
using TPCANMessageType = uint8_t;

struct TPCANMsg {
    uint32_t ID;
    TPCANMessageType MSGTYPE;
    uint8_t LEN;
    uint8_t DATA[8];
};

struct TPCANTimestamp {
    uint32_t millis;
    uint16_t millis_overflow;
    uint16_t micros;
};

inline constexpr TPCANHandle PCAN_NONEBUS = 0x00;
inline constexpr TPCANHandle PCAN_ISABUS1 = 0x21;
inline constexpr TPCANHandle PCAN_DNGBUS1 = 0x31;
inline constexpr TPCANHandle PCAN_PCIBUS1 = 0x41;
inline constexpr TPCANHandle PCAN_USBBUS1 = 0x51;
inline constexpr TPCANHandle PCAN_USBBUS8 = 0x58;
inline constexpr TPCANHandle PCAN_PCCBUS1 = 0x61;

inline constexpr TPCANStatus PCAN_ERROR_OK = 0x00000;
inline constexpr TPCANStatus PCAN_ERROR_XMTFULL = 0x00001;
inline constexpr TPCANStatus PCAN_ERROR_OVERRUN = 0x00002;
inline constexpr TPCANStatus PCAN_ERROR_BUSLIGHT = 0x00004;
inline constexpr TPCANStatus PCAN_ERROR_BUSHEAVY = 0x00008;
inline constexpr TPCANStatus PCAN_ERROR_BUSOFF = 0x00010;
inline constexpr TPCANStatus PCAN_ERROR_QRCVEMPTY = 0x00020;
inline constexpr TPCANStatus PCAN_ERROR_QOVERRUN = 0x00040;
inline constexpr TPCANStatus PCAN_ERROR_QXMTFULL = 0x00080;
inline constexpr TPCANStatus PCAN_ERROR_NODRIVER = 0x00200;
inline constexpr TPCANStatus PCAN_ERROR_HWINUSE = 0x00400;
inline constexpr TPCANStatus PCAN_ERROR_ILLHW = 0x01400;
inline constexpr TPCANStatus PCAN_ERROR_RESOURCE = 0x02000;
inline constexpr TPCANStatus PCAN_ERROR_ILLPARAMTYPE = 0x04000;
inline constexpr TPCANStatus PCAN_ERROR_ILLPARAMVAL = 0x08000;
inline constexpr TPCANStatus PCAN_ERROR_UNKNOWN = 0x10000;
inline constexpr TPCANStatus PCAN_ERROR_ILLDATA = 0x20000;
inline constexpr TPCANStatus PCAN_ERROR_CAUTION = 0x2000000;
inline constexpr TPCANStatus PCAN_ERROR_INITIALIZE = 0x4000000;

inline constexpr TPCANParameter PCAN_RECEIVE_EVENT = 3;
inline constexpr TPCANParameter PCAN_MESSAGE_FILTER = 4;
inline constexpr TPCANParameter PCAN_API_VERSION = 5;
inline constexpr TPCANParameter PCAN_CHANNEL_VERSION = 6;
inline constexpr TPCANParameter PCAN_BUSOFF_AUTORESET = 7;
inline constexpr TPCANParameter PCAN_CHANNEL_CONDITION = 13;
inline constexpr TPCANParameter PCAN_HARDWARE_NAME = 14;

inline constexpr uint32_t PCAN_CHANNEL_UNAVAILABLE = 0;
inline constexpr uint32_t PCAN_CHANNEL_AVAILABLE = 1;
inline constexpr uint32_t PCAN_CHANNEL_OCCUPIED = 2;
inline constexpr uint32_t PCAN_FILTER_CLOSE = 0;
inline constexpr uint32_t PCAN_FILTER_OPEN = 1;

inline constexpr TPCANMessageType PCAN_MESSAGE_STANDARD = 0x00;
inline constexpr TPCANMessageType PCAN_MESSAGE_RTR = 0x01;
inline constexpr TPCANMessageType PCAN_MESSAGE_EXTENDED = 0x02;
inline constexpr TPCANMessageType PCAN_MESSAGE_STATUS = 0x80;

// BTR0/BTR1 values of the usual rates.
inline constexpr TPCANBaudrate PCAN_BAUD_1M = 0x0014;
inline constexpr TPCANBaudrate PCAN_BAUD_800K = 0x0016;
inline constexpr TPCANBaudrate PCAN_BAUD_500K = 0x001C;
inline constexpr TPCANBaudrate PCAN_BAUD_250K = 0x011C;
inline constexpr TPCANBaudrate PCAN_BAUD_125K = 0x031C;
inline constexpr TPCANBaudrate PCAN_BAUD_100K = 0x432F;
inline constexpr TPCANBaudrate PCAN_BAUD_95K = 0xC34E;
inline constexpr TPCANBaudrate PCAN_BAUD_83K = 0x4B14;
inline constexpr TPCANBaudrate PCAN_BAUD_50K = 0x472F;
inline constexpr TPCANBaudrate PCAN_BAUD_47K = 0x1414;
inline constexpr TPCANBaudrate PCAN_BAUD_33K = 0x1D14;
inline constexpr TPCANBaudrate PCAN_BAUD_20K = 0x532F;
inline constexpr TPCANBaudrate PCAN_BAUD_10K = 0x672F;
inline constexpr TPCANBaudrate PCAN_BAUD_5K = 0x7F7F;

TPCANStatus CAN_Initialize(TPCANHandle channel, TPCANBaudrate btr0btr1, TPCANType hwType = 0, uint32_t ioPort = 0,
                           uint16_t interrupt = 0);
TPCANStatus CAN_Uninitialize(TPCANHandle channel);
TPCANStatus CAN_Reset(TPCANHandle channel);
TPCANStatus CAN_GetStatus(TPCANHandle channel);
TPCANStatus CAN_Read(TPCANHandle channel, TPCANMsg* message, TPCANTimestamp* timestamp);
TPCANStatus CAN_Write(TPCANHandle channel, TPCANMsg* message);
TPCANStatus CAN_GetValue(TPCANHandle channel, TPCANParameter parameter, void* buffer, uint32_t bufferLength);
TPCANStatus CAN_SetValue(TPCANHandle channel, TPCANParameter parameter, void* buffer, uint32_t bufferLength);

// Linux side: what stands for "PCANBasic.dll can be loaded": at least one CAN
// interface is visible or an interface source is installed.
bool pcanbasicLibraryPresent();
// The bit rate a BTR0/BTR1 value stands for (0 when the value is not known).
uint32_t pcanbasicBitRate(TPCANBaudrate btr0btr1);
