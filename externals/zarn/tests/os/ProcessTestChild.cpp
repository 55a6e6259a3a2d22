// The child program the process tests start. The first argument picks what it
// does; it writes through unbuffered calls so that each block leaves at once.

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void put(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0)
            std::_Exit(90);
        done += static_cast<std::size_t>(n);
    }
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "exit")
        return argc > 2 ? std::atoi(argv[2]) : 0;
    if (mode == "args") {
        for (int i = 2; i < argc; ++i)
            put(1, std::string(argv[i]) + "\n");
        return 0;
    }
    if (mode == "stderr") {
        put(1, "out\n");
        put(2, "err\n");
        return 0;
    }
    if (mode == "blocks") {
        put(1, "block1\n");
        put(1, "block2\n");
        put(1, "block3\n");
        return 0;
    }
    if (mode == "segv") {
        // A sanitizer's own handler would turn the crash into an exit.
        ::signal(SIGSEGV, SIG_DFL);
        ::kill(::getpid(), SIGSEGV);
        return 1;
    }
    if (mode == "wait") {
        put(1, "waiting\n");
        for (;;)
            ::pause();
    }
    if (mode == "fds") {
        DIR* dir = ::opendir("/proc/self/fd");
        if (dir == nullptr)
            return 2;
        std::string list;
        while (const dirent* entry = ::readdir(dir)) {
            if (entry->d_name[0] == '.' || std::atoi(entry->d_name) == ::dirfd(dir))
                continue;
            list += std::string(entry->d_name) + "\n";
        }
        ::closedir(dir);
        put(1, list);
        return 0;
    }
    if (mode == "touch" && argc > 2) {
        const int fd = ::open(argv[2], O_WRONLY | O_CREAT, 0600);
        return fd < 0 ? 3 : 0;
    }
    return 100;
}
