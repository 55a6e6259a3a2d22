#pragma once
// Imports the PIDs ticked in an OBD-II import tree into one CAN port: the
// port's receive channels are cleared, the port goes to OBD-II mode at the
// scanned bus speed, and every ticked PID of every ticked ECU becomes receive
// sources and channels that tell the display the ECU's identifier, the mode
// and PID and where the value lies in the answer. With definitions each
// signal of the PID's definition frame is one channel; without, the PID is
// read as one raw byte ("PID 0C", source "PID 0C_raw"). One run is one undo
// step "Import OBDII"; a cancel at any question, or a failure, leaves the
// setup as it was.

#include <can/import/ImportCan.h>

#include "zarn/base/String.h"

#include <cstdint>
#include <functional>

class SetupModel;

namespace can {

class ImportObdiiModel;
struct ObdiiEcuRecord;
struct ObdiiPidInfo;

class ImportObdii : public ImportCan {
public:
    // Asked for the identifier of an ECU that has none (name, identifier to
    // fill: bit 29 marks a 29-bit identifier); false cancels the import.
    using CanIdHandler = std::function<bool(const zarn::String& name, uint32_t& canId)>;

    // The model is not owned and must outlive the import. An empty conflict
    // handler selects the base's default question.
    ImportObdii(ImportObdiiModel& model, int port, const UserTask& task, ConflictHandler handler);
    ~ImportObdii() override;

    // Without one, the first ECU without identifier cancels the import.
    void setCanIdHandler(CanIdHandler handler) { canIdHandler_ = std::move(handler); }

    // The base's run, its step named "Import OBDII". A cancel returns
    // normally with the setup untouched; any other failure takes the whole
    // import back, then passes on.
    void run();

    // The position among the setup's connection items of the first port
    // other than this one that is in OBD-II mode; -1 for none.
    static int findObdiiPort(int port, const SetupModel& setup);
    // What to tell the user when another port is in OBD-II mode already;
    // empty when the import may go on.
    static zarn::String obdiiPortConflict(int port, const SetupModel& setup);
    // Whether the port holds receive sources that the import would remove.
    static bool portHasChannels(int port, const SetupModel& setup);
    // The question before those sources are removed.
    static zarn::String removeChannelsQuestion(int port);
    // "PID " and the PID's digits: 2 below 0x100, 4 below 0x10000, else 8,
    // 16 for a negative number.
    static zarn::String pidChannelName(int32_t pid);

protected:
    bool isProtected() const override;
    void importSelected() override;

    // Throws zarn::OperationAbortedException when there is no handler or it
    // refuses.
    void askCanId(ObdiiEcuRecord& ecu, const zarn::String& fallbackName);
    void createPid(int ecuIndex, const ObdiiEcuRecord& ecu, const ObdiiPidInfo& pid);
    // "_E" and the ECU's 1-based position when more than one ticked ECU has
    // the PID and this is not the port's first; else empty.
    zarn::String ecuSuffix(int ecuIndex, const ObdiiPidInfo& pid) const;
    static void writePidValues(SetupItem& source, const ObdiiPidInfo& pid);
    void createPidChannel(int ecuIndex, const ObdiiEcuRecord& ecu, const ObdiiPidInfo& pid);
    void createDefinedPid(int ecuIndex, const ObdiiEcuRecord& ecu, const ObdiiPidInfo& pid);
    void createDefinedSignal(int ecuIndex, const sdb::signal& signal, const ObdiiEcuRecord& ecu,
                             const ObdiiPidInfo& pid);

private:
    ImportObdiiModel& model_;
    CanIdHandler canIdHandler_;
};

} // namespace can
