/*
 * Edits one gauge font with a live preview, either a system face used as a bitmap font or a face
 * embedded in the setup. The face, size and style handlers change a copy of font_ and pass it to
 * setFont, which stores it, fills the controls and redraws. Offset, crop and rendering controls
 * write font_ directly and only redraw. While setFont fills the controls, updating_ keeps their
 * change signals from looping back. Embedded faces come from vectorFaces_, which has to be rebuilt
 * whenever the setup gains or loses a font file.
 */
#include <screens/fonts/GaugeFontDialog.h>

#include <screens/fonts/CustomCodePageBuilder.h>
#include <screens/fonts/FontDescription.h>
#include <screens/fonts/FontManagerWx.h>
#include <screens/fonts/FontTablePreview.h>
#include <screens/fonts/GaugeFontFacesModel.h>
#include <screens/fonts/GaugeFontItems.h>
#include <screens/fonts/GaugeFontSelector.h>
#include <screens/gauges/GaugeRenderer.h>
#include <screens/gauges/ItemValueAccessors.h>
#include <screens/pages/AggCanvasImage.h>
#include <screens/zoom/ZoomControls.h>
#include <screens/zoom/ZoomedBitmapView.h>

#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>

#include <opalite5/Identifiers.h>

#include <platform/fonts/FontNameReader.h>

#include <wx/checkbox.h>
#include <wx/dnd.h>
#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/log.h>
#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/wrapsizer.h>
#include <wx/wupdlock.h>

#include <algorithm>

#include "zarn/base/Format.h"
#include "zarn/base/Logger.h"
#include "zarn/gui/wx/button/BitmapToggleButton.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/button/ToggleButtonColours.h"
#include "zarn/gui/wx/core/Geometry.h"
#include "zarn/gui/wx/core/LabelDivider.h"
#include "zarn/gui/wx/core/Panel.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/dialog/FileDialog.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/gui/wx/dialog/ReportExceptions.h"
#include "zarn/gui/wx/grid/ModelGridAuto.h"
#include "zarn/gui/wx/icons/Icon.h"
#include "zarn/gui/wx/icons/ThemedResource.h"
#include "zarn/gui/wx/menu/HelpId.h"
#include "zarn/gui/wx/splitter/SplitterLayout.h"
#include "zarn/gui/wx/values/SpinBox.h"
#include "zarn/os/Files.h"
#include "zarn/os/Path.h"
#include "zarn/settings/ISettings.h"

namespace gw = zarn::gui::wx;
using zarn::GaugeFont;
using zarn::String;

namespace {

bool isVectorFont(const GaugeFont& font)
{
    return font.embedded;
}

// With message boxes suppressed, the text goes to the log and is kept as the last automation
// error, so the caller carries on without waiting for an answer and the message is not lost. The
// style only matters when a box is shown.
void warnOrLog(wxWindow* parent, const String& text, long style)
{
    if (gw::msgbox::messageBoxSuppressCount() > 0) {
        zarn::logging::warning("AppMessageBox suppressed: Warning: ", text);
        gw::msgbox::setAutomationLastError(text);
        return;
    }
    gw::AppMessageBox(text, style, parent);
}

// Blends each channel 30 percent towards white. The added 0.5 makes the cast round instead of
// cutting off: 240 gives 76.5 + 168 + 0.5 = 245, and 0 gives 77. The cell outline and the table
// grid use this colour, so they follow the dialog background.
wxColour mixTowardsWhite(const wxColour& background)
{
    auto mix = [](unsigned char c) { return static_cast<unsigned char>(0.3 * 255 + 0.7 * c + 0.5); };
    return wxColour(mix(background.Red()), mix(background.Green()), mix(background.Blue()));
}

// The static is created on first use and handed out by reference, so that setLicenceQuestion can
// assign to it. No is the default button: pressing Enter without reading embeds nothing.
GaugeFontDialog::Question& licenceQuestion()
{
    static GaugeFontDialog::Question question = [](wxWindow* parent, const String& text) {
        return gw::AppMessageBox(text, wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION, parent);
    };
    return question;
}

bool runSystemFileDialog(wxWindow* parent, gw::FileDialogOptions& options)
{
    return gw::runFileDialog(options, parent);
}

// Starts out as the system file dialog. A chooser returns false when the user gives up; otherwise
// it leaves the chosen file in options.path, which onAddButton reads.
GaugeFontDialog::FileChooser& fileChooser()
{
    static GaugeFontDialog::FileChooser chooser = runSystemFileDialog;
    return chooser;
}

// The folder part is cut off first, so a dot in a folder name does not count: "a.ttf/readme" has
// no extension and fails. Only the text after the last dot is compared, in lower case, so
// "My.Font.TTF" passes. The same three extensions appear in the wildcard of onAddButton.
bool isFontFileName(const String& path)
{
    const size_t slash = path.find_last_of(u"/\\");
    const String name = slash == String::npos ? path : String(path.substr(slash + 1));
    const size_t dot = name.rfind(u'.');
    if (dot == String::npos)
        return false;
    const String extension = zarn::toLower(String(name.substr(dot + 1)));
    return extension == u"ttf" || extension == u"otf" || extension == u"ttc";
}

// Forwards files dropped on the embedded faces grid to the dialog. The guarded pointer reads as
// null once the dialog is gone, and such a late drop is turned down.
class FontFileDropTarget : public wxFileDropTarget {
public:
    explicit FontFileDropTarget(GaugeFontDialog& dialog) : dialog_(&dialog) {}
    bool OnDropFiles(wxCoord, wxCoord, const wxArrayString& names) override
    {
        GaugeFontDialog* dialog = dialog_.get();
        if (dialog == nullptr)
            return false;
        std::vector<String> paths;
        for (const wxString& name : names)
            paths.push_back(gw::fromWx(name));
        return dialog->onDropFontFiles(paths);
    }

private:
    zarn::GuardedPtr<GaugeFontDialog> dialog_;
};

} // namespace

// An empty chooser brings the system dialog back, so a caller need not keep the old one to restore
// it. Dialogs that are already open follow too, because the chooser is looked up on each use.
void GaugeFontDialog::setFileChooser(FileChooser chooser)
{
    fileChooser() = chooser ? std::move(chooser) : FileChooser(runSystemFileDialog);
}

void GaugeFontDialog::setLicenceQuestion(Question question)
{
    // This fallback repeats the box that licenceQuestion starts with, so a change to its buttons
    // or icon belongs in both places.
    licenceQuestion() = question ? std::move(question) : Question([](wxWindow* parent, const String& text) {
        return gw::AppMessageBox(text, wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION, parent);
    });
}

// Reads the names in the font file, asks for the licence, embeds the file and then makes its first
// face the current font. Each step can end the method early, and nothing in the setup changes
// before the licence is confirmed. A setup that is not a SetupModel cannot take fonts, so the call
// does nothing.
void GaugeFontDialog::addFontFile(const String& path)
{
    auto* model = dynamic_cast<SetupModel*>(setup_.get());
    if (model == nullptr)
        return;
    zarn::FontNameReader names;
    if (!names.open(path)) {
        warnOrLog(this, zarn::translate(u"Failed to read font information").str() + u"\n\n" + path,
                  wxOK | wxICON_ERROR);
        return;
    }
    const String question = zarn::translate(u"Confirm License\n\nConfirm you have the license rights to embed this "
                                            u"font:\n\nID: %0\nName: %1\nFamily: %2\nSub-Family: %3\nCopyright: "
                                            u"%4\nTrademark: %5\n")
                                .arg(names.uniqueId())
                                .arg(names.fullName())
                                .arg(names.family())
                                .arg(names.subfamily())
                                .arg(names.copyright())
                                .arg(names.trademark())
                                .str();
    // Anything but wxID_YES counts as a refusal. A replacement question has to answer with that
    // id, not with wxYES, which is a different number.
    if (licenceQuestion()(this, question) != wxID_YES)
        return;
    // A file the setup refuses (damaged, unreadable) is the user's to hear
    // about in an error box; the dialog goes on.
    zarn::RCPtr<SetupItem> file;
    if (gw::reportExceptions(this, [&] { file = model->embedFont(path); }))
        return;
    // Both lists are refreshed before setFont runs, because setFont searches vectorFaces_ for the
    // row of the new face and would not find it in the old list.
    vectorFaces_.rebuild();
    GaugeFontFacesModel::instance().reload();
    if (!file || file->itemCount(TID_GROUP) == 0)
        return;
    // Starting from a copy of font_ lets fromEmbeddedFace change just what belongs to the face.
    // From a file with several faces, the one at index 0 is taken. If a bitmap font was current,
    // setFont also switches the dialog to the vector side.
    GaugeFont copy = font_;
    copy.fromEmbeddedFace(*file->item(TID_GROUP, 0));
    setFont(copy);
}

// One font among the dropped files is enough to accept the drop: of a.ttf and b.txt the first is
// queued and the second skipped. Each font is queued as a call of its own, so several licence
// questions come one after another in drop order.
bool GaugeFontDialog::onDropFontFiles(const std::vector<String>& paths)
{
    bool accepted = false;
    for (const String& path : paths) {
        if (!isFontFileName(path))
            continue;
        accepted = true;
        // After the drop has ended, so that no question opens inside it.
        CallAfter([this, path] { addFontFile(path); });
    }
    return accepted;
}

// The face only serves to find its parent file, and the erase is keyed on that file's id. Deleting
// one face of a file with several therefore concerns the file as a whole. A missing setup, face or
// parent leaves everything as it is.
void GaugeFontDialog::deleteEmbeddedFont(const zarn::RCPtr<SetupItem>& face)
{
    if (!setup_ || !face)
        return;
    const zarn::RCPtr<SetupItem> file = face->parentItem();
    if (!file)
        return;
    setup_->eraseFont(getString(file.get(), VID_FONT));
    vectorFaces_.rebuild();
    GaugeFontFacesModel::instance().reload();
}

// The application settings may be null; then the dialog opens without a start folder and nothing
// is remembered.
void GaugeFontDialog::onAddButton()
{
    zarn::ISettings* settings = zarn::appUserSettings();
    gw::FileDialogOptions options;
    options.message = zarn::translate(u"Select Font File");
    if (settings != nullptr)
        options.directory = settings->value(kFontFolderSetting, zarn::Variant(String())).toString();
    options.wildcard = zarn::translate(u"Font Files (*.ttf;*.otf;*.ttc)|*.ttf;*.otf;*.ttc");
    options.style = wxFD_OPEN | wxFD_FILE_MUST_EXIST;
    if (!fileChooser()(this, options))
        return;
    // The folder is stored as soon as a file is chosen, so it is remembered even when the font is
    // refused later or the licence is declined.
    if (settings != nullptr)
        settings->setValue(kFontFolderSetting, zarn::Variant(zarn::parentPath(options.path)));
    addFontFile(options.path);
}

// Acts only while the vector side is shown, and only when a row is selected; otherwise a press has
// no effect.
void GaugeFontDialog::onDeleteButton()
{
    if (!vectorRadio_->GetValue())
        return;
    const int row = selectedRow(*vectorFacesGrid_);
    if (row >= 0)
        deleteEmbeddedFont(vectorFaces_.faceAt(row));
}

// The order of the steps matters. Controls must exist before the layout places them, the embedded
// faces must be listed before setFont looks for one, and the signals are connected after setFont
// so that the first fill triggers no handler.
GaugeFontDialog::GaugeFontDialog(wxWindow* parent, const String& title, const GaugeFont& font,
                                 std::shared_ptr<Setup> setup)
    : Dialog(parent, title, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER, wxS("GaugeFontDialog")),
      sampleText_(zarn::translate(u"The Quick Brown Fox\nJumps Over The Lazy Dog.")),
      deviceFont_(makeFontTablePreview())
{
    // Uses the parameter because setup_ is not filled until later, when the pointer is moved. With
    // no setup, or one of another type, the font manager receives null.
    fonts_ = std::make_unique<FontManagerWx>(dynamic_cast<SetupModel*>(setup.get()),
                                             FontManagerWx::kPurposeDeviceFonts);
    // Without a setup this is the only source of the code page, so the sample text can still be
    // rasterised.
    buildTextCodePage(codePage_, zarn::toUtf8(sampleText_));
    buildControls();
    buildLayout();

    setup_ = std::move(setup);
    if (setup_) {
        // A display without vector fonts loses the choice of type altogether. The flag has to be
        // cleared before setFont, which then turns a vector font it is given into a bitmap one.
        if (!setup_->displayTypeInfo().may_support_vector_fonts) {
            vectorAllowed_ = false;
            fontTypeDiv_->Hide();
            bitmapRadio_->Hide();
            vectorRadio_->Hide();
            bitmapRadio_->SetValue(true);
        }
        buildSetupCodePage(codePage_, setup_->session());
        rebuildEmbeddedFaces();
    }
    setFont(font);
    wire();
    // 600 by 500, or more where the controls need more room.
    wxSize size = GetBestSize();
    size.IncTo(FromDIP(wxSize(600, 500)));
    SetSize(size);
    CentreOnParent();
    // Loading comes last so that a stored geometry wins over the default size and centring above.
    // The stored emulation flag also redraws the preview, which needs the controls and the font in
    // place.
    settings().loadFromApp();
}

// Saves on every way out, Cancel included, as these are view settings and not part of the font.
// The child windows still exist while this body runs, so their state can be read.
GaugeFontDialog::~GaugeFontDialog() { settings().saveToApp(); }

// Builds a fresh list for each load or save. The entries refer to this dialog and its controls, so
// the list must not outlive them.
zarn::SettingsPropertyList GaugeFontDialog::settings()
{
    zarn::SettingsPropertyList list;
    list.add(gw::GeometrySetting(u"GaugeFontDialog/geometry", this));
    list.add(splitter_->stateSetting(u"GaugeFontDialog/previewSplitter"));
    // "Show Font Table" is not kept: the dialog always opens on the sample text.
    list.addLambda(
        u"GaugeFontDialog/emulateDisplay", [this] { return zarn::Variant(emulate_->GetValue()); },
        [this](const zarn::Variant& value) {
            // Setting a check box from code raises no event, so the redraw has to be requested
            // here.
            emulate_->SetValue(value.toBool());
            updateFontTablePreview();
        });
    return list;
}

void GaugeFontDialog::buildControls()
{
    auto spin = [](wxWindow* parent, int minimum, int maximum, int value) {
        return new gw::SpinBox(parent, minimum, maximum, value);
    };
    settingsPanel_ = new gw::Panel(this);
    fontTypeDiv_ = new gw::LabelDivider(settingsPanel_, zarn::translate(u"Font Type"));
    // wxRB_GROUP starts a new radio group and the next radio button joins it, which makes the two
    // exclude each other.
    bitmapRadio_ = new wxRadioButton(settingsPanel_, wxID_ANY, gw::toWx(zarn::translate(u"Bitmap")),
                                     wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    vectorRadio_ = new wxRadioButton(settingsPanel_, wxID_ANY, gw::toWx(zarn::translate(u"Vector")));
    // Bitmap is the starting state, matching the vector panel that buildLayout hides. A vector
    // font passed to setFont is then seen as a change of type, and the panels are swapped.
    bitmapRadio_->SetValue(true);

    bitmapPanel_ = new gw::Panel(settingsPanel_);
    facesGrid_ = new gw::ModelGridAuto(bitmapPanel_);
    // Sorted by name; rows are mapped back to the list before use.
    facesGrid_->setModel(&GaugeFontFacesModel::instance().sortProxy());
    facesGrid_->setCellRenderer(zarn::RCPtr<gw::GridCellRenderer>(new FontFacePreviewRenderer));
    sizeBox_ = spin(bitmapPanel_, GaugeFontSelector::kMinSize, GaugeFontSelector::kMaxSize, 14);
    bold_ = new gw::BitmapToggleButton(bitmapPanel_);
    gw::applyToggleButtonColours(*bold_, u"format-bold.png");
    italic_ = new gw::BitmapToggleButton(bitmapPanel_);
    gw::applyToggleButtonColours(*italic_, u"format-italic.png");
    offsetX_ = spin(bitmapPanel_, -1000, 1000, 0);
    offsetY_ = spin(bitmapPanel_, -1000, 1000, 0);
    cropX_ = spin(bitmapPanel_, 0, 1000, 0);
    cropY_ = spin(bitmapPanel_, 0, 1000, 0);
    optimize_ = new gw::Button(bitmapPanel_, zarn::translate(u"Optimize"));
    uncompressed_ = new wxStaticText(bitmapPanel_, wxID_ANY, gw::toWx(zarn::translate(u"Uncompressed: ?     ")));
    compressed_ = new wxStaticText(bitmapPanel_, wxID_ANY, gw::toWx(zarn::translate(u"Compressed: ?     ")));
    threshold_ = spin(bitmapPanel_, 0, 255, 0);
    legacy_ = new wxCheckBox(bitmapPanel_, wxID_ANY, gw::toWx(zarn::translate(u"Use Legacy Font Mapping")));
    clearType_ = new wxCheckBox(bitmapPanel_, wxID_ANY, gw::toWx(zarn::translate(u"Use Clear Type")));

    vectorPanel_ = new gw::Panel(settingsPanel_);
    addButton_ = new gw::Button(vectorPanel_, wxID_ANY, zarn::translate(u"Add..."),
                                gw::Icon(zarn::findThemedResource(zarn::String(u"folder-open.png"))));
    deleteButton_ = new gw::Button(vectorPanel_, wxID_ANY, zarn::translate(u"Delete"),
                                   gw::Icon(zarn::findThemedResource(zarn::String(u"delete.png"))));
    vectorFacesGrid_ = new gw::ModelGridAuto(vectorPanel_);
    vectorFacesGrid_->setModel(&vectorFaces_);
    vectorSizeBox_ = spin(vectorPanel_, GaugeFontSelector::kMinSize, GaugeFontSelector::kMaxSize, 14);
    memory_ = new wxStaticText(vectorPanel_, wxID_ANY, gw::toWx(zarn::translate(u"Memory Usage: ?     ")));
    vectorOffsetX_ = spin(vectorPanel_, -1000, 1000, 0);
    vectorOffsetY_ = spin(vectorPanel_, -1000, 1000, 0);

    emulate_ = new wxCheckBox(this, wxID_ANY, gw::toWx(zarn::translate(u"Emulate Display")));
    emulate_->SetValue(true);
    showTable_ = new wxCheckBox(this, wxID_ANY, gw::toWx(zarn::translate(u"Show Font Table")));
    preview_ = new screens::zoom::ZoomedBitmapView(this, wxBORDER_NONE);
    preview_->SetMinSize(wxSize(-1, 32));
    // The empty preview is a square of this colour: it must not show.
    preview_->SetBackgroundColour(GetBackgroundColour());
    zoomControls_ = new screens::zoom::ZoomControls(this);
    zoomControls_->setTarget(preview_);
    // The link runs both ways: the controls drive the view through setTarget, and this connection
    // brings a zoom made in the view itself back into the controls.
    preview_->viewChanged().connect(zoomControls_, [this] { zoomControls_->syncFromTarget(); });

    // A new control needs a line here to get a help id. The OK and Cancel buttons get theirs in
    // buildLayout, where they are created.
    const std::pair<const char*, wxWindow*> helpIds[] = {
        {"GaugeFontDialog/fontTypeDiv", fontTypeDiv_},
        {"GaugeFontDialog/fontTypeBitmap", bitmapRadio_},
        {"GaugeFontDialog/fontTypeVector", vectorRadio_},
        {"GaugeFontDialog/facesGrid", facesGrid_},
        {"GaugeFontDialog/fontSize", sizeBox_},
        {"GaugeFontDialog/bold", bold_},
        {"GaugeFontDialog/italic", italic_},
        {"GaugeFontDialog/offsetX", offsetX_},
        {"GaugeFontDialog/offsetY", offsetY_},
        {"GaugeFontDialog/cropX", cropX_},
        {"GaugeFontDialog/cropY", cropY_},
        {"GaugeFontDialog/optimizeCrop", optimize_},
        {"GaugeFontDialog/uncompressedSize", uncompressed_},
        {"GaugeFontDialog/compressedSize", compressed_},
        {"GaugeFontDialog/monochromeThreshold", threshold_},
        {"GaugeFontDialog/useLegacyFontMapping", legacy_},
        {"GaugeFontDialog/useClearType", clearType_},
        {"GaugeFontDialog/vectorFaceAdd", addButton_},
        {"GaugeFontDialog/vectorFaceDelete", deleteButton_},
        {"GaugeFontDialog/vectorFacesGrid", vectorFacesGrid_},
        {"GaugeFontDialog/vectorFontSize", vectorSizeBox_},
        {"GaugeFontDialog/vectorFontMemorySize", memory_},
        {"GaugeFontDialog/vectorOffsetX", vectorOffsetX_},
        {"GaugeFontDialog/vectorOffsetY", vectorOffsetY_},
        {"GaugeFontDialog/emulateDisplay", emulate_},
        {"GaugeFontDialog/showFontTable", showTable_},
        {"GaugeFontDialog/preview", preview_},
    };
    for (const auto& [id, window] : helpIds)
        gw::setHelpId(id, window);
}

// Nests the sizers from the inside out: the two font panels, the settings column, the preview
// column, then the splitter above the buttons. Distances pass through FromDIP so that they scale
// with the screen's resolution.
void GaugeFontDialog::buildLayout()
{
    const int space = FromDIP(6);
    auto label = [](wxWindow* parent, const char16_t* text) {
        return new wxStaticText(parent, wxID_ANY, gw::toWx(zarn::translate(text)));
    };

    auto* bitmapSizer = new wxBoxSizer(wxVERTICAL);
    bitmapSizer->Add(new gw::LabelDivider(bitmapPanel_, zarn::translate(u"Bitmap Font")), 0, wxEXPAND);
    bitmapSizer->Add(facesGrid_, 1, wxEXPAND);
    auto* styleRow = new wxBoxSizer(wxHORIZONTAL);
    styleRow->Add(bold_, 0, wxALIGN_CENTER_VERTICAL);
    styleRow->Add(italic_, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 1);
    styleRow->AddStretchSpacer();
    styleRow->Add(label(bitmapPanel_, u"Size"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, space);
    styleRow->Add(sizeBox_, 0, wxALIGN_CENTER_VERTICAL);
    bitmapSizer->Add(styleRow, 0, wxEXPAND | wxTOP, space);
    bitmapSizer->Add(new gw::LabelDivider(bitmapPanel_, zarn::translate(u"Offset / Crop")), 0, wxEXPAND | wxTOP,
                     space);
    auto* crop = new wxFlexGridSizer(4, space, space);
    crop->Add(label(bitmapPanel_, u"X"), 0, wxALIGN_CENTER_VERTICAL);
    crop->Add(offsetX_, 1, wxEXPAND);
    crop->Add(label(bitmapPanel_, u"Y"), 0, wxALIGN_CENTER_VERTICAL);
    crop->Add(offsetY_, 1, wxEXPAND);
    crop->Add(label(bitmapPanel_, u"W"), 0, wxALIGN_CENTER_VERTICAL);
    crop->Add(cropX_, 1, wxEXPAND);
    crop->Add(label(bitmapPanel_, u"H"), 0, wxALIGN_CENTER_VERTICAL);
    crop->Add(cropY_, 1, wxEXPAND);
    // Columns count from zero, so 1 and 3 are the spin boxes. They share the spare width while the
    // letters in columns 0 and 2 keep theirs.
    crop->AddGrowableCol(1);
    crop->AddGrowableCol(3);
    bitmapSizer->Add(crop, 0, wxEXPAND | wxTOP, space);
    bitmapSizer->Add(optimize_, 0, wxTOP, space);
    bitmapSizer->Add(uncompressed_, 0, wxTOP, space);
    bitmapSizer->Add(compressed_, 0);
    bitmapSizer->Add(new gw::LabelDivider(bitmapPanel_, zarn::translate(u"Rendering")), 0, wxEXPAND | wxTOP,
                     space);
    auto* thresholdRow = new wxBoxSizer(wxHORIZONTAL);
    thresholdRow->Add(label(bitmapPanel_, u"Monochrome Threshold"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, space);
    thresholdRow->Add(threshold_, 1, wxALIGN_CENTER_VERTICAL);
    bitmapSizer->Add(thresholdRow, 0, wxEXPAND | wxTOP, space);
    bitmapSizer->Add(legacy_, 0, wxTOP, space);
    bitmapSizer->Add(clearType_, 0, wxTOP, space);
    bitmapPanel_->SetSizer(bitmapSizer);

    auto* vectorSizer = new wxBoxSizer(wxVERTICAL);
    vectorSizer->Add(new gw::LabelDivider(vectorPanel_, zarn::translate(u"Vector Font")), 0, wxEXPAND);
    auto* fileRow = new wxBoxSizer(wxHORIZONTAL);
    fileRow->Add(addButton_, 0);
    fileRow->Add(deleteButton_, 0, wxLEFT, space);
    vectorSizer->Add(fileRow, 0, wxTOP | wxBOTTOM, space);
    vectorSizer->Add(vectorFacesGrid_, 1, wxEXPAND);
    auto* vectorSizeRow = new wxBoxSizer(wxHORIZONTAL);
    vectorSizeRow->Add(label(vectorPanel_, u"Size"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, space);
    vectorSizeRow->Add(vectorSizeBox_, 0, wxALIGN_CENTER_VERTICAL);
    vectorSizer->Add(vectorSizeRow, 0, wxTOP, space);
    vectorSizer->Add(new gw::LabelDivider(vectorPanel_, zarn::translate(u"Offset")), 0, wxEXPAND | wxTOP, space);
    auto* vectorOffsetRow = new wxBoxSizer(wxHORIZONTAL);
    vectorOffsetRow->Add(label(vectorPanel_, u"X"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, space);
    vectorOffsetRow->Add(vectorOffsetX_, 1, wxALIGN_CENTER_VERTICAL);
    vectorOffsetRow->Add(label(vectorPanel_, u"Y"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, space);
    vectorOffsetRow->Add(vectorOffsetY_, 1, wxALIGN_CENTER_VERTICAL);
    vectorSizer->Add(vectorOffsetRow, 0, wxEXPAND | wxTOP, space);
    vectorSizer->Add(memory_, 0, wxTOP, space);
    vectorPanel_->SetSizer(vectorSizer);
    // Both panels sit in the same sizer with equal weight. A hidden one takes no room, so
    // whichever is shown fills the column; onFontTypeChanged keeps exactly one of them visible.
    vectorPanel_->Hide();

    auto* settings = new wxBoxSizer(wxVERTICAL);
    fontTypeSizer_ = new wxBoxSizer(wxVERTICAL);
    fontTypeSizer_->Add(fontTypeDiv_, 0, wxEXPAND);
    auto* radios = new wxBoxSizer(wxHORIZONTAL);
    radios->Add(bitmapRadio_, 0, wxALIGN_CENTER_VERTICAL);
    radios->Add(vectorRadio_, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, space);
    fontTypeSizer_->Add(radios, 0, wxTOP | wxBOTTOM, space);
    settings->Add(fontTypeSizer_, 0, wxEXPAND);
    settings->Add(bitmapPanel_, 1, wxEXPAND);
    settings->Add(vectorPanel_, 1, wxEXPAND);
    settingsPanel_->SetSizer(settings);
    settingsPanel_->SetMinSize(wxSize(FromDIP(300), -1));

    auto* previewColumn = new wxBoxSizer(wxVERTICAL);
    previewColumn->Add(new gw::LabelDivider(this, zarn::translate(u"Preview")), 0, wxEXPAND);
    // A narrow preview column puts the zoom controls under the check boxes
    // rather than cutting them off.
    auto* previewRow = new wxWrapSizer(wxHORIZONTAL);
    previewRow->Add(emulate_, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, space);
    previewRow->Add(showTable_, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, space);
    previewRow->Add(zoomControls_, 0, wxALIGN_CENTER_VERTICAL);
    previewColumn->Add(previewRow, 0, wxEXPAND | wxTOP | wxBOTTOM, space);
    previewColumn->Add(preview_, 1, wxEXPAND);

    splitter_ = new gw::SplitterLayout(this);
    splitter_->split(settingsPanel_, previewColumn, true);
    splitter_->setPaneSizes(FromDIP(300), -1);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    auto* ok = new gw::Button(this, zarn::translate(u"OK"), 0, wxID_OK);
    auto* cancel = new gw::Button(this, zarn::translate(u"Cancel"), 0, wxID_CANCEL);
    gw::setHelpId("GaugeFontDialog/ok", ok);
    gw::setHelpId("GaugeFontDialog/cancel", cancel);
    buttons->Add(ok, 0);
    buttons->Add(cancel, 0, wxLEFT, space);

    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(splitter_, 1, wxEXPAND | wxALL, space);
    outer->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, space);
    SetSizer(outer);
}

// Connects the controls to their handlers. Signals from the spin boxes, style buttons and grids
// also fire when code sets a value, so their handlers test updating_. The check boxes and radio
// buttons send events for user actions only and need no such test.
void GaugeFontDialog::wire()
{
    facesGrid_->selectionChanged().connect([this](const zarn::ModelSelection&) { onSystemFaceSelected(); });
    // Activating a row accepts the dialog, as long as onOk finds the font usable.
    facesGrid_->activated().connect([this](zarn::ModelIndex) { onOk(); });
    vectorFacesGrid_->selectionChanged().connect([this](const zarn::ModelSelection&) { onVectorFaceSelected(); });
    sizeBox_->valueChanged.connect([this](int size) {
        // Both size boxes feed the same font_.size, so each one also checks that its own side is
        // the chosen one.
        if (updating_ || !bitmapRadio_->GetValue())
            return;
        GaugeFont copy = font_;
        copy.size = static_cast<uint16_t>(size);
        setFont(copy);
    });
    vectorSizeBox_->valueChanged.connect([this](int size) {
        if (updating_ || !vectorRadio_->GetValue())
            return;
        GaugeFont copy = font_;
        copy.size = static_cast<uint16_t>(size);
        setFont(copy);
    });
    bold_->valueChanged().connect([this](int) { onStyleToggled(); });
    italic_->valueChanged().connect([this](int) { onStyleToggled(); });
    // Fields written straight into the font, then redrawn; offsets are shown negated.
    auto field = [this](gw::SpinBox* box, auto store) {
        // Bypasses setFont because nothing but the edited box depends on these values, and that
        // box already shows the new one.
        box->valueChanged.connect([this, store](int value) {
            if (updating_)
                return;
            store(value);
            updateFontTablePreview();
        });
    };
    // Typing 5 stores -5, and setFont negates again to show 5. Both places have to agree on the
    // sign, or the value would flip each time the controls are filled. The bitmap and vector boxes
    // write the same two offsets.
    field(offsetX_, [this](int v) { font_.offsetX = static_cast<int16_t>(-v); });
    field(vectorOffsetX_, [this](int v) { font_.offsetX = static_cast<int16_t>(-v); });
    field(offsetY_, [this](int v) { font_.offsetY = static_cast<int16_t>(-v); });
    field(vectorOffsetY_, [this](int v) { font_.offsetY = static_cast<int16_t>(-v); });
    field(cropX_, [this](int v) { font_.cropX = static_cast<int16_t>(v); });
    field(cropY_, [this](int v) { font_.cropY = static_cast<int16_t>(v); });
    field(threshold_, [this](int v) { font_.grayThreshold = static_cast<uint8_t>(v); });
    legacy_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        font_.useLogfont = legacy_->GetValue();
        updateFontTablePreview();
    });
    clearType_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        font_.useCleartype = clearType_->GetValue();
        updateFontTablePreview();
    });
    emulate_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { updateFontTablePreview(); });
    showTable_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { updateFontTablePreview(); });
    bitmapRadio_->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { onFontTypeChanged(); });
    vectorRadio_->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { onFontTypeChanged(); });
    optimize_->clicked().connect(this, &GaugeFontDialog::onOptimizeCrop);
    addButton_->clicked().connect(this, &GaugeFontDialog::onAddButton);
    deleteButton_->clicked().connect(this, &GaugeFontDialog::onDeleteButton);
    // The window takes ownership of a drop target, so there is no matching delete.
    vectorFacesGrid_->SetDropTarget(new FontFileDropTarget(*this));
}

bool GaugeFontDialog::isVectorChecked() const
{
    return vectorRadio_->GetValue();
}

void GaugeFontDialog::rebuildEmbeddedFaces()
{
    vectorFaces_.setSetup(setup_);
}

// Gives the row of the font's embedded face in vectorFaces_, or -1. The model finds the face
// itself, and the loop then compares items to learn its row; a face that is no longer valid counts
// as not found.
int GaugeFontDialog::findEmbeddedRow(const GaugeFont& font) const
{
    const zarn::RCPtr<SetupItem> face = vectorFaces_.findFace(font);
    if (!face || !face->isValid())
        return -1;
    for (int row = 0, rows = vectorFaces_.rowCount(zarn::ModelIndex()); row < rows; ++row)
        if (vectorFaces_.faceAt(row) == face)
            return row;
    return -1;
}

int GaugeFontDialog::systemRow(const String& name) const
{
    return GaugeFontSelector::faceRow(name);
}

// The list's own model: the grids show them through sorting proxies.
static zarn::Model* sourceOf(const gw::ModelGridAuto& grid, const zarn::Model* systemFaces, zarn::Model* system,
                             zarn::Model* embedded)
{
    // Any grid that does not show the sorted system faces is taken to be the embedded one, so a
    // third grid would need a case of its own here and in selectedRow.
    return grid.model() == systemFaces ? system : embedded;
}

// The row is one of the source list, not the one seen on screen.
void GaugeFontDialog::selectRow(gw::ModelGridAuto& grid, int row)
{
    // A click on a row leads through setFont back to this method; the early return then leaves the
    // user's selection untouched.
    if (selectedRow(grid) == row)
        return;
    zarn::Model* source = sourceOf(grid, &GaugeFontFacesModel::instance().sortProxy(),
                                   &GaugeFontFacesModel::instance(), &vectorFaces_);
    const zarn::ModelIndex index = source->index(row, 0, zarn::ModelIndex());
    grid.setSelectionFrom(zarn::ModelSelection(index), source);
}

// Returns the row in the source list, or -1 with nothing selected. Translating through the source
// keeps the number right under sorting: the face at source row 0 may well be displayed further
// down.
int GaugeFontDialog::selectedRow(const gw::ModelGridAuto& grid) const
{
    auto& faces = GaugeFontFacesModel::instance();
    const zarn::Model* source = grid.model() == &faces.sortProxy() ? static_cast<const zarn::Model*>(&faces)
                                                                    : static_cast<const zarn::Model*>(&vectorFaces_);
    const zarn::ModelSelection selection = grid.selectionIn(source);
    if (selection.isEmpty() || !selection.first().isValid())
        return -1;
    return selection.first().row();
}

// Finds the name to look for among the system faces. An embedded font tries the Windows name
// stored with its face, then its own display name, and falls back to the face name when both are
// empty. A bitmap font goes straight to the face name.
String GaugeFontDialog::windowsName(const GaugeFont& font) const
{
    if (font.embedded) {
        const int row = findEmbeddedRow(font);
        if (row >= 0) {
            const String name = getString(vectorFaces_.faceAt(row).get(), VID_FONT_WINDOWS_NAME);
            if (!name.empty())
                return name;
        }
        if (!font.embeddedDisplayName.empty())
            return font.embeddedDisplayName;
    }
    return font.faceName;
}

// The row must hold a face, since it is used without a test; setFont calls this only after finding
// one. The label takes the first name that is not empty: file name, font family, then the font id
// of the file. A size that cannot be read shows as 0.
void GaugeFontDialog::showMemory(int row)
{
    const SetupItem& face = *vectorFaces_.faceAt(row);
    const zarn::RCPtr<SetupItem> file = face.parentItem();
    String name = getString(file.get(), VID_FILE_NAME);
    if (name.empty())
        name = getString(&face, VID_FONT_FAMILY);
    if (name.empty())
        name = getString(file.get(), VID_FONT);
    uint32_t bytes = 0;
    if (file)
        file->getValueTP<uint32_t>(VID_DATA_SIZE, &bytes);
    memory_->SetLabel(gw::toWx(zarn::format(String(u"%0: %1")).arg(name).arg(zarn::formatBinarySize(bytes)).str()));
}

// The central path for a changed font: stores it, brings radio buttons, grid and boxes into line,
// redraws, then scrolls to the face. A face that is in neither list is still kept in font_; there
// is just no row to select.
void GaugeFontDialog::setFont(const GaugeFont& font)
{
    // The font is replaced by a bitmap one under its Windows name and sent through again. This
    // relies on setBitmapFace clearing the embedded flag, or the call would repeat without end.
    if (isVectorFont(font) && !vectorAllowed_) {
        GaugeFont copy = font;
        copy.setBitmapFace(windowsName(font));
        setFont(copy);
        return;
    }
    font_ = font;
    bool typeChanged = false;
    int found = -1;
    gw::ModelGridAuto* grid = nullptr;
    // Every value set from here to the reset would otherwise reach the handlers in wire(), and
    // they would call setFont again with half-filled controls.
    updating_ = true;
    if (isVectorFont(font)) {
        if (!vectorRadio_->GetValue()) {
            vectorRadio_->SetValue(true);
            typeChanged = true;
        }
        found = findEmbeddedRow(font);
        if (found >= 0) {
            selectRow(*vectorFacesGrid_, found);
            showMemory(found);
            grid = vectorFacesGrid_;
        }
        // A size of 0 means none was given, so the box keeps its last value.
        if (font.size != 0)
            vectorSizeBox_->setValue(font.size);
        vectorOffsetX_->setValue(-font.offsetX);
        vectorOffsetY_->setValue(-font.offsetY);
    } else {
        if (!bitmapRadio_->GetValue()) {
            bitmapRadio_->SetValue(true);
            typeChanged = true;
        }
        found = systemRow(font.faceName);
        if (found >= 0) {
            selectRow(*facesGrid_, found);
            grid = facesGrid_;
        }
        if (font.size != 0)
            sizeBox_->setValue(font.size);
        bold_->setValue((font.style & GaugeFont::kBold) != 0 ? 1 : 0);
        italic_->setValue((font.style & GaugeFont::kItalic) != 0 ? 1 : 0);
        offsetX_->setValue(-font.offsetX);
        offsetY_->setValue(-font.offsetY);
        cropX_->setValue(font.cropX);
        cropY_->setValue(font.cropY);
        threshold_->setValue(font.grayThreshold);
        legacy_->SetValue(font.useLogfont);
        clearType_->SetValue(font.useCleartype);
    }
    updating_ = false;
    updateFontTablePreview();
    // Scrolling takes a row as displayed. The system faces are sorted, so the source row is mapped
    // through the proxy first; the vector grid shows its list directly and can use the row
    // unchanged.
    if (grid == facesGrid_ && found >= 0) {
        auto& faces = GaugeFontFacesModel::instance();
        grid->ensureVisible(faces.sortProxy().mapFromSource(faces.index(found, 0, zarn::ModelIndex())));
    } else if (grid != nullptr && found >= 0) {
        grid->ensureVisible(grid->model()->index(found, 0, zarn::ModelIndex()));
    }
    // Setting a radio button from code sends no event, so the panels are swapped by a direct call.
    // It comes last because it ends in a second setFont, which finds the button already right and
    // stops there.
    if (typeChanged)
        onFontTypeChanged();
}

// Shows the panel for the chosen type and fits font_ to it. After a click font_ still has the old
// type and is converted; when called from setFont it already has the new one.
void GaugeFontDialog::onFontTypeChanged()
{
    wxWindowUpdateLocker freeze(this);
    const bool bitmap = bitmapRadio_->GetValue();
    emulate_->Show(bitmap);
    showTable_->Show(bitmap);
    bitmapPanel_->Show(bitmap);
    vectorPanel_->Show(!bitmap);
    Layout();
    settingsPanel_->Layout();

    // The outgoing font is remembered by its own type before it is replaced, so switching there
    // and back can restore a font that has no counterpart on the other side.
    if (isVectorFont(font_))
        lastVector_ = font_;
    else
        lastBitmap_ = font_;

    GaugeFont next;
    if (bitmap) {
        // Three choices in order: the same face if the system has one under its Windows name, the
        // last bitmap font used in this dialog, or Arial in the current size.
        next = font_;
        const String name = windowsName(next);
        if (systemRow(name) >= 0) {
            next.setBitmapFace(name);
            next.useLogfont = false;
        } else if (lastBitmap_.isUsable()) {
            next = lastBitmap_;
        } else {
            next = GaugeFont();
            next.size = font_.size;
            next.setBitmapFace(u"Arial");
        }
    } else {
        // A matching embedded face is taken over with the size and offsets of the current font. A
        // call from setFont with a face the setup does not hold ends in the next branch:
        // lastVector_ was just set to font_, so a usable font passes through unchanged.
        const int row = findEmbeddedRow(font_);
        if (row >= 0) {
            next.fromEmbeddedFace(*vectorFaces_.faceAt(row));
            next.size = font_.size;
            next.offsetX = font_.offsetX;
            next.offsetY = font_.offsetY;
        } else if (lastVector_.isUsable()) {
            next = lastVector_;
        } else {
            next.size = font_.size;
            // With nothing to go back to, the first embedded face is used. An empty list gives an
            // empty vector font, so the dialog can show the vector side before any file has been
            // added.
            if (const zarn::RCPtr<SetupItem> first = vectorFaces_.faceAt(0))
                next.fromEmbeddedFace(*first);
            else
                next.setEmptyVector();
        }
    }
    // Both radio buttons already show the type: this setFont does not come back here.
    setFont(next);
}

void GaugeFontDialog::onSystemFaceSelected()
{
    if (updating_ || !bitmapRadio_->GetValue())
        return;
    const int row = selectedRow(*facesGrid_);
    if (row < 0)
        return;
    const String name = GaugeFontSelector::faceName(row);
    // Copying font_ carries the current size, style, offsets and crop into the call, so that a
    // change of face does not start from a blank font.
    GaugeFont copy = font_;
    copy.setBitmapFace(name);
    setFont(copy);
}

void GaugeFontDialog::onVectorFaceSelected()
{
    if (updating_ || !vectorRadio_->GetValue())
        return;
    const int row = selectedRow(*vectorFacesGrid_);
    // With nothing selected the row is -1, and the test below depends on faceAt answering that
    // with null.
    const zarn::RCPtr<SetupItem> face = vectorFaces_.faceAt(row);
    if (!face)
        return;
    GaugeFont copy = font_;
    copy.fromEmbeddedFace(*face);
    setFont(copy);
}

// Both bits are cleared and then read again from the buttons, so one handler serves either button
// and other style bits survive. With bold and italic set and bold released, only italic is put
// back.
void GaugeFontDialog::onStyleToggled()
{
    if (updating_)
        return;
    GaugeFont copy = font_;
    copy.style &= ~(GaugeFont::kBold | GaugeFont::kItalic);
    if (bold_->getValue() != 0)
        copy.style |= GaugeFont::kBold;
    if (italic_->getValue() != 0)
        copy.style |= GaugeFont::kItalic;
    setFont(copy);
}

// The dialog stays open on an unusable font, so a caller that sees wxID_OK has a font that passed
// isUsable.
void GaugeFontDialog::onOk()
{
    if (!font_.isUsable()) {
        warnOrLog(this, zarn::translate(u"Invalid Font\n\nA valid font must be selected"), wxOK | wxICON_WARNING);
        return;
    }
    endDialog(wxID_OK);
}

// Rasterising is costly and runs only for a font that differs from the last one previewed. The
// picture is composed on every call, which lets the two preview check boxes take effect without
// rasterising again.
void GaugeFontDialog::updateFontTablePreview()
{
    // The Clear Type flag is compared separately so that a change of it alone also rasterises
    // again. The first call counts as a change, since lastPreviewed_ holds nothing real yet.
    const bool changed = !previewedOnce_ || !(font_ == lastPreviewed_) ||
                         font_.useCleartype != lastPreviewed_.useCleartype;
    if (changed) {
        previewedOnce_ = true;
        lastPreviewed_ = font_;
        if (!isVectorFont(font_)) {
            // Cleared before the attempt, so a failed or skipped run cannot pass off the previous
            // font's glyphs as the new ones. Both sizes then read 0. Vector fonts leave the flag
            // as it was, which is why drawTextPreview tests the font type as well.
            deviceFontValid_ = false;
            try {
                if (font_.isUsable() && deviceFont_) {
                    deviceFont_->rasterise(font_, codePage_, *fonts_);
                    deviceFontValid_ = true;
                }
            } catch (const std::exception& error) {
                wxLogDebug("font table: %s", error.what());
            }
            const uint64_t raw = deviceFontValid_ ? deviceFont_->uncompressedSize() : 0;
            const uint64_t packed = deviceFontValid_ ? deviceFont_->compressedSize() : 0;
            uncompressed_->SetLabel(
                gw::toWx(zarn::translate(u"Uncompressed: %0").arg(zarn::formatBinarySize(raw)).str()));
            compressed_->SetLabel(
                gw::toWx(zarn::translate(u"Compressed: %0").arg(zarn::formatBinarySize(packed)).str()));
        }
    }
    const wxColour background = GetBackgroundColour();
    wxBitmap bitmap;
    // An unusable font gives a small blank square in the background colour. The inner scope
    // releases the bitmap from the drawing context before the preview receives it. Vector fonts
    // have no table, so they show the sample text whatever the check box says.
    if (!lastPreviewed_.isUsable()) {
        bitmap.Create(10, 10);
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(background));
        dc.Clear();
    } else if (!showTable_->GetValue() || isVectorFont(lastPreviewed_)) {
        drawTextPreview(bitmap, lastPreviewed_);
    } else {
        drawTablePreview(bitmap);
    }
    previewBitmap_ = bitmap;
    preview_->setBitmap(bitmap);
}

// Measures the sample text, sizes a canvas to hold it, draws either with the display's own glyphs
// or with the gauge renderer, and finally outlines one character cell. Glyph drawing applies only
// to bitmap fonts with emulation on.
void GaugeFontDialog::drawTextPreview(wxBitmap& bitmap, const GaugeFont& font)
{
    const wxColour background = GetBackgroundColour();
    const wxColour text = preview_->GetForegroundColour();
    const bool bitmapFont = !isVectorFont(font);
    FontExtent extent;
    // A failed measurement is not fatal: the clamp further down still gives a canvas of at least 1
    // by 1.
    try {
        extent = fontTextExtent(fonts_->metrics(font), sampleText_);
    } catch (const std::exception&) {
    }
    // A crop of 0 means the cell is not cropped, so the rasterised cell size is used. For a vector
    // font it stays 0, and no outline is drawn.
    int cellWidth = font.cropX;
    int cellHeight = font.cropY;
    if (bitmapFont && deviceFontValid_) {
        if (cellWidth == 0)
            cellWidth = deviceFont_->cellWidth();
        if (cellHeight == 0)
            cellHeight = deviceFont_->cellHeight();
    }
    std::vector<String> lines;
    {
        String line;
        for (char16_t c : sampleText_) {
            if (c == u'\n') {
                lines.push_back(line);
                line.clear();
            } else {
                line.push_back(c);
            }
        }
        // The last line has no newline to close it and is added here. The list is therefore never
        // empty: empty text gives one empty line.
        lines.push_back(line);
    }
    const bool emulated = emulate_->GetValue() && bitmapFont;
    if (emulated && deviceFontValid_) {
        // The display's advances differ from the computer's: room for both.
        int lineWidth = 0;
        // A glyph advances by its width and the space on both sides: 1 before, 6 wide and 1 after
        // move x by 8. The widest line counts, and the maximum below keeps the larger of this and
        // the measured extent.
        for (const String& line : lines) {
            int x = 0;
            for (char16_t c : line) {
                const FontTablePreview::Glyph glyph = deviceFont_->glyph(c, codePage_);
                x += glyph.before + glyph.width + glyph.after;
            }
            lineWidth = std::max(lineWidth, x);
        }
        extent.width = std::max<int32_t>(extent.width, lineWidth);
        extent.height = std::max<int32_t>(extent.height, deviceFont_->cellHeight() * static_cast<int>(lines.size()));
    } else if (font.cropY != 0) {
        extent.height = std::max<int32_t>(extent.height, font.cropY * static_cast<int>(lines.size()));
    }
    // The canvas holds at least one whole cell. The lower bound avoids an empty picture when
    // nothing could be measured, and the upper one limits memory for huge sizes: 5000 becomes
    // 4096.
    const int width = std::clamp(std::max<int>(extent.width, cellWidth), 1, 4096);
    const int height = std::clamp(std::max<int>(extent.height, cellHeight), 1, 4096);
    const zarn::Rgba back{background.Red(), background.Green(), background.Blue(), 255};
    const zarn::Rgba ink{text.Red(), text.Green(), text.Blue(), 255};
    // The renderer draws vector fonts into 24-bit pictures only, as the display has them.
    zarn::raster::AggCanvas canvas(width, height, back, zarn::raster::AggCanvas::Format::Bgr24);

    if (!emulated) {
        try {
            GaugeRenderer renderer(*fonts_);
            renderer.attachBitmap(canvas);
            renderer.setFont(font, ink);
            // With a crop height the lines are drawn one by one at that pitch: for cropY 20 the
            // second starts at y 20. Without one, the renderer gets the whole text and spaces the
            // lines itself.
            if (font.cropY != 0) {
                int y = 0;
                for (String line : lines) {
                    // Newlines were removed by the split, so any control character left is text
                    // and gets the replacement character in this copy of the line.
                    for (char16_t& c : line)
                        if (c < 0x20)
                            c = u'\uFFFD';
                    renderer.drawText(line, GaugePoint(0, y));
                    y += font.cropY;
                }
            } else {
                renderer.drawText(sampleText_, GaugePoint(0, 0));
            }
        } catch (const std::exception& error) {
            // No face to draw with: the empty cell alone.
            wxLogDebug("font preview: %s", error.what());
        }
    } else if (deviceFontValid_) {
        deviceFont_->drawText(canvas, GaugePoint(0, 0), sampleText_, codePage_, ink);
    }
    bitmap = screens::toBitmap(canvas);
    // Outlines the first cell at the top left, drawn after the text so that it stays visible.
    if (cellWidth > 0 && cellHeight > 0) {
        wxMemoryDC dc(bitmap);
        dc.SetPen(wxPen(mixTowardsWhite(background), 1));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(0, 0, cellWidth, cellHeight);
    }
}

void GaugeFontDialog::drawTablePreview(wxBitmap& bitmap)
{
    // The type and usability of the font were settled by the caller, so this covers a font that
    // could not be rasterised. It shows the same blank square as an unusable one.
    if (!deviceFontValid_) {
        bitmap.Create(10, 10);
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(GetBackgroundColour()));
        dc.Clear();
        return;
    }
    const int sheetWidth = deviceFont_->sheetWidth();
    const int sheetHeight = deviceFont_->sheetHeight();
    // One extra pixel each way leaves room for the closing grid lines: with 16 cells of 10 pixels
    // the last vertical line lies at x 160, which needs a width of 161.
    bitmap.Create(sheetWidth + 1, sheetHeight + 1);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxBLACK_BRUSH);
    dc.Clear();
    dc.SetPen(wxPen(mixTowardsWhite(GetBackgroundColour()), 1));
    const int cellW = deviceFont_->cellWidth();
    const int cellH = deviceFont_->cellHeight();
    // Both loops include their end value, as 14 rows need 15 lines and 16 columns need 17.
    for (int i = 0; i <= 14; ++i)
        dc.DrawLine(0, i * cellH, sheetWidth, i * cellH);
    for (int j = 0; j <= 16; ++j)
        dc.DrawLine(j * cellW, 0, j * cellW, sheetHeight);
    dc.SetPen(wxPen(wxColour(128, 128, 128), 1));
    // The ink is drawn pixel by pixel after the grid, so that a glyph touching its cell border
    // covers the line and not the reverse.
    for (int y = 0; y < sheetHeight; ++y)
        for (int x = 0; x < sheetWidth; ++x)
            if (deviceFont_->ink(x, y))
                dc.DrawPoint(x, y);
}

// Shrinks the cell to the box that really holds ink. Offsets and crop are cleared first, so that
// the bounds refer to the full cell and not to an earlier crop; pressing the button twice does not
// add up.
void GaugeFontDialog::onOptimizeCrop()
{
    GaugeFont copy = font_;
    copy.offsetX = copy.offsetY = copy.cropX = copy.cropY = 0;
    // A separate preview is used for measuring, which leaves deviceFont_ and its valid flag alone
    // if rasterising throws. The font itself only changes at the end, through setFont.
    const std::unique_ptr<FontTablePreview> probe = makeFontTablePreview();
    if (!probe)
        return;
    try {
        probe->rasterise(copy, codePage_, *fonts_);
    } catch (const std::exception& error) {
        warnOrLog(this, zarn::translate(u"Could not optimize the crop: %0").arg(zarn::fromUtf8(error.what())).str(),
                  wxOK | wxICON_WARNING);
        return;
    }
    const GaugeRect ink = probe->inkBounds();
    // Ink at x 3, y 5 with size 12 by 20 gives a crop of 12 by 20 and offsets -3 and -5, which
    // move the ink to the cell's corner. The boxes show them as 3 and 5.
    copy.cropX = static_cast<int16_t>(ink.width);
    copy.cropY = static_cast<int16_t>(ink.height);
    copy.offsetX = static_cast<int16_t>(-ink.x);
    copy.offsetY = static_cast<int16_t>(-ink.y);
    setFont(copy);
}
