/*
 * Gives both library base types their defaulted destructors, defined out of line.
 */
#include <screens/library/ScreenLibrarySource.h>

ScreenLibraryItem::~ScreenLibraryItem() = default;
ScreenLibrarySource::~ScreenLibrarySource() = default;
