#pragma once
// Failures of the JSON value model. Each carries its class name as its text.

#include <stdexcept>

namespace zarn {

class JsonException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A value was asked for a payload of another kind.
class JsonInvalidType : public JsonException {
public:
    JsonInvalidType() : JsonException("JsonInvalidType") {}
};

// An operation met a kind it does not handle.
class JsonUnhandledType : public JsonException {
public:
    JsonUnhandledType() : JsonException("JsonUnhandledType") {}
};

// A parser met a token kind it cannot turn into a value.
class JsonUnhandledValueType : public JsonException {
public:
    JsonUnhandledValueType() : JsonException("JsonUnhandledValueType") {}
};

} // namespace zarn
