#pragma once
// Replaces the content of one screen page by a copy of a library page: the
// target keeps its page number and identity, everything else comes from the
// library page, and what the page's gauges refer to in another setup
// (bitmaps, bitmap selectors, modifier chains) comes along. One undo step.

#include <setup/document/SetupNode.h>

#include "zarn/base/RCPtr.h"
#include "zarn/base/String.h"

#include <functional>

class ScreenPage;

class LibraryPageAssignment {
public:
    LibraryPageAssignment(zarn::RCPtr<SetupItem> sourcePage, ScreenPage& targetPage);

    // Throws what the store throws; the target is then as it was before.
    void assign();

    void importGaugeReferences(const zarn::RCPtr<SetupItem>& gauge);
    void ensureBitmap(const zarn::String& fileName);
    void ensureOutput(const zarn::String& name);
    void copyOutputWithSelector(const zarn::RCPtr<SetupItem>& output);
    void ensureBitmapSelector(const zarn::RCPtr<SetupItem>& selector);
    void importBitmapOfReference(const zarn::RCPtr<SetupItem>& entry);
    void copyInputModifierChains(const zarn::RCPtr<SetupItem>& gauge);
    zarn::RCPtr<SetupItem> copyModifier(const zarn::RCPtr<SetupItem>& modifier, const zarn::String& name);

private:
    friend class LibraryPageAssignmentTestAccess;

    // Called after each stage of assign; tests make a stage fail here.
    void step(int number);

    zarn::RCPtr<SetupItem> sourcePage_;
    ScreenPage* targetPage_;
    zarn::RCPtr<SetupItem> targetRoot_;
    zarn::RCPtr<SetupItem> sourceRoot_;
    std::function<void(int)> stepHook_;
};
