#pragma once
// The two entries of the XML setup exchange. The export writes the open
// setup into a document that names everything by name; the import reads such
// a document into a brand-new setup for the display model it names, never
// into the open one.

#include <export/exchange/SetupExchangeLog.h>

#include "zarn/base/String.h"

#include <cstddef>
#include <iosfwd>
#include <memory>
#include <string>
#include <utility>

class SetupModel;
namespace zarn {
class UndoHandler;
}

// The setup an import of the model starts from, before the document is read:
// a new setup in the import form with the channels its start-up checks make
// (the speed input, the odometer and trip, the lap-timing channels), so that
// the document's predefined channels and the references to them find them.
std::shared_ptr<SetupModel> startImportSetupModel(uint16_t displayType);

// Imports read at most this many bytes: a larger file is refused before it is read.
inline constexpr size_t kMaxSetupXmlBytes = size_t(256) << 20;

// Writes the whole document to the path through a temporary file renamed
// over it, so a failure leaves the previous file whole. zarn::Exception
// "Unknown display type" (nothing written) for a model the table lacks; the
// archive's exception, naming the file, when it cannot be written. The
// setup is only read: it stays unmodified.
SetupExchangeLog exportDisplaySetupXml(SetupModel& setup, const zarn::String& path);
// The document as text, for callers that keep it in memory.
SetupExchangeLog exportDisplaySetupXmlText(SetupModel& setup, const zarn::String& xmlFilename, std::string& text);

// The new setup, or none when the import failed as a whole; the log says
// why. A file that cannot be read or is not XML is an error of the log, as
// is every failure while the setup is built: nothing escapes. With a
// history the new setup records its one step "Import Setup" there.
using SetupXmlImport = std::pair<std::shared_ptr<SetupModel>, SetupExchangeLog>;
SetupXmlImport importDisplaySetupXml(const zarn::String& path, zarn::UndoHandler* history = nullptr);
// The same from bytes in memory; `name` stands for the file in messages.
SetupXmlImport importDisplaySetupXml(const void* data, size_t size, const zarn::String& name,
                                     zarn::UndoHandler* history = nullptr);
// The same from a stream, read to its end (at most kMaxSetupXmlBytes).
SetupXmlImport importDisplaySetupXml(std::istream& in, const zarn::String& name,
                                     zarn::UndoHandler* history = nullptr);
