#include "zarn/net/PipeClient.h"

#include <cerrno>
#include <cstdlib>
#include <thread>

#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "zarn/base/Exception.h"

namespace zarn {

namespace {

std::string pipeClientFolder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime == '/')
        return std::string(runtime) + "/zarn";
    const char* temp = std::getenv("TMPDIR");
    std::string base = temp && *temp == '/' ? temp : "/tmp";
    return base + "/zarn-" + std::to_string(::getuid());
}

} // namespace

std::string pipeSocketPath(const std::string& name)
{
    if (name.empty() || name == "." || name == ".." || name.find_first_of(std::string("/\0", 2)) != std::string::npos)
        throw Exception(String(u"pipeSocketPath: invalid pipe name '") + fromUtf8(name) + u"'");
    const std::string folder = pipeClientFolder();
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        throw Exception(String(u"pipeSocketPath: cannot make '") + fromUtf8(folder) + u"'");
    // Another user's folder (or a link to one) could hand us a peer of theirs.
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        throw Exception(String(u"pipeSocketPath: '") + fromUtf8(folder) + u"' is not a folder");
    if (info.st_uid != ::geteuid())
        throw Exception(String(u"pipeSocketPath: '") + fromUtf8(folder) + u"' belongs to another user");
    if ((info.st_mode & 0077) != 0 && ::chmod(folder.c_str(), 0700) != 0)
        throw Exception(String(u"pipeSocketPath: cannot restrict '") + fromUtf8(folder) + u"'");
    std::string path = folder + "/" + name + ".sock";
    if (path.size() >= sizeof(sockaddr_un::sun_path))
        throw Exception(String(u"pipeSocketPath: path too long for '") + fromUtf8(name) + u"'");
    return path;
}

PipeClient::PipeClient(boost::asio::io_context& context, Sleeper sleeper)
    : socket_(context), sleeper_(std::move(sleeper))
{
    if (!sleeper_)
        sleeper_ = [](std::chrono::milliseconds pause) { std::this_thread::sleep_for(pause); };
}

PipeClient::~PipeClient()
{
    boost::system::error_code ignored;
    socket_.close(ignored);
}

std::error_code PipeClient::connect(const std::string& name)
{
    std::string path;
    try {
        path = pipeSocketPath(name);
    } catch (const Exception&) {
        return std::make_error_code(std::errc::permission_denied);
    }
    boost::system::error_code error;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        error.clear();
        if (socket_.is_open()) {
            error = boost::asio::error::already_open;
        } else {
            socket_.connect(boost::asio::local::stream_protocol::endpoint(path), error);
            if (error) {
                boost::system::error_code ignored;
                socket_.close(ignored);
            }
        }
        if (!error)
            break;
        sleeper_(kRetryPause);
    }
    return error;
}

} // namespace zarn
