#pragma once
// The full editor of one gauge font: a bitmap font over the installed faces
// or a vector font over the setup's embedded faces, its size, style, offsets,
// crop and rasterising options, and a preview of the text as the computer
// draws it, as the display draws it, or of the font table.

#include "zarn/settings/SettingsProperty.h"
#include <screens/fonts/CustomCodePage.h>
#include <screens/fonts/EmbeddedFontFacesModel.h>

#include <wx/bitmap.h>

#include "zarn/base/RCPtr.h"
#include "zarn/base/String.h"
#include "zarn/domain/GaugeFont.h"
#include "zarn/gui/wx/core/Dialog.h"

#include <functional>
#include <memory>
#include <vector>

class wxCheckBox;
class wxRadioButton;
class wxStaticText;
class wxWindow;
class wxSizer;

class FontManagerWx;
class Setup;
class SetupItem;

class FontTablePreview;

namespace zarn::gui::wx {
class BitmapToggleButton;
class Button;
class LabelDivider;
class ModelGridAuto;
class Panel;
class SpinBox;
class SplitterLayout;
struct FileDialogOptions;
}

namespace screens::zoom {
class ZoomControls;
class ZoomedBitmapView;
}

class GaugeFontDialog : public zarn::gui::wx::Dialog {
public:
    GaugeFontDialog(wxWindow* parent, const zarn::String& title, const zarn::GaugeFont& font,
                    std::shared_ptr<Setup> setup);
    ~GaugeFontDialog() override;

    void setFont(const zarn::GaugeFont& font);
    void onFontTypeChanged();
    void updateFontTablePreview();
    // Ends with OK for a usable font; otherwise "Invalid Font" and stays.
    void onOk();
    void onAffirmative() override { onOk(); }
    void onOptimizeCrop();

    // Embeds a font file after the user confirms the right to: its first
    // face becomes the font. Unreadable names: "Failed to read font information".
    void addFontFile(const zarn::String& path);
    // Posts an add for each .ttf, .otf or .ttc path, in order; false when none is one.
    bool onDropFontFiles(const std::vector<zarn::String>& paths);
    // Erases the whole file that holds the face.
    void deleteEmbeddedFont(const zarn::RCPtr<SetupItem>& face);
    void onAddButton();
    void onDeleteButton();

    // Asks the licence question; 5103 (Yes) embeds. A test may answer instead.
    using Question = std::function<int(wxWindow*, const zarn::String&)>;
    static void setLicenceQuestion(Question question);
    // Shows the file dialog of "Add..."; true on OK. A test may choose instead.
    using FileChooser = std::function<bool(wxWindow*, zarn::gui::wx::FileDialogOptions&)>;
    static void setFileChooser(FileChooser chooser);
    // The user setting that keeps the folder of the last font file added.
    static constexpr char16_t kFontFolderSetting[] = u"fonts";

    // The face name under which the toolkit knows the font.
    zarn::String windowsName(const zarn::GaugeFont& font) const;

    const zarn::GaugeFont& font() const noexcept { return font_; }
    bool vectorFontsAllowed() const noexcept { return vectorAllowed_; }
    bool isVectorChecked() const;
    const wxBitmap& previewBitmap() const noexcept { return previewBitmap_; }
    const zarn::String& sampleText() const noexcept { return sampleText_; }

    // Controls, for the owner's tests.
    wxRadioButton* bitmapRadio() const noexcept { return bitmapRadio_; }
    wxRadioButton* vectorRadio() const noexcept { return vectorRadio_; }
    zarn::gui::wx::LabelDivider* fontTypeDivider() const noexcept { return fontTypeDiv_; }
    zarn::gui::wx::Panel* bitmapPanel() const noexcept { return bitmapPanel_; }
    zarn::gui::wx::Panel* vectorPanel() const noexcept { return vectorPanel_; }
    zarn::gui::wx::ModelGridAuto* facesGrid() const noexcept { return facesGrid_; }
    zarn::gui::wx::ModelGridAuto* vectorFacesGrid() const noexcept { return vectorFacesGrid_; }
    zarn::gui::wx::SpinBox* sizeBox() const noexcept { return sizeBox_; }
    zarn::gui::wx::SpinBox* vectorSizeBox() const noexcept { return vectorSizeBox_; }
    zarn::gui::wx::BitmapToggleButton* boldToggle() const noexcept { return bold_; }
    zarn::gui::wx::BitmapToggleButton* italicToggle() const noexcept { return italic_; }
    zarn::gui::wx::SpinBox* offsetXBox() const noexcept { return offsetX_; }
    zarn::gui::wx::SpinBox* offsetYBox() const noexcept { return offsetY_; }
    zarn::gui::wx::SpinBox* cropXBox() const noexcept { return cropX_; }
    zarn::gui::wx::SpinBox* cropYBox() const noexcept { return cropY_; }
    zarn::gui::wx::SpinBox* thresholdBox() const noexcept { return threshold_; }
    zarn::gui::wx::SpinBox* vectorOffsetXBox() const noexcept { return vectorOffsetX_; }
    zarn::gui::wx::SpinBox* vectorOffsetYBox() const noexcept { return vectorOffsetY_; }
    zarn::gui::wx::Button* optimizeButton() const noexcept { return optimize_; }
    zarn::gui::wx::Button* addButton() const noexcept { return addButton_; }
    zarn::gui::wx::Button* deleteButton() const noexcept { return deleteButton_; }
    EmbeddedFontFacesModel& embeddedFaces() noexcept { return vectorFaces_; }
    wxStaticText* uncompressedLabel() const noexcept { return uncompressed_; }
    wxStaticText* compressedLabel() const noexcept { return compressed_; }
    wxStaticText* memoryLabel() const noexcept { return memory_; }
    wxCheckBox* legacyMappingBox() const noexcept { return legacy_; }
    wxCheckBox* clearTypeBox() const noexcept { return clearType_; }
    wxCheckBox* emulateDisplayBox() const noexcept { return emulate_; }
    wxCheckBox* showTableBox() const noexcept { return showTable_; }
    screens::zoom::ZoomedBitmapView* preview() const noexcept { return preview_; }
    screens::zoom::ZoomControls* zoomControls() const noexcept { return zoomControls_; }
    zarn::gui::wx::SplitterLayout* splitter() const noexcept { return splitter_; }

    // The window's geometry, the splitter and "Emulate Display", restored at
    // the end of construction and saved when the dialog goes.
    zarn::SettingsPropertyList settings();

private:
    void buildControls();
    void buildLayout();
    void wire();
    void rebuildEmbeddedFaces();
    int findEmbeddedRow(const zarn::GaugeFont& font) const;
    int systemRow(const zarn::String& name) const;
    void selectRow(zarn::gui::wx::ModelGridAuto& grid, int row);
    int selectedRow(const zarn::gui::wx::ModelGridAuto& grid) const;
    void onSystemFaceSelected();
    void onVectorFaceSelected();
    void onStyleToggled();
    void drawTextPreview(wxBitmap& bitmap, const zarn::GaugeFont& font);
    void drawTablePreview(wxBitmap& bitmap);
    void showMemory(int row);

    std::shared_ptr<Setup> setup_;
    bool vectorAllowed_ = true;
    zarn::GaugeFont font_;
    zarn::GaugeFont lastPreviewed_;
    bool previewedOnce_ = false;
    zarn::GaugeFont lastBitmap_;
    zarn::GaugeFont lastVector_;
    zarn::String sampleText_;
    std::unique_ptr<FontManagerWx> fonts_;
    CustomCodePage codePage_;
    std::unique_ptr<FontTablePreview> deviceFont_;
    bool deviceFontValid_ = false;
    wxBitmap previewBitmap_;
    EmbeddedFontFacesModel vectorFaces_;
    bool updating_ = false;

    wxRadioButton* bitmapRadio_ = nullptr;
    wxRadioButton* vectorRadio_ = nullptr;
    zarn::gui::wx::LabelDivider* fontTypeDiv_ = nullptr;
    wxSizer* fontTypeSizer_ = nullptr;
    zarn::gui::wx::Panel* settingsPanel_ = nullptr;
    zarn::gui::wx::Panel* bitmapPanel_ = nullptr;
    zarn::gui::wx::Panel* vectorPanel_ = nullptr;
    zarn::gui::wx::ModelGridAuto* facesGrid_ = nullptr;
    zarn::gui::wx::ModelGridAuto* vectorFacesGrid_ = nullptr;
    zarn::gui::wx::SpinBox* sizeBox_ = nullptr;
    zarn::gui::wx::SpinBox* vectorSizeBox_ = nullptr;
    zarn::gui::wx::BitmapToggleButton* bold_ = nullptr;
    zarn::gui::wx::BitmapToggleButton* italic_ = nullptr;
    zarn::gui::wx::SpinBox* offsetX_ = nullptr;
    zarn::gui::wx::SpinBox* offsetY_ = nullptr;
    zarn::gui::wx::SpinBox* cropX_ = nullptr;
    zarn::gui::wx::SpinBox* cropY_ = nullptr;
    zarn::gui::wx::SpinBox* threshold_ = nullptr;
    zarn::gui::wx::SpinBox* vectorOffsetX_ = nullptr;
    zarn::gui::wx::SpinBox* vectorOffsetY_ = nullptr;
    zarn::gui::wx::Button* optimize_ = nullptr;
    zarn::gui::wx::Button* addButton_ = nullptr;
    zarn::gui::wx::Button* deleteButton_ = nullptr;
    wxStaticText* uncompressed_ = nullptr;
    wxStaticText* compressed_ = nullptr;
    wxStaticText* memory_ = nullptr;
    wxCheckBox* legacy_ = nullptr;
    wxCheckBox* clearType_ = nullptr;
    wxCheckBox* emulate_ = nullptr;
    wxCheckBox* showTable_ = nullptr;
    screens::zoom::ZoomedBitmapView* preview_ = nullptr;
    screens::zoom::ZoomControls* zoomControls_ = nullptr;
    zarn::gui::wx::SplitterLayout* splitter_ = nullptr;
};
