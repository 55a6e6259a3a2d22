#pragma once
// pugixml's output collected into a string, for the benchmarks that compare
// our writers with it.

#include <pugixml.hpp>

#include <string>

namespace vantic::bench {

struct PugiStringWriter : pugi::xml_writer {
    std::string text;
    void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
};

} // namespace vantic::bench
