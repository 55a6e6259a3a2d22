/*
 * Lets the user pick image files, brings them into the setup's graphic model and draws the preview
 * of a graphic. The dialogs start in a folder found by imageFolderChoice() and remember the folder
 * of the accepted file in the user settings, so a later dialog without a usable path starts there.
 * Reloading ends in Graphic::reload(), and a missing source file is shown in a box or recorded for
 * automation. The preview splits its area with graphicPreviewBoxes() and takes the picture from
 * graphicThumbnail().
 */
#include <screens/graphics/GraphicFiles.h>

#include <screens/graphics/Graphic.h>
#include <screens/graphics/GraphicModel.h>
#include <screens/graphics/GraphicSource.h>
#include <screens/graphics/GraphicThumbnailWx.h>

#include <setup/document/Setup.h>
#include <setup/document/SourceFileInfo.h>

#include <wx/control.h>
#include <wx/dc.h>

#include <algorithm>

#include "zarn/base/Format.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/dialog/FileDialog.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/gui/wx/dialog/ReportExceptions.h"
#include "zarn/os/Files.h"
#include "zarn/os/Folders.h"
#include "zarn/os/Path.h"
#include "zarn/settings/ISettings.h"

namespace gw = zarn::gui::wx;
using zarn::String;

namespace {

constexpr const char16_t* kFolderSetting = u"GraphicPickerBase/folder";

String rememberedFolder()
{
    const zarn::ISettings* settings = zarn::appUserSettings();
    return settings ? settings->valueForKey(kFolderSetting, zarn::Variant(String())).toString() : String();
}

void rememberFolderOf(const String& path)
{
    if (zarn::ISettings* settings = zarn::appUserSettings())
        settings->setValueForKey(kFolderSetting, zarn::Variant(zarn::parentPath(path)));
}

// An empty result means the dialog was cancelled or gave no path; the remembered folder then stays
// as it was.
String runImageDialog(wxWindow* parent, const String& initialPath, const char16_t* title, const char16_t* filter,
                      long style)
{
    const auto [folder, name] = imageFolderChoice(initialPath);
    gw::FileDialogOptions options;
    options.message = zarn::translate(title);
    options.directory = folder;
    options.path = name;
    options.wildcard = zarn::translate(filter);
    options.defaultExtension = u"png";
    options.style = style;
    if (!gw::runFileDialog(options, parent) || options.path.empty())
        return {};
    rememberFolderOf(options.path);
    return options.path;
}

// Reported as the program reports every failure: a box over the window, or
// the automation's last error while boxes are suppressed.
void warnOrRecord(const String& text, wxWindow* parent)
{
    if (gw::messageBoxSuppressCount() != 0) {
        gw::msgbox::setAutomationLastError(text);
        return;
    }
    gw::AppMessageBox(text, wxOK | wxICON_WARNING, parent);
}

} // namespace

// Tries the folder of initialPath, then the remembered one, then the Graphics folder under the
// documents. The name is kept even when its folder is gone, so the dialog still proposes it.
std::pair<String, String> imageFolderChoice(const String& initialPath)
{
    String folder = initialPath.empty() ? String() : zarn::parentPath(initialPath);
    const String name = initialPath.empty() ? String() : zarn::fileName(initialPath);
    if (folder.empty() || !zarn::isDirectory(folder))
        folder = rememberedFolder();
    if (folder.empty() || !zarn::isDirectory(folder))
        folder = zarn::documentsSubfolder(u"Graphics", true);
    return {folder, name};
}

String selectImageFile(wxWindow* parent, const String& initialPath)
{
    return runImageDialog(parent, initialPath, u"Select Image File",
                          u"All Image Files|*.bmp;*.gif;*.jpg;*.jpeg;*.png;|BMP Files (*.bmp)|*.bmp|GIF Files "
                          u"(*.gif)|*.gif|JPEG Files (*.jpg)|*.jpg;*.jpeg|PNG Files (*.png)|*.png",
                          wxFD_OPEN | wxFD_FILE_MUST_EXIST);
}

String saveImageFile(wxWindow* parent, const String& initialPath)
{
    return runImageDialog(parent, initialPath, u"Save Image File",
                          u"PNG (*.png)|*.png;|BMP (*.bmp)|*.bmp|GIF (*.gif)|*.gif|JPEG (*.jpg)|*.jpg;*.jpeg",
                          wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
}

// A path the model already knows is not added again: its first graphic is refreshed from the
// source file and returned, even if that refresh fails. An empty result means no path, no
// GraphicModel behind the setup or nothing added.
zarn::GuardedPtr<Graphic> loadGraphicFromFile(const String& path, Setup& setup, wxWindow* parent)
{
    if (path.empty())
        return {};
    auto* model = dynamic_cast<GraphicModel*>(&setup.graphicModel());
    if (model == nullptr)
        return {};
    if (const zarn::GuardedPtr<GraphicSource> known = model->sourceByName(path); known.get()) {
        zarn::GuardedPtr<Graphic> graphic = known->graphicAt(0);
        if (Graphic* g = graphic.get())
            reloadGraphicFromSource(*g, parent);
        return graphic;
    }
    const zarn::GuardedPtr<GraphicSource> added = model->addFromFile(path, String());
    return added.get() ? added->graphicAt(0) : zarn::GuardedPtr<Graphic>();
}

bool reloadGraphicFromSource(Graphic& graphic, wxWindow* parent)
{
    // For a rescaled graphic this is the origin file, the same one reload() will read.
    const String source = graphic.sourceFileName();
    if (source.empty() || !zarn::pathExists(source)) {
        warnOrRecord(zarn::translate(u"Source file could not be found: %0").arg(sourceFileDisplayPath(source)),
                     parent);
        return false;
    }
    return !gw::reportExceptions(parent, [&graphic] { graphic.reload(); });
}

std::pair<wxRect, wxRect> graphicPreviewBoxes(const wxRect& rect)
{
    // The image box is at most 3:2 and at most half the width. A 300 x 80 rect gives side 120, so
    // the text box starts at offset 119, sharing one pixel column with the image box, and is 180
    // wide.
    const int side = std::min(rect.height * 3 / 2, rect.width / 2);
    return {wxRect(rect.x, rect.y, side, rect.height),
            wxRect(rect.x + side - 1, rect.y, rect.width - side, rect.height)};
}

void drawGraphicPreview(wxDC& dc, const zarn::GuardedPtr<Graphic>& guarded, const wxRect& rect)
{
    const Graphic* graphic = guarded.get();
    if (graphic == nullptr) {
        dc.DrawLabel(gw::toWx(zarn::translate(u"No Graphic\nSelected")), rect, wxALIGN_CENTRE);
        return;
    }
    auto [imageBox, textBox] = graphicPreviewBoxes(rect);
    // Whole-number scaling: 96 PPI gives 100 percent and a margin of 5, 144 PPI gives 150 percent
    // and a margin of 7.
    const int percent = dc.GetPPI().y * 100 / 96;
    const int margin = percent * 5 / 100;
    imageBox.Deflate(margin);
    textBox.width -= margin;

    // A narrow rect can make the width negative once the margin is taken off; Ellipsize() is then
    // not called and no caption is drawn.
    const wxString name = textBox.width < 0 ? wxString()
                                            : wxControl::Ellipsize(gw::toWx(graphic->path().fileName), dc,
                                                                   wxELLIPSIZE_MIDDLE, textBox.width);
    const wxString caption = name + wxS("\n") + wxString::Format(wxS("%dx%d"), graphic->width(), graphic->height()) +
                             wxS("\n") + gw::toWx(zarn::formatBinarySize(graphic->dataSize()));
    if (imageBox.width > 0 && imageBox.height > 0) {
        // The thumbnail need not fill the box, so it is centred by its own size in both
        // directions.
        const wxBitmap thumbnail = graphicThumbnail(*graphic, imageBox.width, imageBox.height);
        if (thumbnail.IsOk())
            dc.DrawBitmap(thumbnail, imageBox.x + (imageBox.width - thumbnail.GetWidth()) / 2,
                          imageBox.y + (imageBox.height - thumbnail.GetHeight()) / 2, true);
    }
    if (textBox.width > 0)
        dc.DrawLabel(caption, textBox, wxALIGN_CENTRE);
}
