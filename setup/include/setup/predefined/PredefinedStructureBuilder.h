#pragma once
// The structure builder that gives a document its display's built-in items:
// all of them for a new setup, the missing ones on every open. The program's
// parts factory hands it out; a source item means the setup comes from an
// exchange file, whose pages get no labels.

#include <setup/document/SetupParts.h>

class PredefinedStructureBuilder : public setupparts::StructureBuilder {
public:
    // Throws zarn::InternalException when the setup item cannot be made.
    void create(SetupModel& setup, uint16_t kindTid, const DisplayTypeInfo& type, OP5_ITEM source,
                bool newDocument) override;
    void ensure(SetupModel& setup, uint16_t kindTid, const DisplayTypeInfo& type, OP5_ITEM source,
                bool newDocument) override;
};
