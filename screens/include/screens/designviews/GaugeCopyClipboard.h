#pragma once
// Copied gauges on the system clipboard, under their private format.

class GaugeCopyData;

namespace GaugeCopyClipboard {

// Puts the data's saved document on the clipboard; false when the clipboard
// could not be opened.
bool write(GaugeCopyData& data);
// Reads the clipboard's copied gauges into the data; false when it holds
// none or they cannot be read.
bool read(GaugeCopyData& data);
// The clipboard offers copied gauges.
bool hasData();

} // namespace GaugeCopyClipboard
