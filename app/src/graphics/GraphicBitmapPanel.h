#pragma once
// The configure tab's Images page: a thumbnail list of the setup's stored
// graphics beside the details of the selected ones (file, resolution, stored
// size, where they are used, dithering), a preview, and the commands Delete,
// Replace, Merge, Import, Export and Delete All Unused. Every command that
// changes the setup is one named undo step.

#include <functional>
#include <memory>
#include <vector>

#include "panels/AppPanel.h"
#include "zarn/base/GuardedObject.h"
#include "zarn/base/RCPtr.h"
#include "zarn/base/String.h"
#include "zarn/gui/wx/dialog/MessageBox.h"

class Graphic;
class GraphicModel;
class GraphicSource;
class GraphicGrid;
class Setup;
class SetupItem;

namespace screens::zoom {
class ZoomedBitmapView;
class ZoomControls;
} // namespace screens::zoom

namespace zarn::gui::wx {
class Button;
class CheckBox;
class Label;
class LabelSelectable;
class Panel;
class Splitter;
} // namespace zarn::gui::wx

namespace vantic::graphics {

// The details of one graphic, or of the selection merged.
struct GraphicInfo {
    zarn::String filename;
    zarn::String resolution;
    zarn::String size;
    zarn::String whereUsed;
    // 0 off, 1 on, 2 mixed.
    int dither = 1;
};

class GraphicBitmapPanel : public panels::AppPanel {
public:
    explicit GraphicBitmapPanel(wxWindow* parent);
    ~GraphicBitmapPanel() override;

    void setSetup(std::shared_ptr<Setup> setup) override;
    // Selects the item's row when it is a stored graphic. The page never
    // claims the item, so the tab goes on asking the other pages.
    bool navigateTo(const zarn::RCPtr<SetupItem>& item) override;
    bool showItem(const zarn::RCPtr<SetupItem>& item) { return navigateTo(item); }

    // The details of one stored graphic of the setup.
    static GraphicInfo infoOf(const Graphic& graphic, Setup& setup);
    // The selection's details: equal texts stay, differing ones read
    // "{Multiple}"; no user gives "[unused]".
    GraphicInfo collectInfo() const;
    void refreshDetails();
    void updateButtons();

    // The commands, as the buttons and the check box run them.
    void setDithering();
    void deleteAllUnused();
    void deleteSelected();
    void replaceSelected();
    void mergeSelected();
    void importGraphic();
    void exportSelected();

    // The questions the commands ask. The defaults show the program's
    // dialogs; tests answer them.
    // An image file to read or to write, from an initial path; empty: cancelled.
    using PathQuestion = std::function<zarn::String(const zarn::String& initial)>;
    void setOpenQuestion(PathQuestion question) { openQuestion_ = std::move(question); }
    void setSaveQuestion(PathQuestion question) { saveQuestion_ = std::move(question); }
    // A folder for an export of several graphics, from a starting folder.
    void setFolderQuestion(PathQuestion question) { folderQuestion_ = std::move(question); }

    // The rows selected, in selection order, once each.
    std::vector<int> selectedRows() const;
    GraphicModel* graphicModel() const noexcept { return model_; }
    GraphicGrid* list() const noexcept { return list_; }
    zarn::gui::wx::Splitter* splitter() const noexcept { return splitter_; }
    zarn::gui::wx::LabelSelectable* filenameLabel() const noexcept { return filename_; }
    zarn::gui::wx::LabelSelectable* resolutionLabel() const noexcept { return resolution_; }
    zarn::gui::wx::LabelSelectable* sizeLabel() const noexcept { return size_; }
    zarn::gui::wx::LabelSelectable* whereUsedLabel() const noexcept { return whereUsed_; }
    zarn::gui::wx::CheckBox* ditherBox() const noexcept { return dither_; }
    zarn::gui::wx::Button* deleteButton() const noexcept { return delete_; }
    zarn::gui::wx::Button* replaceButton() const noexcept { return replace_; }
    zarn::gui::wx::Button* mergeButton() const noexcept { return merge_; }
    zarn::gui::wx::Button* importButton() const noexcept { return import_; }
    zarn::gui::wx::Button* exportButton() const noexcept { return export_; }
    zarn::gui::wx::Button* deleteUnusedButton() const noexcept { return deleteUnused_; }
    screens::zoom::ZoomedBitmapView* preview() const noexcept { return preview_; }
    screens::zoom::ZoomControls* zoomControls() const noexcept { return zoom_; }

private:
    void buildControls();
    void bindHelpIds();
    void detachModel();
    void selectGraphic(const Graphic* graphic, bool scroll);
    std::vector<zarn::GuardedPtr<GraphicSource>> selectedSources() const;
    // One source of an export of several; false when the user cancelled.
    bool exportOne(GraphicSource& source, const zarn::String& folder, int& remembered,
                   std::vector<zarn::String>& written, zarn::String& failures);
    // A box of the style, or the last message while boxes are suppressed.
    void tell(const zarn::String& text, long style);
    void tellFailures(const zarn::String& failures);

    GraphicModel* model_ = nullptr;
    bool refreshing_ = false;
    PathQuestion openQuestion_;
    PathQuestion saveQuestion_;
    PathQuestion folderQuestion_;

    zarn::gui::wx::Splitter* splitter_ = nullptr;
    GraphicGrid* list_ = nullptr;
    zarn::gui::wx::Panel* details_ = nullptr;
    zarn::gui::wx::Label* filenameCaption_ = nullptr;
    zarn::gui::wx::Label* resolutionCaption_ = nullptr;
    zarn::gui::wx::Label* sizeCaption_ = nullptr;
    zarn::gui::wx::Label* whereUsedCaption_ = nullptr;
    zarn::gui::wx::LabelSelectable* filename_ = nullptr;
    zarn::gui::wx::LabelSelectable* resolution_ = nullptr;
    zarn::gui::wx::LabelSelectable* size_ = nullptr;
    zarn::gui::wx::LabelSelectable* whereUsed_ = nullptr;
    zarn::gui::wx::CheckBox* dither_ = nullptr;
    zarn::gui::wx::Button* delete_ = nullptr;
    zarn::gui::wx::Button* replace_ = nullptr;
    zarn::gui::wx::Button* merge_ = nullptr;
    zarn::gui::wx::Button* import_ = nullptr;
    zarn::gui::wx::Button* export_ = nullptr;
    zarn::gui::wx::Button* deleteUnused_ = nullptr;
    screens::zoom::ZoomedBitmapView* preview_ = nullptr;
    screens::zoom::ZoomControls* zoom_ = nullptr;
};

} // namespace vantic::graphics
