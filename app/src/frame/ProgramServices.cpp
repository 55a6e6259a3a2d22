#include "frame/ProgramServices.h"

#include "can/view/AskDuplicateResolution.h"
#include "export/checks/SetupCheckRegistry.h"
#include "channels/events/ChannelEventPropertyEditor.h"
#include "channels/filters/ChannelFilterEditors.h"
#include "channels/filters/ChannelFilterTypeModel.h"
#include "channels/pages/BitStringColumnEditors.h"
#include "channels/pages/ChannelEditorPageFreeze.h"
#include "channels/pages/ConversionPages.h"
#include "channels/pickers/ChannelColumnEditors.h"
#include "channels/view/ChannelNameEditor.h"
#include "configure/ConfigureTab.h"
#include "events/TriggerScreensList.h"
#include "leds/view/LEDSwatches.h"
#include "logic/AddChannelDialog.h"
#include "checks/SetupCheckView.h"
#include "panels/PropertiesPanel.h"
#include "panels/UndoHistoryPanel.h"
#include "platform/canports/CanPortLister.h"
#include "qmr/grammar/MathScriptLexer.h"
#include "screens/format/ChannelNumberFormatter.h"
#include "screens/pages/ScreenPictureDecoderWx.h"

namespace vantic::frame {

void installProgramServices()
{
    // Pages of locked setups show their stored pictures.
    screens::installScreenPictureDecoder();
    // Channel lists edit names in place and tint predefined channels.
    channels::installChannelViews();
    // Channel cells of the lists are edited with the channel picker,
    // number and text cells with number and text edits.
    channels::installChannelColumnEditors();
    channels::installNumberColumnEditor();
    channels::installBitStringColumnEditors();
    // The LED grid's colour cells: swatches and the colour combo.
    leds::installLEDModelEditors();
    // The channel editor's pages, one per conversion type.
    channels::registerConversionPages();
    // The selection dialog's "&Add..." makes logic channels in the add-channel dialog.
    vantic::logictab::installAddChannelDialog();
    // The trigger dialogs list the screens; the freeze page's note leads
    // to the Events page, when the configure tab offers it.
    vantic::events::installTriggerScreensList();
    channels::ChannelEditorPageFreeze::setEventsPageOpener([] {
        if (vantic::configure::ConfigureTab* tab = vantic::configure::ConfigureTab::instance())
            tab->showEventsPage();
    });
    // Gauges' channel events are edited in their trigger rows.
    channels::registerChannelEventPropertyEditor();
    // Input filters are edited by their chain's picker, list cells by the filter picker.
    ChannelFilter::registerChannelFilterEditors();
    // Modifier chains name their filters as the filter lists do.
    ChannelFilter::installFilterNames();
    // A CAN import asks the user about duplicate names with its task dialog.
    can::ImportCan::setDefaultConflictHandler(can::askDuplicateResolution);
    // Text channels format inserted values as the display does.
    installChannelNumberFormatter();
    // The CAN port list asks the adapter libraries.
    zarn::installCanPortLister();
    // Every setup is checked against its display when it opens and after
    // each edit; the checks that need the channel, CAN, screen and export
    // layers live with them.
    vantic::checks::registerSetupChecks();
    // Script editors find the maths colouring by its language name.
    qmr::registerMathLexer();
    registerToolWindowClasses();
}

void registerToolWindowClasses()
{
    // The workspace names its tool windows by class.
    vantic::panels::registerPropertiesPanelClass();
    vantic::panels::registerUndoHistoryPanelClass();
    vantic::configure::registerConfigureTabClass();
    vantic::checks::registerSetupCheckFrameClass();
}

} // namespace vantic::frame
