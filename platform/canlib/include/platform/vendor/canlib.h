#pragma once
// The part of Kvaser CANlib that the program uses, with CANlib's names, codes
// and calling conventions, implemented over SocketCAN (platform/canbus).
// Channels are the system's CAN interfaces followed by an installed source's
// (platform/can/InterfaceSource.h).
// Event handles are eventfd descriptors: canIoCtl(canIOCTL_GET_EVENTHANDLE)
// gives one that is readable while received messages wait.

#include <cstddef>
#include <cstdint>

using canHandle = int;

enum canStatus : int {
    canOK = 0,
    canERR_PARAM = -1,
    canERR_NOMSG = -2,
    canERR_NOTFOUND = -3,
    canERR_NOMEM = -4,
    canERR_NOCHANNELS = -5,
    canERR_INTERRUPTED = -6,
    canERR_TIMEOUT = -7,
    canERR_NOTINITIALIZED = -8,
    canERR_NOHANDLES = -9,
    canERR_INVHANDLE = -10,
    canERR_INIFILE = -11,
    canERR_DRIVER = -12,
    canERR_TXBUFOFL = -13,
    canERR_HARDWARE = -15,
    canERR_DYNALOAD = -16,
    canERR_DYNALIB = -17,
    canERR_DYNAINIT = -18,
    canERR_NOT_SUPPORTED = -19,
    canERR_DRIVERLOAD = -23,
    canERR_DRIVERFAILED = -24,
    canERR_INTERNAL = -30,
    canERR_NOT_IMPLEMENTED = -32,
    canERR_BUFFER_TOO_SMALL = -43,
};

// Bus parameter presets for canSetBusParams.
inline constexpr long canBITRATE_1M = -1;
inline constexpr long canBITRATE_500K = -2;
inline constexpr long canBITRATE_250K = -3;
inline constexpr long canBITRATE_125K = -4;
inline constexpr long canBITRATE_100K = -5;
inline constexpr long canBITRATE_62K = -6;
inline constexpr long canBITRATE_50K = -7;
inline constexpr long canBITRATE_83K = -8;
inline constexpr long canBITRATE_10K = -9;

// canOpenChannel flags.
inline constexpr int canOPEN_EXCLUSIVE = 0x0008;
inline constexpr int canOPEN_ACCEPT_VIRTUAL = 0x0020;

// Message flags.
inline constexpr unsigned canMSG_RTR = 0x0001;
inline constexpr unsigned canMSG_STD = 0x0002;
inline constexpr unsigned canMSG_EXT = 0x0004;
inline constexpr unsigned canMSG_ERROR_FRAME = 0x0020;
inline constexpr unsigned canMSGERR_HW_OVERRUN = 0x0200;
inline constexpr unsigned canMSGERR_SW_OVERRUN = 0x0400;
inline constexpr unsigned canMSGERR_STUFF = 0x0800;
inline constexpr unsigned canMSGERR_FORM = 0x1000;
inline constexpr unsigned canMSGERR_CRC = 0x2000;
inline constexpr unsigned canMSGERR_BIT0 = 0x4000;
inline constexpr unsigned canMSGERR_BIT1 = 0x8000;

// canReadStatus flags.
inline constexpr unsigned long canSTAT_ERROR_PASSIVE = 0x0001;
inline constexpr unsigned long canSTAT_BUS_OFF = 0x0002;
inline constexpr unsigned long canSTAT_ERROR_WARNING = 0x0004;
inline constexpr unsigned long canSTAT_ERROR_ACTIVE = 0x0008;
inline constexpr unsigned long canSTAT_RX_PENDING = 0x0020;
inline constexpr unsigned long canSTAT_HW_OVERRUN = 0x0200;
inline constexpr unsigned long canSTAT_SW_OVERRUN = 0x0400;

// canGetChannelData items.
inline constexpr int canCHANNELDATA_CARD_TYPE = 4;
inline constexpr int canCHANNELDATA_CHANNEL_NAME = 13;
inline constexpr int canCHANNELDATA_DEVDESCR_UNICODE = 25;
inline constexpr int canCHANNELDATA_DEVDESCR_ASCII = 26;

inline constexpr unsigned canHWTYPE_NONE = 0;
inline constexpr unsigned canHWTYPE_VIRTUAL = 1;

// canIoCtl functions.
inline constexpr unsigned canIOCTL_FLUSH_RX_BUFFER = 10;
inline constexpr unsigned canIOCTL_FLUSH_TX_BUFFER = 11;
inline constexpr unsigned canIOCTL_GET_EVENTHANDLE = 14;

void canInitializeLibrary();
canStatus canUnloadLibrary();
canStatus canGetNumberOfChannels(int* channelCount);
canStatus canGetChannelData(int channel, int item, void* buffer, size_t bufsize);
canHandle canOpenChannel(int channel, int flags);
canStatus canClose(canHandle handle);
canStatus canSetBusParams(canHandle handle, long freq, unsigned tseg1, unsigned tseg2, unsigned sjw,
                          unsigned noSamp, unsigned syncmode);
canStatus canBusOn(canHandle handle);
canStatus canBusOff(canHandle handle);
canStatus canSetAcceptanceFilter(canHandle handle, unsigned code, unsigned mask, int isExtended);
canStatus canIoCtl(canHandle handle, unsigned func, void* buf, unsigned buflen);
canStatus canRead(canHandle handle, long* id, void* msg, unsigned* dlc, unsigned* flag, unsigned long* time);
canStatus canReadWait(canHandle handle, long* id, void* msg, unsigned* dlc, unsigned* flag, unsigned long* time,
                      unsigned long timeout);
canStatus canWrite(canHandle handle, long id, void* msg, unsigned dlc, unsigned flag);
canStatus canReadStatus(canHandle handle, unsigned long* flags);
canStatus canResetBus(canHandle handle);
canStatus canFlushReceiveQueue(canHandle handle);
canStatus canFlushTransmitQueue(canHandle handle);

// Linux side: what stands for "canlib32.dll can be loaded": at least one CAN
// interface is visible or an interface source is installed.
bool canlibLibraryPresent();
// Counts every CANlib call made so far, so tests can show that none was made.
uint64_t canlibCallCount();
