// Stand-in bodies until the assignment is built.
#include <screens/library/LibraryPageAssignment.h>

LibraryPageAssignment::LibraryPageAssignment(zarn::RCPtr<SetupItem> sourcePage, ScreenPage& targetPage)
    : sourcePage_(std::move(sourcePage)), targetPage_(&targetPage)
{
}

void LibraryPageAssignment::assign() {}
void LibraryPageAssignment::importGaugeReferences(const zarn::RCPtr<SetupItem>&) {}
void LibraryPageAssignment::ensureBitmap(const zarn::String&) {}
void LibraryPageAssignment::ensureOutput(const zarn::String&) {}
void LibraryPageAssignment::copyOutputWithSelector(const zarn::RCPtr<SetupItem>&) {}
void LibraryPageAssignment::ensureBitmapSelector(const zarn::RCPtr<SetupItem>&) {}
void LibraryPageAssignment::importBitmapOfReference(const zarn::RCPtr<SetupItem>&) {}
void LibraryPageAssignment::copyInputModifierChains(const zarn::RCPtr<SetupItem>&) {}
zarn::RCPtr<SetupItem> LibraryPageAssignment::copyModifier(const zarn::RCPtr<SetupItem>&, const zarn::String&)
{
    return {};
}
