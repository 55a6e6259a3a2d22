// Texts of the Windows-numbered error codes the program keeps, in this
// system's words: a code that stands for an errno value reads as strerror
// gives that value, the others in plain words. Codes made from an errno
// without a Windows counterpart carry bit 29 (the customer bit) and take their
// text from strerror too.

#include <cerrno>
#include <cstring>
#include <unordered_map>

#include "zarn/base/Exception.h"

namespace zarn {
namespace {

// Bit 29 lies above the keys of both tables, so a code built with it cannot be mistaken for a row
// there.
constexpr uint32_t kErrnoBit = 0x20000000;

// The errno value each code stands for, where it stands for one.
const std::unordered_map<uint32_t, int>& errnoTable()
{
    // Built on the first call and shared afterwards. Several codes stand for one errno, such as 80
    // and 183 for EEXIST, so the table cannot be read backwards; winErrorFromErrno makes its own
    // choice.
    static const std::unordered_map<uint32_t, int> table = {
        {2, ENOENT},           {3, ENOTDIR},       {4, EMFILE},        {5, EACCES},        {6, EBADF},
        {8, ENOMEM},           {14, ENOMEM},       {15, ENODEV},       {17, EXDEV},        {19, EROFS},
        {21, ENXIO},           {29, EIO},          {30, EIO},          {31, EIO},          {32, EBUSY},
        {39, ENOSPC},          {50, ENOTSUP},      {53, EHOSTUNREACH}, {80, EEXIST},       {87, EINVAL},
        {109, EPIPE},          {112, ENOSPC},      {122, ERANGE},      {145, ENOTEMPTY},   {170, EBUSY},
        {183, EEXIST},         {206, ENAMETOOLONG}, {232, EPIPE},      {233, ENOTCONN},    {267, ENOTDIR},
        {995, ECANCELED},      {997, EINPROGRESS}, {1460, ETIME},      {10004, EINTR},     {10013, EACCES},
        {10022, EINVAL},       {10035, EAGAIN},    {10048, EADDRINUSE}, {10049, EADDRNOTAVAIL},
        {10050, ENETDOWN},     {10051, ENETUNREACH}, {10053, ECONNABORTED}, {10054, ECONNRESET},
        {10057, ENOTCONN},     {10060, ETIMEDOUT}, {10061, ECONNREFUSED}, {10065, EHOSTUNREACH},
    };
    return table;
}

// Codes without an errno counterpart: the program's own and, from 12000 up,
// the HTTP client's (zarn::winhttp::code).
const std::unordered_map<uint32_t, const char*>& wordTable()
{
    // The entries are source texts for translate, and formatWinApiError adds the line break. A
    // code must not also stand in errnoTable, which is searched first and would hide the text
    // here.
    static const std::unordered_map<uint32_t, const char*> table = {
        {0, "The operation completed successfully."},
        {1, "The operation is not supported here."},
        {13, "The data is invalid."},
        {18, "There are no more files."},
        {33, "Part of the file is locked by another program."},
        {38, "Reached the end of the file."},
        {123, "The file or folder name is not valid."},
        {161, "The path is not valid."},
        {574, "An unexpected error occurred."},
        {1223, "The operation was cancelled by the user."},
        {14109, "An unexpected error occurred while handling the reply."},
        {12002, "The server did not answer in time."},
        {12004, "Internal error of the network client."},
        {12005, "The address is not a valid URL."},
        {12006, "The address does not start with http:// or https://."},
        {12007, "No network connection: could not resolve the server's name."},
        {12017, "The request was cancelled."},
        {12019, "The request cannot be made in its present state."},
        {12029, "Could not connect to the server."},
        {12030, "The connection to the server was lost."},
        {12032, "The server closed the connection before it answered."},
        {12150, "The server's reply lacks a header it needs."},
        {12152, "The server's reply is not valid HTTP."},
        {12153, "The server refused the request."},
        {12156, "The server sent the request on to an address that failed."},
        {12175, "The secure connection failed (certificate or TLS error)."},
    };
    return table;
}

} // namespace

String formatWinApiError(uint32_t errorCode)
{
    if (auto it = errnoTable().find(errorCode); it != errnoTable().end())
        return errnoLine(it->second);
    if (auto it = wordTable().find(errorCode); it != wordTable().end())
        return translate(String(it->second)).str() + u"\n";
    // Only a plain errno under the bit is accepted: 0x20000028 gives errno 40, while 0xFFFFFFFF,
    // which has the bit set too, leaves 0xDFFFFFFF and falls through to the last line. The limit
    // also keeps the cast to int in range.
    if ((errorCode & kErrnoBit) && (errorCode & ~kErrnoBit) < 4096)
        return errnoLine(static_cast<int>(errorCode & ~kErrnoBit));
    // Codes in this range without a row in wordTable still read as network trouble: 12031 gives
    // "Network error 12031".
    if (errorCode >= 12000 && errorCode <= 12500)
        return translate(u"Network error %0").arg(errorCode);
    return translate(u"System error %0").arg(errorCode);
}

// Several errno values fold into one code and the text loses the difference: EPERM becomes 5,
// which formatWinApiError reads back as EACCES. A new case needs its code in one of the tables, or
// the message shows little more than a number.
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
    // On Linux EWOULDBLOCK is the same number as EAGAIN, so a case of its own would not compile.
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
    // The number itself is kept: on Linux ELOOP is 40, becomes 0x20000028 and is turned back into
    // 40 by formatWinApiError.
    default: return kErrnoBit | static_cast<uint32_t>(err);
    }
}

// Call it straight after the failing call, since later library calls may overwrite errno.
uint32_t lastWinError() { return winErrorFromErrno(errno); }

String systemErrorText(int err)
{
    char buffer[256];
    // This is the GNU form of strerror_r, which may return a pointer to a fixed text and leave
    // buffer untouched, so only the returned pointer is read.
    const char* text = strerror_r(err, buffer, sizeof buffer);
    return text != nullptr && *text != 0 ? String(text) : translate(u"error %0").arg(err).str();
}

String errnoLine(int err)
{
    return err == 0 ? formatWinApiError(winerror::kSuccess) : systemErrorText(err) + u".\n";
}

String lastErrorText()
{
    // Read before anything else can change it.
    return errnoLine(errno);
}

} // namespace zarn
