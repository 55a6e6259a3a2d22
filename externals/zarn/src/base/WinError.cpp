// Texts of the Windows-numbered error codes the program shows, and the mapping
// of errno onto them. Codes made from an errno without a Windows counterpart
// carry bit 29 (the customer bit) and take their text from strerror.

#include <cerrno>
#include <cstring>
#include <unordered_map>

#include "zarn/base/Exception.h"

namespace zarn {
namespace {

constexpr uint32_t kErrnoBit = 0x20000000;

const std::unordered_map<uint32_t, const char*>& messageTable()
{
    static const std::unordered_map<uint32_t, const char*> table = {
        {0, "The operation completed successfully."},
        {1, "Incorrect function."},
        {2, "The system cannot find the file specified."},
        {3, "The system cannot find the path specified."},
        {4, "The system cannot open the file."},
        {5, "Access is denied."},
        {6, "The handle is invalid."},
        {8, "Not enough memory resources are available to process this command."},
        {13, "The data is invalid."},
        {14, "Not enough memory resources are available to complete this operation."},
        {15, "The system cannot find the drive specified."},
        {17, "The system cannot move the file to a different disk drive."},
        {18, "There are no more files."},
        {19, "The media is write protected."},
        {21, "The device is not ready."},
        {29, "The system cannot write to the specified device."},
        {30, "The system cannot read from the specified device."},
        {31, "A device attached to the system is not functioning."},
        {32, "The process cannot access the file because it is being used by another process."},
        {33, "The process cannot access the file because another process has locked a portion of the file."},
        {38, "Reached the end of the file."},
        {39, "The disk is full."},
        {50, "The request is not supported."},
        {53, "The network path was not found."},
        {80, "The file exists."},
        {87, "The parameter is incorrect."},
        {109, "The pipe has been ended."},
        {112, "There is not enough space on the disk."},
        {122, "The data area passed to a system call is too small."},
        {123, "The filename, directory name, or volume label syntax is incorrect."},
        {145, "The directory is not empty."},
        {161, "The specified path is invalid."},
        {170, "The requested resource is in use."},
        {183, "Cannot create a file when that file already exists."},
        {206, "The filename or extension is too long."},
        {232, "The pipe is being closed."},
        {233, "No process is on the other end of the pipe."},
        {267, "The directory name is invalid."},
        {995, "The I/O operation has been aborted because of either a thread exit or an application request."},
        {997, "Overlapped I/O operation is in progress."},
        {1223, "The operation was canceled by the user."},
        {1460, "This operation returned because the timeout period expired."},
        {10004, "A blocking operation was interrupted by a call to WSACancelBlockingCall."},
        {10013, "An attempt was made to access a socket in a way forbidden by its access permissions."},
        {10022, "An invalid argument was supplied."},
        {10035, "A non-blocking socket operation could not be completed immediately."},
        {10048, "Only one usage of each socket address (protocol/network address/port) is normally permitted."},
        {10049, "The requested address is not valid in its context."},
        {10050, "A socket operation encountered a dead network."},
        {10051, "A socket operation was attempted to an unreachable network."},
        {10053, "An established connection was aborted by the software in your host machine."},
        {10054, "An existing connection was forcibly closed by the remote host."},
        {10057, "A request to send or receive data was disallowed because the socket is not connected and (when "
                "sending on a datagram socket using a sendto call) no address was supplied."},
        {10060, "A connection attempt failed because the connected party did not properly respond after a period "
                "of time, or established connection failed because connected host has failed to respond."},
        {10061, "No connection could be made because the target machine actively refused it."},
        {10065, "A socket operation was attempted to an unreachable host."},
    };
    return table;
}

} // namespace

String formatWinApiError(uint32_t errorCode)
{
    const auto& table = messageTable();
    if (auto it = table.find(errorCode); it != table.end())
        return String(it->second) + u"\r\n";
    if ((errorCode & kErrnoBit) && (errorCode & ~kErrnoBit) < 4096) {
        char buffer[256];
        const int err = static_cast<int>(errorCode & ~kErrnoBit);
        const char* text = strerror_r(err, buffer, sizeof buffer);
        if (text && *text)
            return String(text) + u".\r\n";
    }
    if (errorCode >= 12000 && errorCode <= 12500)
        return translate(u"WinHTTP Error: %0").arg(errorCode);
    return translate(u"WinApi Error: %0").arg(errorCode);
}

uint32_t winErrorFromErrno(int err)
{
    switch (err) {
    case 0: return 0;
    case ENOENT: return 2;
    case ENOTDIR: return 3;
    case EMFILE:
    case ENFILE: return 4;
    case EACCES:
    case EPERM:
    case EISDIR: return 5;
    case EBADF: return 6;
    case ENOMEM: return 8;
    case EXDEV: return 17;
    case EROFS: return 19;
    case ENODEV:
    case ENXIO:
    case ENOMEDIUM: return 21;
    case EIO: return 31;
    case ENOTSUP: return 50;
    case EEXIST: return 80;
    case EINVAL: return 87;
    case EPIPE: return 109;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return 112;
    case ENOTEMPTY: return 145;
    case EBUSY:
    case ETXTBSY: return 170;
    case ENAMETOOLONG: return 206;
    case ECANCELED:
    case EINTR: return 995;
    case ETIME: return 1460;
    case EAGAIN: return 10035;
    case EADDRINUSE: return 10048;
    case EADDRNOTAVAIL: return 10049;
    case ENETDOWN: return 10050;
    case ENETUNREACH: return 10051;
    case ECONNABORTED: return 10053;
    case ECONNRESET: return 10054;
    case ENOTCONN: return 10057;
    case ETIMEDOUT: return 10060;
    case ECONNREFUSED: return 10061;
    case EHOSTUNREACH: return 10065;
    default: return kErrnoBit | static_cast<uint32_t>(err);
    }
}

uint32_t lastWinError() { return winErrorFromErrno(errno); }

String systemErrorText(int err)
{
    char buffer[256];
    const char* text = strerror_r(err, buffer, sizeof buffer);
    return text != nullptr && *text != 0 ? String(text) : translate(u"error %0").arg(err).str();
}

String lastErrorText()
{
    // Read before anything else can change it.
    const int err = errno;
    return formatWinApiError(winErrorFromErrno(err));
}

} // namespace zarn
