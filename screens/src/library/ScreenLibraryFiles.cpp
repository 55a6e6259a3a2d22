#include <screens/library/ScreenLibraryFiles.h>

#include "zarn/crypto/Digest.h"
#include "zarn/os/FileHash.h"
#include "zarn/text/NumberText.h"

const zarn::String& screenLibrarySetupPatterns()
{
    static const zarn::String patterns =
        zarn::String(u"*.zvs;*.vx32;*.vx34;*.vx35;*.vx24;*.vx25;*.pqt4;*.vxe;*.twb8;*.ovkvx7") + u";" +
        u"*.hmr;*.hmr1;*.hmr2;*.hkmr1" + u";*." + u"zvsp";
    return patterns;
}

const zarn::String& screenLibraryFolderPatterns()
{
    static const zarn::String patterns = screenLibrarySetupPatterns() + u";*." + u"zvsscreen";
    return patterns;
}

std::string screenLibraryPathKey(const zarn::String& path)
{
    const std::string utf8 = zarn::toUtf8(path);
    const zarn::Sha1Digest digest = zarn::sha1Digest(utf8.data(), utf8.size());
    return zarn::toHex(digest.data(), digest.size());
}

std::string screenLibraryContentKey(const zarn::String& path)
{
    const zarn::Sha1Digest digest = zarn::FileHash::sha1(path);
    return zarn::toHex(digest.data(), digest.size());
}
