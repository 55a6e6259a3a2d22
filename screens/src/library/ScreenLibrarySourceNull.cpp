/*
 * Holds just the defaulted destructor, defined out of line.
 */
#include <screens/library/ScreenLibrarySourceNull.h>

ScreenLibrarySourceNull::~ScreenLibrarySourceNull() = default;
