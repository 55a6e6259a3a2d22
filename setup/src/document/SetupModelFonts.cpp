// Embedded fonts: font files kept whole on the font page, keyed by the SHA-1
// of their bytes, with the faces they hold and the names the system knows
// them by; each is a private font of the process while the document is open.

#include <setup/document/SetupModel.h>

#include <setup/document/SetupUndoScope.h>
#include <opalite/OpaliteError.h>
#include <opalite/ValueAccessors.h>

#include <opalite5/Identifiers.h>

#include "document/CurrentFailure.h"

#include "platform/fonts/FreeTypeFace.h"

#include "zarn/base/ByteBuffer.h"
#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/base/Logger.h"
#include "zarn/crypto/Digest.h"
#include "zarn/os/Files.h"
#include "zarn/os/Path.h"
#include "zarn/text/Base28Groups.h"
#include "zarn/text/NumberText.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <sstream>

namespace {

// Embeds font files in the document and hands their bytes to the process as private fonts.
// embedFont reads and checks a file, looks for its SHA-1 digest on the font page, and only for new
// bytes writes a font item with one child per face. loadFonts walks the same items later, fills in
// a missing digest or missing faces, and registers the stored bytes. Both paths end in
// registerPrivateFont, whose set of digests keeps the same bytes from being added twice. Writes to
// the tree run inside undo scopes, so a failed embedding can be taken back.
constexpr uint16_t kEmbeddedFontGauge = 10;
constexpr uint32_t kStyleBold = 0x1;
constexpr uint32_t kStyleItalic = 0x2;

std::string utf8Value(const SetupItem& item, uint16_t vid)
{
    std::string text;
    item.getUtf8(vid, text);
    return text;
}

// The face items of a font: one per distinct "family style" text.
struct FaceRecord {
    zarn::FontFaceInfo face;
    zarn::String fullName;
    zarn::String windowsName;
    uint32_t style = 0;
};

// Compares two views of one file: the faces FreeType lists, and the face names the font loader
// reports for the same path. The second list decides which name and style flags a face is stored
// with.
std::vector<FaceRecord> describeFaces(const zarn::String& path)
{
    const std::vector<zarn::FontFaceInfo> faces = zarn::listFontFaces(path);
    const std::vector<zarn::String> known = zarn::loadFontFileFaceNames(path);
    const auto isKnown = [&](const zarn::String& name) {
        return std::find(known.begin(), known.end(), name) != known.end();
    };
    std::vector<FaceRecord> records;
    for (const zarn::FontFaceInfo& face : faces) {
        const zarn::String family = zarn::fromUtf8(face.familyName);
        const zarn::String full = zarn::translate(u"%0 %1").arg(family).arg(zarn::fromUtf8(face.styleName)).str();
        // Faces with the same family and style text collapse into the first one listed, so later
        // duplicates lose their own indices.
        if (std::any_of(records.begin(), records.end(), [&](const FaceRecord& r) { return r.fullName == full; }))
            continue;
        FaceRecord record{face, full, full, 0};
        // A full name the loader knows is kept as it is with style 0. Otherwise Bold and Italic
        // become flags and the remaining words stay in the name: "Foo" with "Light Bold Italic"
        // gives style 0x3 and tries "Foo Light", while "Foo" with "Bold" gives style 0x1 and
        // "Foo".
        if (!isKnown(full)) {
            std::istringstream words(face.styleName);
            std::string word;
            std::string kept;
            while (words >> word) {
                // The match is by whole word and exact case, so a word such as "Oblique" sets no
                // flag and stays in the name.
                if (word == "Italic")
                    record.style |= kStyleItalic;
                else if (word == "Bold")
                    record.style |= kStyleBold;
                else
                    kept += (kept.empty() ? "" : " ") + word;
            }
            record.windowsName = kept.empty() ? family : family + zarn::String(u" ") + zarn::fromUtf8(kept);
            // When the shortened name is unknown too, the bare family is the last resort, and it
            // is not checked against the known names.
            if (!isKnown(record.windowsName))
                record.windowsName = family;
        }
        records.push_back(std::move(record));
    }
    return records;
}

// Replaces the whole face list: the old group is cleared first, so a repeated call leaves no stale
// faces behind.
void writeFaces(SetupItem& font, const std::vector<FaceRecord>& records)
{
    font.clearChildGroup(TID_GROUP);
    for (const FaceRecord& record : records) {
        const zarn::RCPtr<SetupItem> item = font.appendChild(TID_GROUP);
        item->setUtf16(VID_NAME, record.fullName.c_str());
        item->setUtf8(VID_FONT_FAMILY, record.face.familyName.c_str());
        item->setUtf8(VID_FONT_STYLE_NAME, record.face.styleName.c_str());
        item->insertValueT<uint16_t>(VID_FONT_FACE_INDEX, record.face.faceIndex);
        item->insertValueT<uint16_t>(VID_FONT_VARIATION_INDEX, record.face.instanceIndex);
        item->insertValueT<uint32_t>(VID_FONT_FREETYPE_FACE_INDEX, record.face.freeTypeIndex());
        item->insertValueT<uint32_t>(VID_FONT_STYLE, record.style);
        item->setUtf16(VID_FONT_WINDOWS_NAME, record.windowsName.c_str());
    }
}

zarn::String fontDescription(const zarn::String& path)
{
    zarn::FontNameTable names;
    if (!zarn::readFontNameTable(path, names))
        return {};
    return zarn::translate(u"Font: %0\nCopyright: %4\nTrademark: %5\n")
        .arg(names.uniqueId)
        .arg(zarn::String())
        .arg(zarn::String())
        .arg(zarn::String())
        .arg(names.copyright)
        .arg(names.trademark)
        .str();
}

[[noreturn]] void refuseFontFile(const zarn::String& path, const zarn::String& reason)
{
    throw zarn::Exception(zarn::translate(u"Could not load font file %0\n\n%1").arg(path).arg(reason));
}

// The whole file, or "Could not load font file %0" and why; a file too large
// to be a data buffer is refused before it is read.
std::vector<uint8_t> readFontFile(const zarn::String& path)
{
    // Opening the file once up front gives the system's own reason when it is missing or locked
    // away.
    if (std::FILE* probe = std::fopen(zarn::toUtf8(path).c_str(), "rb"))
        std::fclose(probe);
    else
        refuseFontFile(path, zarn::systemErrorText(errno));
    if (zarn::fileSizeOrZero(path) > zarn::kMaxFontFileSize)
        refuseFontFile(path, zarn::translate(u"The file is larger than a font file can be.").str());
    std::vector<uint8_t> bytes;
    try {
        zarn::readFileBytes(path, bytes);
    } catch (const zarn::Exception& e) {
        refuseFontFile(path, e.message());
    }
    if (bytes.empty())
        refuseFontFile(path, zarn::translate(u"The file is empty.").str());
    // Checked again on the bytes really read, since the earlier size gives 0 when it cannot be
    // found and the file may have grown in between.
    if (bytes.size() > zarn::kMaxFontFileSize)
        refuseFontFile(path, zarn::translate(u"The file is larger than a font file can be.").str());
    return bytes;
}

} // namespace

// Gives 40 hex characters, two for each digest byte. This text is the identity of a font, both in
// VID_FONT_HASH and in privateFonts_.
std::string SetupModel::fontDigest(const void* bytes, size_t size)
{
    zarn::Sha1 sha;
    sha.init();
    sha.update(bytes, size);
    uint8_t digest[zarn::Sha1::kDigestSize];
    sha.finish(digest);
    return zarn::toHex(digest, sizeof digest);
}

// Builds the file stem, a hyphen and at most six characters derived from the digest, so files of
// the same name but different content normally get different names.
zarn::String SetupModel::embeddedFontName(const zarn::String& path, const std::string& digest)
{
    const std::string head = digest.substr(0, 39);
    std::u16string tag(zarn::encodeBase28GroupsText(head.data(), head.size()));
    std::erase(tag, u'-');
    tag.resize(std::min<size_t>(tag.size(), 6));
    return zarn::fileStemAll(path) + zarn::String(u"-") + zarn::String(tag);
}

zarn::RCPtr<SetupItem> SetupModel::embedFont(const zarn::String& path)
{
    const std::vector<uint8_t> bytes = readFontFile(path);
    const std::string digest = fontDigest(bytes.data(), bytes.size());
    const zarn::String name = embeddedFontName(path, digest);

    SetupUndoScope scope(*this, zarn::translate(u"Embed Font \"%0\"").arg(name).str());
    try {
        const zarn::RCPtr<SetupItem> page = ensureFontPage();
        if (!page)
            throw zarn::InternalException(zarn::String(u"No font page"));
        for (int i = 0, count = page->itemCount(TID_GAUGE); i < count; ++i) {
            zarn::RCPtr<SetupItem> font = page->item(TID_GAUGE, i);
            // Equality is by content, not by name: the same bytes under another file name return
            // the item already there, and nothing is written.
            if (font && utf8Value(*font, VID_FONT_HASH) == digest)
                return font;
        }
        // A file FreeType cannot read is refused before anything is written,
        // the file named and FreeType's reason given.
        std::vector<FaceRecord> faces;
        try {
            faces = describeFaces(path);
        } catch (const zarn::FreeTypeError& e) {
            throw zarn::Exception(zarn::translate(u"Could not load font file %0\n\nThe file is damaged or not a font: %1")
                                      .arg(path)
                                      .arg(zarn::FreeTypeFace::errorText(e.code())));
        }
        // A file without a face could never be chosen, only carried along.
        if (faces.empty())
            throw zarn::Exception(zarn::translate(u"Failed to read font information"));
        const zarn::String description = fontDescription(path);
        const zarn::RCPtr<SetupItem> font = page->appendChild(TID_GAUGE);
        font->insertValueT<uint16_t>(VID_GAUGE, kEmbeddedFontGauge);
        font->setUtf16(VID_FONT, name.c_str());
        font->insertData(static_cast<uint32_t>(bytes.size()), bytes.data());
        font->setUtf8(VID_FONT_HASH, digest.c_str());
        font->setUtf16(VID_FILE_NAME, zarn::fileName(path).c_str());
        font->setUtf16(VID_COMMENT, description.c_str());
        writeFaces(*font, faces);
        // Comes after the item is complete, so an exception here still reaches the handler below
        // and the item is taken back with the rest.
        registerPrivateFont(digest, bytes.data(), bytes.size());
        return font;
    } catch (...) {
        // The rollback runs under logFailures so that trouble while undoing is logged and the
        // first exception is the one rethrown.
        if (scope.isActive())
            logFailures("SetupModel: taking back a failed embedding", [&] { scope.closeWithCounter(); });
        throw;
    }
}

// Finds the font by its stored name, not its digest, and removes the first match; false means no
// font page or no such name. The digest stays in privateFonts_.
bool SetupModel::eraseFont(const zarn::String& name)
{
    SetupUndoScope scope(*this, zarn::translate(u"Erase Font \"%0\"").arg(name).str());
    const zarn::RCPtr<SetupItem> page = findFontPage();
    if (!page)
        return false;
    const std::string wanted = zarn::toUtf8(name);
    for (int i = 0, count = page->itemCount(TID_GAUGE); i < count; ++i) {
        const zarn::RCPtr<SetupItem> font = page->item(TID_GAUGE, i);
        if (font && utf8Value(*font, VID_FONT) == wanted) {
            font->remove();
            return true;
        }
    }
    return false;
}

// The faces are read before writeFaces is entered, so an unreadable file throws while the old list
// is still intact.
void SetupModel::fillFontFaces(const zarn::RCPtr<SetupItem>& fontItem, const zarn::String& path)
{
    writeFaces(*fontItem, describeFaces(path));
}

// Returns 0 without adding anything when the digest is already in the set; otherwise it returns
// what addPrivateFont gives.
int SetupModel::registerPrivateFont(const std::string& digest, const void* bytes, size_t size)
{
    if (!privateFonts_.insert(digest).second)
        return 0;
    return zarn::addPrivateFont(bytes, size);
}

void SetupModel::loadFonts()
{
    const zarn::RCPtr<SetupItem> page = findFontPage();
    if (!page)
        return;
    // Starts inert and is activated just before a write, so opening a document whose fonts are
    // complete records no step.
    SetupUndoScope scope(*this, SetupUndoScope::Inert);
    zarn::ByteBuffer data;
    for (int i = 0, count = page->itemCount(TID_GAUGE); i < count; ++i) {
        const zarn::RCPtr<SetupItem> font = page->item(TID_GAUGE, i);
        if (!font)
            continue;
        // The buffer is shared by all turns of the loop; emptying it on failure keeps the previous
        // font's bytes from being taken for this one's.
        if (!readDataBuffer(font->storeItem(), data))
            data.resize(0);
        std::string digest = utf8Value(*font, VID_FONT_HASH);
        if (digest.empty() && !data.empty()) {
            digest = fontDigest(data.data(), data.size());
            scope.activate();
            font->setUtf8(VID_FONT_HASH, digest.c_str());
        }
        // The face readers work on a path, so the stored bytes go through a temporary file.
        if (font->itemCount(TID_GROUP) == 0 && !data.empty()) {
            zarn::ScopedFileRemoval temp{zarn::GenerateTemporaryFileName(zarn::String(u"fnt"), zarn::String())};
            if (zarn::writeFileBytes(temp.path, data.data(), data.size())) {
                std::vector<FaceRecord> faces;
                try {
                    faces = describeFaces(temp.path);
                } catch (const zarn::Exception& e) {
                    // One damaged font must not keep the document from opening.
                    zarn::logging::error("SetupModel: embedded font ", i, ": ", e.what());
                }
                // With no faces read nothing is written, so the group stays empty and the next
                // load tries again.
                if (!faces.empty()) {
                    scope.activate();
                    writeFaces(*font, faces);
                }
            }
        }
        // Registration does not depend on the face list, so a font whose faces could not be read
        // is still offered to the system.
        if (!digest.empty() && !data.empty())
            registerPrivateFont(digest, data.data(), data.size());
    }
}
