#pragma once
// "Channel Selection": the channels of one filter model in a sortable list,
// optionally behind the None row, from which the user takes one channel or,
// in several-channel mode, several. Over alarm channels it can also create a
// logic channel ("&Add..."). Its size and sort order are kept in the user
// settings.

#include <channels/model/ChannelPickerModel.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/gui/wx/core/Dialog.h"
#include "zarn/gui/wx/grid/GridKbdFindController.h"
#include "zarn/model/ModelProxyHide.h"
#include "zarn/model/ModelProxySort.h"

#include <functional>
#include <memory>
#include <vector>

class Channel;
class Setup;

namespace zarn::gui::wx {
class Button;
class HeaderView;
class ModelGridAuto;
} // namespace zarn::gui::wx

namespace channels {

class ChannelFilterModel;

// The None row of the pickers' lists in the system's grey text; once.
void installNoneRowColour();

class ChannelSelectionDialog : public zarn::gui::wx::Dialog {
public:
    // The options word.
    enum Option : int { kShowNone = 0x1, kSeveral = 0x2 };
    // The channel kind the add-channel dialog makes here: a logic channel.
    static constexpr int kLogicChannelKind = 8;

    // The add-channel dialog, run modally (parent, setup, channel kind): the
    // created channel, or empty when the user cancelled.
    using AddChannelRunner =
        std::function<zarn::GuardedPtr<Channel>(wxWindow* parent, const std::shared_ptr<Setup>& setup, int kind)>;
    // The program installs it; without one "&Add..." is a cancelled add.
    static void setAddChannelRunner(AddChannelRunner runner);

    ChannelSelectionDialog(wxWindow* parent, const zarn::RefCountedGuardedPtr<ChannelFilterModel>& model, int options);
    ~ChannelSelectionDialog() override;

    void setExcluded(const zarn::GuardedPtr<Channel>& channel);
    // Selects the channel's row and shows it; clears the selection when the
    // list does not offer it.
    void selectChannel(const zarn::GuardedPtr<Channel>& channel);
    // The first selected row's channel; empty for the None row or nothing selected.
    zarn::GuardedPtr<Channel> getChannel() const;
    // Every selected row's channel in selection order, the None row left out;
    // a channel that died gives an empty handle.
    std::vector<zarn::GuardedPtr<Channel>> getChannels() const;
    void setSeveral(bool several);
    bool isSeveral() const noexcept { return (options_ & kSeveral) != 0; }
    // The filter word offers alarm channels (0x1000 or 0x21000).
    bool isAddAllowed() const;
    // "&Add...": a logic channel made by the add-channel dialog is selected
    // and accepted; a cancelled add, or a setup already gone, cancels.
    void addChannel();
    bool added() const noexcept { return added_; }
    // Centred on the screen point, kept inside that display's client area.
    void centreOn(const wxPoint& point);
    void restoreSettings();
    void saveSettings();

    // Shown, the dialog takes the keyboard into its list, so that typing at
    // once finds a channel and Return takes it.
    bool Show(bool show = true) override;
    // OK, Cancel, Escape and the close box store the settings first.
    void onAffirmative() override;
    void onEscape() override;

    zarn::gui::wx::ModelGridAuto* grid() const noexcept { return grid_; }
    zarn::gui::wx::HeaderView* header() const noexcept { return header_; }
    zarn::gui::wx::Button* addButton() const noexcept { return add_; }
    zarn::gui::wx::Button* okButton() const noexcept { return ok_; }
    zarn::gui::wx::Button* cancelButton() const noexcept { return cancel_; }
    const ChannelPickerModel& pickerModel() const noexcept { return pickerModel_; }
    const zarn::ModelProxySort& sortingProxy() const noexcept { return sortProxy_; }
    const zarn::ModelProxyHide& hidingProxy() const noexcept { return hideProxy_; }

private:
    // The picker-model rows selected, in selection order.
    std::vector<int> selectedRows() const;
    void onSelection();
    void onActivated(const zarn::ModelIndex& index);

    zarn::RefCountedGuardedPtr<ChannelFilterModel> model_;
    ChannelPickerModel pickerModel_;
    zarn::ModelProxySort sortProxy_;
    zarn::ModelProxyHide hideProxy_;
    zarn::gui::wx::ModelGridAuto* grid_ = nullptr;
    zarn::gui::wx::HeaderView* header_ = nullptr;
    zarn::gui::wx::Button* add_ = nullptr;
    zarn::gui::wx::Button* ok_ = nullptr;
    zarn::gui::wx::Button* cancel_ = nullptr;
    zarn::gui::wx::GridKbdFindController find_;
    int options_;
    zarn::GuardedPtr<Channel> excluded_;
    bool added_ = false;
};

} // namespace channels
