#pragma once
// Imports the signals ticked in a DBC tree into one CAN port. In Replace mode
// the port keeps only the sources this import brings; a same-named source of
// the port is replaced without a question, one of another port is asked about.
// In both modes a signal named like one imported before it in the same run
// takes a copy's name.

#include <can/import/ImportCan.h>

namespace can {

class ImportDbcModel;

class ImportDbc : public ImportCan {
public:
    enum Mode : int { ImportMode = 0, ReplaceMode = 1 };

    // The model is not owned and must outlive the import.
    ImportDbc(ImportDbcModel& model, int port, int mode, const UserTask& task, ConflictHandler handler);
    ~ImportDbc() override;

    int mode() const noexcept { return mode_; }
    // Ticked messages that have no signals, so brought nothing.
    int emptyMessages() const noexcept { return emptyMessages_; }
    // The frame's identifier as importSignal takes it: bit 29 marks an
    // extended identifier.
    static uint32_t identifierWord(const sdb::frame& frame);

protected:
    bool isProtected() const override;
    void importSelected() override;
    bool dropsAtEnd(const SetupItem& source) const override;

private:
    void importMessage(const sdb::frame& frame, int& done, int total);
    int countSelectedMessages() const;
    // The ticked signals of the ticked messages.
    size_t countSelectedSignals() const;
    void removeUnreplacedSources();

    ImportDbcModel& model_;
    int mode_;
    sdb::database& database_;
    // The handler given to the constructor; Replace mode asks it for sources
    // of other ports.
    ConflictHandler askHandler_;
    int emptyMessages_ = 0;
};

} // namespace can
