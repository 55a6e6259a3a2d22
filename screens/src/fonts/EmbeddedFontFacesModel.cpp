/*
 * Lists the font faces embedded in a setup as rows of names and finds the item behind a row or a
 * gauge font. rebuild walks from the font page through its files to their faces and fills faces_
 * in the same order as the names, so one row number fits both. sort_ offers a sorted view on top,
 * while faceAt takes this model's own row numbers.
 */
#include <screens/fonts/EmbeddedFontFacesModel.h>

#include <screens/pages/ScreenNames.h>

#include <setup/document/EmbeddedFontFace.h>
#include <setup/document/Setup.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>

#include <opalite5/Identifiers.h>

#include <string>

namespace {

std::u16string utf16Of(const SetupItem& item, uint16_t vid)
{
    std::u16string value;
    item.getUtf16(vid, value);
    return value;
}

zarn::RCPtr<SetupItem> fontPageOf(const Setup& setup)
{
    // The document's own lookup also finds a font page its screen does not list.
    if (const auto* model = dynamic_cast<const SetupModel*>(&setup))
        return model->findFontPage();
    return setup.screenPageItem(screenids::kFontPage);
}

} // namespace

EmbeddedFontFacesModel::EmbeddedFontFacesModel()
{
    sort_.setSource(this);
    sort_.setSort(0, zarn::ModelSortMode::Ascending);
}

EmbeddedFontFacesModel::~EmbeddedFontFacesModel() = default;

void EmbeddedFontFacesModel::setSetup(std::shared_ptr<Setup> setup)
{
    setup_ = std::move(setup);
    rebuild();
}

void EmbeddedFontFacesModel::rebuild()
{
    faces_.clear();
    std::vector<zarn::String> names;
    const zarn::RCPtr<SetupItem> page = setup_ ? fontPageOf(*setup_) : nullptr;
    // Without a setup or a font page the file count is 0, and the list is simply emptied.
    for (int file = 0, files = page ? page->itemCount(TID_GAUGE) : 0; file < files; ++file) {
        const zarn::RCPtr<SetupItem> font = page->item(TID_GAUGE, file);
        if (!font)
            continue;
        for (int face = 0, count = font->itemCount(TID_GROUP); face < count; ++face) {
            zarn::RCPtr<SetupItem> item = font->item(TID_GROUP, face);
            if (!item)
                continue;
            // Name and item are added together, after the null check, so a skipped face cannot
            // shift one list against the other.
            names.emplace_back(utf16Of(*item, VID_NAME));
            faces_.push_back(std::move(item));
        }
    }
    // faces_ is complete before the rows change, so a listener told of new rows can already call
    // faceAt.
    replaceFaceNames(*this, std::move(names));
}

zarn::RCPtr<SetupItem> EmbeddedFontFacesModel::faceAt(int row) const
{
    // While the names are being replaced faces_ may be longer than the model, so a row must exist
    // in both.
    if (row < 0 || static_cast<size_t>(row) >= faces_.size() || row >= rowCount(zarn::ModelIndex::invalid()))
        return {};
    return faces_[static_cast<size_t>(row)];
}

zarn::RCPtr<SetupItem> EmbeddedFontFacesModel::findFace(const zarn::GaugeFont& font) const
{
    // An embedded font is looked up in the document by name and reference index. Any other is
    // matched against the gathered faces, where name and style must both be equal.
    if (font.embedded) {
        zarn::RCPtr<SetupItem> face =
            setup_ ? findEmbeddedFontFace(fontPageOf(*setup_), font.faceName, font.embeddedRefIndex) : nullptr;
        return face && face->isValid() ? face : nullptr;
    }
    const std::u16string_view name(font.faceName);
    for (const zarn::RCPtr<SetupItem>& face : faces_) {
        // A face erased since the last rebuild is no longer a match.
        if (!face || !face->isValid())
            continue;
        uint32_t style = 0;
        face->getValueTP<uint32_t>(VID_FONT_STYLE, &style);
        if (utf16Of(*face, VID_FONT_WINDOWS_NAME) == name && style == font.style)
            return face;
    }
    return {};
}
