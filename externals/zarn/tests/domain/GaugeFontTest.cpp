/*
 * Checks the font value used by gauges: its defaults, its archive form, its equality and the texts
 * derived from it. The helpers written and readInto send a font through the same serialize method
 * in both directions, and everythingSet supplies a font whose fields are all away from their
 * defaults. Fields at their default are left out of the XML and missing keys leave the target
 * unchanged, so the font that is read into matters as much as the text. Equality ignores
 * useCleartype, which is why tests check that field separately.
 */
#include "zarn/domain/GaugeFont.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "zarn/domain/GaugeFontModelTraits.h"
#include "zarn/model/DequeModel.h"
#include "zarn/value/ArchiveXmlDoc.h"

using namespace zarn;

namespace {

// The keys that are written only when their field differs from its default; name and size are not
// among them. A new optional key belongs here too, or the tests that look for unwanted elements
// will not notice it.
const char* const kOptionalKeys[] = {
    "bold",     "italic",         "underline",   "offset_x", "offset_y",
    "crop_x",   "crop_y",         "gray_threshold", "use_logfont", "use_cleartype",
    "embedded", "embedded_display_name", "embedded_ref_index", "freetype_face_index",
};

// Takes the font by value because serialize also fills fields when reading and so needs an object
// it may change. Callers can then pass a constant or a temporary.
std::string written(GaugeFont font)
{
    ArchiveXmlDoc writer(archiveflags::kWrite);
    font.serialize(writer);
    std::string text;
    writer.toString(text);
    return text;
}

// Reads on top of the font handed in and returns the result. What the XML does not mention keeps
// the value it had in that font.
GaugeFont readInto(GaugeFont font, const std::string& xml)
{
    ArchiveXmlDoc reader(archiveflags::kRead);
    reader.parse(xml);
    font.serialize(reader);
    return font;
}

// Looks for the whole tag, closing bracket included, so "embedded" is not found in
// "<embedded_ref_index>". The second form covers an element without content.
bool hasElement(const std::string& text, const std::string& name)
{
    return text.find("<" + name + ">") != std::string::npos || text.find("<" + name + "/>") != std::string::npos;
}

// Sets every field away from its default, so one that is lost on the way shows up in a comparison.
// Several values sit at the end of their range, such as -32768 and 32767 for a signed 16-bit
// number and 65535 for an unsigned one. The accent, the angle brackets and the ampersand test
// encoding and escaping.
GaugeFont everythingSet()
{
    GaugeFont font(u"Frutiger \u00e9", 36);
    font.style = GaugeFont::kBold | GaugeFont::kItalic | GaugeFont::kUnderline;
    font.offsetX = -3;
    font.offsetY = 4;
    font.cropX = -32768;
    font.cropY = 32767;
    font.grayThreshold = 200;
    font.useLogfont = false;
    font.useCleartype = true;
    font.embedded = true;
    font.embeddedDisplayName = u"Frutiger <embedded> & co";
    font.embeddedRefIndex = 65535;
    font.freetypeFaceIndex = 0xFFFFFFFFu;
    return font;
}

} // namespace

TEST(GaugeFont, FaceAndSizeConstructorDefaults)
{
    const GaugeFont font(u"Arial", 18);
    EXPECT_EQ(font.faceName, u"Arial");
    EXPECT_EQ(font.size, 18);
    EXPECT_EQ(font.style, 0u);
    EXPECT_EQ(font.offsetX, 0);
    EXPECT_EQ(font.cropY, 0);
    EXPECT_EQ(font.grayThreshold, 0);
    EXPECT_TRUE(font.useLogfont);
    EXPECT_FALSE(font.useCleartype);
    EXPECT_FALSE(font.embedded);
    EXPECT_TRUE(font.embeddedDisplayName.empty());
    EXPECT_EQ(font.embeddedRefIndex, 0);
    EXPECT_EQ(font.freetypeFaceIndex, 0u);
}

TEST(GaugeFont, DefaultsWriteOnlyNameAndSize)
{
    const std::string text = written(GaugeFont(u"Arial", 18));
    EXPECT_NE(text.find("<name>Arial</name>"), std::string::npos) << text;
    EXPECT_NE(text.find("<size>18</size>"), std::string::npos) << text;
    for (const char* key : kOptionalKeys)
        EXPECT_FALSE(hasElement(text, key)) << key << "\n" << text;
}

// Has one row for each optional key. The three style bits share one field but are written as three
// elements, so setting bold alone must not bring italic or underline along.
TEST(GaugeFont, EachChangedFieldWritesItsOwnKey)
{
    struct Case {
        std::function<void(GaugeFont&)> change;
        const char* element;
    } cases[] = {
        {[](GaugeFont& f) { f.style = GaugeFont::kBold; }, "<bold>1</bold>"},
        {[](GaugeFont& f) { f.style = GaugeFont::kItalic; }, "<italic>1</italic>"},
        {[](GaugeFont& f) { f.style = GaugeFont::kUnderline; }, "<underline>1</underline>"},
        {[](GaugeFont& f) { f.offsetX = -3; }, "<offset_x>-3</offset_x>"},
        {[](GaugeFont& f) { f.offsetY = 7; }, "<offset_y>7</offset_y>"},
        {[](GaugeFont& f) { f.cropX = 2; }, "<crop_x>2</crop_x>"},
        {[](GaugeFont& f) { f.cropY = -1; }, "<crop_y>-1</crop_y>"},
        // A number, never a character.
        {[](GaugeFont& f) { f.grayThreshold = 200; }, "<gray_threshold>200</gray_threshold>"},
        {[](GaugeFont& f) { f.useLogfont = false; }, "<use_logfont>0</use_logfont>"},
        {[](GaugeFont& f) { f.useCleartype = true; }, "<use_cleartype>1</use_cleartype>"},
        {[](GaugeFont& f) { f.embedded = true; }, "<embedded>1</embedded>"},
        {[](GaugeFont& f) { f.embeddedDisplayName = u"Mine"; }, "<embedded_display_name>Mine</embedded_display_name>"},
        {[](GaugeFont& f) { f.embeddedRefIndex = 3; }, "<embedded_ref_index>3</embedded_ref_index>"},
        {[](GaugeFont& f) { f.freetypeFaceIndex = 4000000000u; }, "<freetype_face_index>4000000000</freetype_face_index>"},
    };
    for (const Case& c : cases) {
        GaugeFont font(u"Arial", 14);
        c.change(font);
        const std::string text = written(font);
        EXPECT_NE(text.find(c.element), std::string::npos) << c.element << "\n" << text;
        int optional = 0;
        for (const char* key : kOptionalKeys)
            optional += hasElement(text, key) ? 1 : 0;
        // Exactly one optional element: the changed field is written and the other thirteen stay
        // out.
        EXPECT_EQ(optional, 1) << text;
    }
}

TEST(GaugeFont, RoundTripThroughXml)
{
    const GaugeFont original = everythingSet();
    const GaugeFont back = readInto(GaugeFont(), written(original));
    EXPECT_EQ(back, original);
    // Needs its own check, since the comparison above would pass even if this field were lost.
    EXPECT_TRUE(back.useCleartype);
    EXPECT_EQ(back.embeddedDisplayName, original.embeddedDisplayName);

    // And back to the defaults: keys that were left out leave the target alone,
    // so a font is read into a fresh value.
    const GaugeFont plain(u"Arial", 36);
    EXPECT_EQ(readInto(GaugeFont(), written(plain)), plain);
}

TEST(GaugeFont, ReadsEveryKey)
{
    // Mixes the accepted spellings: "true" counts as 1 for a flag, and "0x10" is read as
    // hexadecimal and gives 16. Italic is given as 0, so the style ends up with bold and underline
    // only.
    const std::string xml = "<name>Verdana</name><size>12</size><bold>1</bold><italic>0</italic>"
                            "<underline>true</underline><offset_x>-1</offset_x><offset_y>0x10</offset_y>"
                            "<crop_x>5</crop_x><crop_y>-6</crop_y><gray_threshold>128</gray_threshold>"
                            "<use_logfont>0</use_logfont><use_cleartype>1</use_cleartype><embedded>1</embedded>"
                            "<embedded_display_name>Font A</embedded_display_name>"
                            "<embedded_ref_index>9</embedded_ref_index><freetype_face_index>2</freetype_face_index>";
    const GaugeFont font = readInto(GaugeFont(u"Arial", 18), xml);
    EXPECT_EQ(font.faceName, u"Verdana");
    EXPECT_EQ(font.size, 12);
    EXPECT_EQ(font.style, GaugeFont::kBold | GaugeFont::kUnderline);
    EXPECT_EQ(font.offsetX, -1);
    EXPECT_EQ(font.offsetY, 16);
    EXPECT_EQ(font.cropX, 5);
    EXPECT_EQ(font.cropY, -6);
    EXPECT_EQ(font.grayThreshold, 128);
    EXPECT_FALSE(font.useLogfont);
    EXPECT_TRUE(font.useCleartype);
    EXPECT_TRUE(font.embedded);
    EXPECT_EQ(font.embeddedDisplayName, u"Font A");
    EXPECT_EQ(font.embeddedRefIndex, 9);
    EXPECT_EQ(font.freetypeFaceIndex, 2u);
}

// Style is merged bit by bit, each bit from its own key. The file sets italic and says nothing of
// bold, so the bit already present stays and both are set.
TEST(GaugeFont, MissingKeysKeepTheCurrentValues)
{
    GaugeFont current(u"Arial", 18);
    current.useLogfont = false;
    current.style = GaugeFont::kBold;
    current.offsetX = 9;
    // Only "italic": the bold bit read from the current value stays.
    const GaugeFont font = readInto(current, "<name>Tahoma</name><italic>1</italic>");
    EXPECT_EQ(font.faceName, u"Tahoma");
    EXPECT_EQ(font.size, 18);
    EXPECT_FALSE(font.useLogfont);
    EXPECT_EQ(font.offsetX, 9);
    EXPECT_EQ(font.style, GaugeFont::kBold | GaugeFont::kItalic);

    // A plain value with only "italic" in the file gets the style 2.
    EXPECT_EQ(readInto(GaugeFont(u"Arial", 18), "<italic>1</italic>").style, 2u);
}

TEST(GaugeFont, Equality)
{
    const GaugeFont base = everythingSet();
    GaugeFont cleartype = base;
    cleartype.useCleartype = !cleartype.useCleartype;
    // Fonts that differ only in useCleartype are equal, so code that uses equality to detect a
    // change will not see this one.
    EXPECT_EQ(cleartype, base);

    // Each change touches one field and is enough to make the fonts unequal. Face and display name
    // are compared with regard to case: a small f in front is already a difference.
    const std::function<void(GaugeFont&)> changes[] = {
        [](GaugeFont& f) { f.faceName = u"frutiger \u00e9"; },
        [](GaugeFont& f) { f.size = 35; },
        [](GaugeFont& f) { f.style = GaugeFont::kBold; },
        [](GaugeFont& f) { f.offsetX = 0; },
        [](GaugeFont& f) { f.offsetY = 0; },
        [](GaugeFont& f) { f.cropX = 0; },
        [](GaugeFont& f) { f.cropY = 0; },
        [](GaugeFont& f) { f.grayThreshold = 0; },
        [](GaugeFont& f) { f.useLogfont = true; },
        [](GaugeFont& f) { f.embedded = false; },
        [](GaugeFont& f) { f.embeddedDisplayName = u"frutiger <embedded> & co"; },
        [](GaugeFont& f) { f.embeddedRefIndex = 0; },
        [](GaugeFont& f) { f.freetypeFaceIndex = 0; },
    };
    int index = 0;
    for (const auto& change : changes) {
        GaugeFont other = base;
        change(other);
        // The index stands in for a name, as the functions have none to print.
        EXPECT_FALSE(other == base) << "change " << index;
        ++index;
    }
}

// The same serialize method also works on a plain Archive over a stream. Unlike the XML cases this
// one looks only at the result and not at the bytes.
TEST(GaugeFont, RawArchivesCarryEveryField)
{
    std::ostringstream out;
    {
        // The block ends the writer before the stream's content is taken, so anything it still
        // writes at its end is included.
        Archive writer(&out, archiveflags::kWrite);
        GaugeFont font = everythingSet();
        font.serialize(writer);
    }
    std::istringstream in(out.str());
    Archive reader(&in, archiveflags::kRead);
    GaugeFont back;
    back.serialize(reader);
    EXPECT_EQ(back, everythingSet());
    EXPECT_TRUE(back.useCleartype);
}

namespace {

// A change applied to Arial at 14 points, and the description expected afterwards; what names the
// row in a failure.
struct DescribedFont {
    const char* what;
    std::function<void(GaugeFont&)> change;
    const char16_t* description;
};

} // namespace

// The parts come in a fixed order: name, size, styles, crop mark, kind. Styles appear as Bold
// Italic Underline however the bits were combined, and an offset alone is enough for "(Cropped)".
TEST(GaugeFont, DescriptionNamesFaceSizeStyleCropAndKind)
{
    const DescribedFont cases[] = {
        {"plain", [](GaugeFont&) {}, u"Arial, 14pt"},
        {"bold cropped", [](GaugeFont& f) { f.style = GaugeFont::kBold; f.cropX = 3; }, u"Arial, 14pt Bold (Cropped)"},
        {"all styles in order",
         [](GaugeFont& f) { f.style = GaugeFont::kUnderline | GaugeFont::kItalic | GaugeFont::kBold; },
         u"Arial, 14pt Bold Italic Underline"},
        {"each offset or crop counts", [](GaugeFont& f) { f.offsetY = -1; }, u"Arial, 14pt (Cropped)"},
        {"vector shows the face's display name",
         [](GaugeFont& f) {
             // An embedded font shows its display name in place of the face name: Roboto-1a2b3c
             // appears as Roboto Light. The offset of -2 adds the crop mark, which comes before
             // "(Vector)".
             f.embedded = true;
             f.faceName = u"Roboto-1a2b3c";
             f.embeddedDisplayName = u"Roboto Light";
             f.size = 20;
             f.offsetX = -2;
         },
         u"Roboto Light, 20pt (Cropped) (Vector)"},
        {"vector without display name shows the file name",
         [](GaugeFont& f) { f.embedded = true; f.faceName = u"Roboto-1a2b3c"; }, u"Roboto-1a2b3c, 14pt (Vector)"},
        {"display name of a bitmap font is not shown",
         [](GaugeFont& f) { f.embeddedDisplayName = u"Other"; }, u"Arial, 14pt"},
    };
    for (const DescribedFont& c : cases) {
        GaugeFont font(u"Arial", 14);
        c.change(font);
        EXPECT_EQ(font.description(), String(c.description)) << c.what;
    }
}

// Style, crop, embedding and display name do not enter the key, so fonts that differ only in these
// share one. It cannot stand in for equality.
TEST(GaugeFont, KeyIsFaceCommaSize)
{
    GaugeFont font(u"Arial", 14);
    font.style = GaugeFont::kBold;
    font.cropX = 2;
    EXPECT_EQ(font.key(), String(u"Arial,14"));
    font.embedded = true;
    font.embeddedDisplayName = u"Shown";
    EXPECT_EQ(font.key(), String(u"Arial,14"));
}

TEST(GaugeFont, UsableNeedsFaceAndSize)
{
    EXPECT_TRUE(GaugeFont(u"Arial", 14).isUsable());
    EXPECT_FALSE(GaugeFont(u"Arial", 0).isUsable());
    EXPECT_FALSE(GaugeFont(u"", 14).isUsable());
}

// Follows one font through the three setters, with expected changed by hand alongside it, so each
// comparison also proves that no other compared field moved. The steps build on each other and
// have to stay in this order.
TEST(GaugeFont, FaceSettersChangeOnlyTheFace)
{
    GaugeFont font = everythingSet();
    // Going to a bitmap face clears all that belongs to an embedded one: the flag, the display
    // name and both indexes. The style is kept.
    font.setBitmapFace(u"DejaVu Sans");
    GaugeFont expected = everythingSet();
    expected.faceName = u"DejaVu Sans";
    expected.embedded = false;
    expected.embeddedDisplayName.clear();
    expected.embeddedRefIndex = 0;
    expected.freetypeFaceIndex = 0;
    EXPECT_EQ(font, expected);
    EXPECT_TRUE(font.useCleartype);

    // Leaves an embedded font without a face name, a state still waiting for its face.
    font.setEmptyVector();
    expected.embedded = true;
    expected.faceName.clear();
    EXPECT_EQ(font, expected);

    GaugeFont::EmbeddedFace face;
    face.fontFile = u"Roboto-abc123";
    face.displayName = u"Roboto Light";
    face.refIndex = 2;
    face.freetypeFaceIndex = 0x00010002u;
    face.style = GaugeFont::kItalic;
    // Unlike the other two setters this one replaces the style as well: bold, italic and underline
    // become italic alone, as the face says.
    font.fromEmbeddedFace(face);
    expected.faceName = face.fontFile;
    expected.embeddedDisplayName = face.displayName;
    expected.embeddedRefIndex = 2;
    expected.freetypeFaceIndex = 0x00010002u;
    expected.style = GaugeFont::kItalic;
    EXPECT_EQ(font, expected);
    // Size, offsets, crops and the bitmap options were kept throughout.
    EXPECT_EQ(font.size, 36);
    EXPECT_EQ(font.cropX, -32768);
    EXPECT_EQ(font.grayThreshold, 200);
    EXPECT_FALSE(font.useLogfont);
}

// Runs the traits inside a real model: each row is a font and its display text is the font's
// description. The column count is asked for at the invalid index, which stands for the root.
TEST(GaugeFont, ModelShowsDescriptionsInOneHeaderlessColumn)
{
    DequeModel<GaugeFont, GaugeFontModelTraits> model;
    GaugeFont bold(u"Arial", 14);
    bold.style = GaugeFont::kBold;
    model.rows().push_back(bold);
    model.rows().push_back(GaugeFont(u"Mono", 9));
    EXPECT_EQ(model.columnCount(ModelIndex::invalid()), 1);
    EXPECT_EQ(model.text(ModelIndex(0, 0), kDisplayRole), String(u"Arial, 14pt Bold"));
    EXPECT_EQ(model.text(ModelIndex(1, 0), kDisplayRole), String(u"Mono, 9pt"));
    EXPECT_TRUE(GaugeFontModelTraits().columns.at(0).headerText.empty());
}
