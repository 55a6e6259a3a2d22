#include "zarn/command/DisallowEditingUndoHandler.h"

EditingNotAllowedError::EditingNotAllowedError()
    : zarn::InternalException(zarn::String(u"Editing of this object is not allowed"))
{
}

namespace {

// Made at static initialisation, as the document layer expects it to exist
// before any document asks for it.
constinit DisallowEditingUndoHandler theHandler;

} // namespace

DisallowEditingUndoHandler& DisallowEditingUndoHandler::instance()
{
    return theHandler;
}

void DisallowEditingUndoHandler::addUndoCommand(std::unique_ptr<zarn::Command>&&)
{
    throw EditingNotAllowedError();
}

zarn::MacroCommand* DisallowEditingUndoHandler::beginUndoMacro(std::unique_ptr<zarn::MacroCommand>&&)
{
    throw EditingNotAllowedError();
}

zarn::MacroCommand* DisallowEditingUndoHandler::beginUndoMacro(const zarn::String&)
{
    throw EditingNotAllowedError();
}

void DisallowEditingUndoHandler::endUndoMacro(const zarn::String&)
{
    throw EditingNotAllowedError();
}

void DisallowEditingUndoHandler::endUndoMacro()
{
    throw EditingNotAllowedError();
}
