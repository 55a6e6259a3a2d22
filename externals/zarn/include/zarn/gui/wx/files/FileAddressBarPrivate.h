#pragma once
// The working state of a FileAddressBar: its lists, the listing workers, the
// painted layout and the pop-ups it has open.

#include "zarn/base/GuardedObject.h"
#include "zarn/base/Signal.h"
#include "zarn/gui/wx/combo/AutoCompleteHandler.h"
#include "zarn/gui/wx/files/FileAddressBarDropWindow.h"
#include "zarn/gui/wx/files/FileAddressBarItem.h"
#include "zarn/gui/wx/files/FileAddressBarLayout.h"
#include "zarn/gui/wx/files/FileAddressBarModels.h"
#include "zarn/gui/wx/files/FileAddressBarThread.h"
#include "zarn/gui/wx/menu/ScrolledMenu.h"

namespace zarn::gui::wx {

class FileAddressBar;

class FileAddressBarPrivate : public GuardedObject {
public:
    // Starts both workers.
    explicit FileAddressBarPrivate(FileAddressBar* bar);
    // Stops and joins both workers before anything else goes.
    ~FileAddressBarPrivate() override;

    void dropResultsReady(int id);
    void suggestResultsReady(int id);

    FileAddressBar* bar;
    FileAddressBarItemModel dropModel;
    FileAddressBarSuggestModel suggestModel;
    AutoCompleteHandler completer;
    int dropRequestId = -1;
    FileAddressBarThread dropThread;
    int suggestRequestId = -1;
    FileAddressBarThread suggestThread;
    FileAddressBarItems results;
    FileAddressBarItem currentItem;
    FileAddressBarLayout layout;
    GuardedPtr<ScrolledMenu> menu;
    int openCrumb = -1;
    GuardedPtr<FileAddressBarDropWindow> dropWindow;
    SignalConnection focusWatch;
};

} // namespace zarn::gui::wx
