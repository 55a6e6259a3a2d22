#pragma once
// The page of a channel whose conversion comes from the program's sensor
// library (conversion type 3): a category, that category's sensors, and the
// chosen sensor's notes beside them. Choosing a sensor copies it into the
// channel; showing a channel selects the library sensor it already uses.
// The sensors show through a sort the user sets on the list's header, which
// is kept in the user settings with the splitter.

#include <channels/pages/ChannelEditorPage.h>

#include "zarn/model/ModelProxySort.h"

#include <memory>

class SensorCategory;
class SensorLibrary;
class SensorLibraryItem;
class wxHtmlWindow;

namespace zarn::gui::wx {
class HeaderView;
class ModelComboBox;
class ModelGridAuto;
class Splitter;
} // namespace zarn::gui::wx

namespace channels {

class ChannelEditorPageLibrary final : public ChannelEditorPage {
public:
    static constexpr const char16_t* kSplitterSetting = u"ChannelEditorPageLibrary/splitter/main";
    static constexpr const char16_t* kSortSetting = u"ChannelEditorPageLibrary/sort";

    // The program's library.
    explicit ChannelEditorPageLibrary(wxWindow* parent);
    // The library given, which outlives the page.
    ChannelEditorPageLibrary(wxWindow* parent, SensorLibrary& library);
    // Keeps the splitter and the sort in the user settings.
    ~ChannelEditorPageLibrary() override;

    // Converts a live channel to a library sensor first.
    void setChannel(const zarn::GuardedPtr<Channel>& channel) override;
    // Selects the category and row of the library sensor the channel uses;
    // nothing when its sensor matches none.
    void update() override;
    // Shows notes that are HTML as they are, other text on the page's colours.
    void showNotes(const zarn::String& text);

    zarn::gui::wx::ModelComboBox* categoryList() const noexcept { return categories_; }
    zarn::gui::wx::ModelGridAuto* sensorList() const noexcept { return sensors_; }
    zarn::gui::wx::HeaderView* sensorHeader() const noexcept { return header_; }
    zarn::gui::wx::Splitter* splitter() const noexcept { return splitter_; }
    wxHtmlWindow* notesWindow() const noexcept { return notes_; }
    const zarn::ModelProxySort& sortState() const noexcept { return sort_; }
    const std::shared_ptr<SensorCategory>& currentCategory() const noexcept { return category_; }
    // The page the notes window was last given.
    const zarn::String& notesPage() const noexcept { return notesPage_; }
    // The sensor of the list's selected row; empty without one.
    std::shared_ptr<SensorLibraryItem> selectedSensor() const;

private:
    void onCategoryChanged();
    void onSensorSelected();
    void loadSettings();
    void saveSettings();

    SensorLibrary* library_;
    std::shared_ptr<SensorCategory> category_;
    zarn::ModelProxySort sort_;
    zarn::gui::wx::ModelComboBox* categories_ = nullptr;
    zarn::gui::wx::Splitter* splitter_ = nullptr;
    zarn::gui::wx::ModelGridAuto* sensors_ = nullptr;
    zarn::gui::wx::HeaderView* header_ = nullptr;
    wxHtmlWindow* notes_ = nullptr;
    zarn::String notesPage_;
};

} // namespace channels
