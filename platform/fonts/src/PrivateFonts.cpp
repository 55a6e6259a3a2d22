/*
 * Makes a font held in memory available to this process through fontconfig, which reads fonts from
 * files. The bytes are written to a temporary file, its faces are counted, and the file is then
 * added to the application fonts of the current configuration. One process-wide object remembers
 * the files and deletes them at exit.
 */
#include "platform/fonts/FreeTypeFace.h"

#include "zarn/os/Files.h"

#include <fontconfig/fontconfig.h>

#include <mutex>
#include <unistd.h>

namespace zarn {

namespace {

// The copies fontconfig reads from; they must outlive every use of the fonts,
// so they go only when the process ends.
class PrivateFontFiles {
public:
    ~PrivateFontFiles()
    {
        for (const String& file : files_)
            deleteFile(file);
    }

    int add(const void* bytes, size_t size)
    {
        std::lock_guard lock(mutex_);
        // The process ID and the number of files kept so far make the name, so the lock must cover
        // both this line and the push_back.
        const String file = getTempPath() + fromUtf8("vantic-font-" + std::to_string(::getpid()) + "-" +
                                                     std::to_string(files_.size()) + ".font");
        if (!writeFileBytes(file, bytes, size))
            return 0;
        // Recorded before the font is examined, so a file that proves to hold no face is deleted
        // at exit too.
        files_.push_back(file);
        const std::string name = toUtf8(file);
        const auto* path = reinterpret_cast<const FcChar8*>(name.c_str());
        int faces = 0;
        if (FcFontSet* set = FcFontSetCreate()) {
            // The scratch set serves only to count the faces; the registration below reports
            // success but no number.
            faces = static_cast<int>(FcFreeTypeQueryAll(path, -1, nullptr, nullptr, set));
            FcFontSetDestroy(set);
        }
        if (faces == 0 || !FcConfigAppFontAddFile(nullptr, path))
            return 0;
        return faces;
    }

private:
    std::mutex mutex_;
    std::vector<String> files_;
};

} // namespace

int addPrivateFont(const void* bytes, size_t size)
{
    if (!bytes || size == 0 || size > kMaxFontFileSize)
        return 0;
    // Built on the first call that passes the checks, and destroyed when the process ends.
    static PrivateFontFiles files;
    return files.add(bytes, size);
}

} // namespace zarn
