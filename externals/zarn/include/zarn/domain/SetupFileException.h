#pragma once
// Why a setup file cannot be opened. The setup document catches these to tell
// the user; the thrower gives the (translated) message.

#include "zarn/base/Exception.h"

// The file's extension or its display type is not one we know.
class UnknownSetupFileTypeException : public zarn::Exception {
public:
    explicit UnknownSetupFileTypeException(const zarn::String& message) : zarn::Exception(message) {}
    UnknownSetupFileTypeException(const zarn::FormatArg& message) : zarn::Exception(message) {}
};

// The setup's format is not one this version supports.
class IncompatibleSetupFileException : public zarn::Exception {
public:
    explicit IncompatibleSetupFileException(const zarn::String& message) : zarn::Exception(message) {}
    IncompatibleSetupFileException(const zarn::FormatArg& message) : zarn::Exception(message) {}
};

// The file is damaged or cannot be opened.
class InvalidSetupFileException : public zarn::Exception {
public:
    explicit InvalidSetupFileException(const zarn::String& message) : zarn::Exception(message) {}
    InvalidSetupFileException(const zarn::FormatArg& message) : zarn::Exception(message) {}
};
