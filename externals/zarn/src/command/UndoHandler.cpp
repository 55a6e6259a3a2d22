/*
 * Default behaviour for an undo handler without undo positions: the queries answer false and 0,
 * while setting a position or combining undo steps throws an InternalException.
 */
#include "zarn/command/UndoHandler.h"

#include "zarn/base/Exception.h"

namespace zarn {

UndoHandlerListener::~UndoHandlerListener() = default;

UndoHandler::~UndoHandler() = default;

bool UndoHandler::openPriorUndoMacro()
{
    return false;
}

void UndoHandler::setPosition(int)
{
    throw InternalException(u"UndoHandler: Unsupported operation");
}

int UndoHandler::position() const
{
    return 0;
}

void UndoHandler::combineUndo(unsigned int, const String&)
{
    throw InternalException(u"UndoHandler: Unsupported operation");
}

} // namespace zarn
