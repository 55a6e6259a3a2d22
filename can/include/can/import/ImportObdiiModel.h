#pragma once
// The OBD-II import tree: CAN ports, the ECUs that answered on them and the
// PIDs each ECU offers, every row with a tri-state check box. It is filled
// from one of two sources: a scan log the display recorded while probing the
// car (PIDs named through the OBD-II definitions file installed with the
// program), or an OBD-II database file (a DBC text describing the bus, its
// ECUs and their PIDs). Both are read with ImportDbcModel.
//
// Headless, like ImportDbcModel: role 10 answers the name of the row's icon
// resource as a text; the window side turns the name into a bitmap. Loading
// errors go to the caller's reporter, which the window side makes show an
// error box.

#include <can/dbc/Database.h>
#include <can/import/ImportDbcModel.h>

#include "zarn/base/String.h"
#include "zarn/model/ModelTraits.h"
#include "zarn/model/TTreeModel.h"
#include "zarn/model/TTreeModelNode.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zarn {
class TStream;
} // namespace zarn

namespace can {

// What a PID definition says about itself.
struct ObdiiPidInfo {
    // Never offered in the tree.
    uint8_t hidden = 0;
    // The OBD-II service.
    uint8_t mode = 1;
    // The extended reply size; 0 unless the definition names one.
    uint8_t size = 0;
    // -1 for none.
    int32_t pid = -1;

    bool operator==(const ObdiiPidInfo&) const = default;
};

// One ECU of one port.
struct ObdiiEcuRecord {
    // Byte k, bit (7 - j) set: PID 8k + j + 1 is supported. All zero for an
    // ECU from a database file.
    std::array<uint8_t, 32> pidMask{};
    // Bit 29 marks a 29-bit identifier in bits 0-28, else 11 bits; 0 for none.
    uint32_t canId = 0;
    // The display name (UTF-8).
    std::string name;
    // The DBC node the ECU came from; empty for a scan log.
    std::string nodeName;

    // Whether the mask has the PID (1 to 256).
    bool supportsPid(int pid) const noexcept;
};

// One CAN port.
struct ObdiiPortRecord {
    uint16_t busSpeedKhz = 0;
    std::vector<std::unique_ptr<ObdiiEcuRecord>> ecus;
    // The port takes part in the import only when set.
    uint8_t hasEcus = 0;
};

// The value of every tree row.
struct ImportObdiiNode {
    enum Kind : int { Root = 0, Port = 1, Ecu = 3, Pid = 4 };

    int kind = Root;
    zarn::String label;
    // A second text; this model leaves it empty.
    zarn::String description;
    // 0 clear, 1 ticked, 2 partly ticked.
    int checkState = 1;
    ObdiiPidInfo pidInfo;
    // Not owned: the model holds the records.
    ObdiiPortRecord* port = nullptr;
    ObdiiEcuRecord* ecu = nullptr;

    ImportObdiiNode() = default;
    ImportObdiiNode(int kind, zarn::String label) : kind(kind), label(std::move(label)) {}
};

using ImportObdiiTreeNode = zarn::TTreeModelValueNode<ImportObdiiNode>;

// A definition frame's display name and what its name and identifier say.
struct ObdiiPidName {
    std::string displayName;
    ObdiiPidInfo info;
};

// With "_OBDXX_" in the name: the text before it, the identifier's low 24
// bits as the PID, and the tokens behind it ("M" mode in hexadecimal, "L"
// size in decimal, "H" hidden). Without: the whole name, the low 10 bits,
// and bit 10 hides the definition.
ObdiiPidName parseObdiiPidName(std::string_view frameName, uint32_t frameId);

class ImportObdiiModel;

// One column: the row's label (role 5), its description (role 6), its
// check state (role 9, written through ImportObdiiModel::setCheckState) and
// its icon's resource name (role 10).
struct ImportObdiiModelTraits : zarn::ModelTraits<ImportObdiiNode> {
    explicit ImportObdiiModelTraits(ImportObdiiModel* model = nullptr);
    // "can-bus.png" (1), "can-node.png" (2), "can-message.png" (3),
    // "can-signal.png" (4); empty for any other kind.
    static zarn::String iconName(int kind);
};

class ImportObdiiModel : public zarn::TTreeModel<ImportObdiiTreeNode, ImportObdiiModelTraits> {
public:
    using Node = ImportObdiiTreeNode;
    // Shows a failed open's text (the window side: an error box).
    using ErrorReporter = std::function<void(const zarn::String& text)>;
    // Makes the model an open fills (the window side: one that draws icons).
    using Factory = std::function<std::unique_ptr<ImportObdiiModel>()>;

    // The size of a scan log's blocks and of the header at a block's start.
    static constexpr int64_t kScanBlockSize = 2048;
    static constexpr size_t kScanHeaderSize = 44;

    ImportObdiiModel();
    ~ImportObdiiModel() override;
    ImportObdiiModel(const ImportObdiiModel&) = delete;
    ImportObdiiModel& operator=(const ImportObdiiModel&) = delete;

    // A new model (from make, else a plain one) filled from a scan log or a
    // database file, preferredPort set when it is 0 or more. On any failure
    // the text goes to report and the answer is null.
    static std::unique_ptr<ImportObdiiModel> openScanLog(const zarn::String& path, int preferredPort,
                                                         const ErrorReporter& report, const Factory& make = {});
    static std::unique_ptr<ImportObdiiModel> openDatabase(const zarn::String& path, int preferredPort,
                                                          const ErrorReporter& report, const Factory& make = {});

    // The installed definitions: "OBDII_PIDs.obdiidefs" in the program's
    // shared data folder.
    static zarn::String obdiiDefinitionsPath();
    // The file loadObdiiDefinitions reads; obdiiDefinitionsPath unless set.
    zarn::String definitionsFile() const;
    void setDefinitionsFile(const zarn::String& path) { definitionsFile_ = path; }

    // Loads the definitions file as the definitions; throws "OBDII
    // definitions file not found. Please reinstall %0" when it is missing,
    // unreadable or has no network.
    void loadObdiiDefinitions();
    // Loads a database file as the definitions and builds the tree from it;
    // throws "Failed to load %0" when it cannot be read or has no network,
    // the reader's reason on the lines after it.
    void loadCanDefinitionFile(const zarn::String& path);
    // Holds a loaded database as the definitions and builds the tree from
    // it (a database filled in code: its ImportDbcModel::buildTree first).
    // Throws "Failed to load %0" with the database's path when it has no
    // network.
    void loadCanDefinitions(std::unique_ptr<ImportDbcModel> definitions);

    bool hasDefinitions() const noexcept { return definitions_ != nullptr; }
    const ImportDbcModel* definitions() const noexcept { return definitions_.get(); }
    // The first network of the definitions; null without.
    const sdb::network* definitionFrames() const noexcept;
    // The definitions came from a protected container; true without any.
    bool definitionsProtected() const noexcept;

    // One entry of the DBC import tree, with all below it, into this tree:
    // a network makes the port (once), a node an ECU, a frame a PID.
    void addDatabaseEntry(const ImportDbcModel::Node& entry);
    // The ECU of a DBC node's name on the current port, made when missing;
    // the placeholder node Vector__XXX is named after its identifier. Null
    // while there is no current port.
    Node* addEcu(const std::string& name, uint32_t canId);
    // A PID row for a frame under the ECU that sends it; none for a hidden
    // definition or a frame no ECU sends.
    void addDatabasePid(const sdb::frame& frame);

    // Whether a visible definition frame's identifier (16 bits) is the PID.
    bool isPidDefined(int pid) const;
    // The PID's hexadecimal digits, with the name of the definition frame
    // whose identifier is the PID when there is one.
    zarn::String pidLabel(int pid) const;

    // Ticks (1) or clears (0) the row holding that very value (as the
    // column hands it; a copy names no row) and its subtree; the rows above
    // take their children's common state, else 2. Any state but 0 ticks.
    void setCheckState(const ImportObdiiNode& value, int state);
    void setCheckState(Node* node, int state);

    // Counts, per PID, the ticked ECUs of ticked ports that have it ticked.
    void countSelectedPids();
    // The count of the last countSelectedPids for the PID; 0 for one it did not count.
    unsigned pidSelectionCount(int pid) const;
    const std::map<int, int>& pidCounts() const noexcept { return pidCounts_; }

    // Reads a scan log's port list (the stream at its start) into port
    // records in place of the model's ports and rows; true when any port
    // listed an ECU. A list the stream cannot hold throws the stream's read
    // error and leaves the model as it was.
    bool readScanPorts(zarn::TStream& stream, int version);
    // The tree of the port records a scan log gave.
    void buildScanTree();

    int preferredPort() const noexcept { return preferredPort_; }
    void setPreferredPort(int port) noexcept { preferredPort_ = port; }
    const std::vector<std::unique_ptr<ObdiiPortRecord>>& ports() const noexcept { return ports_; }
    // The tree row of each port, by port number.
    const std::vector<Node*>& portNodes() const noexcept { return portNodes_; }

    // The row that holds that very value (the root's too), else null.
    Node* findNode(const ImportObdiiNode& value) const;

    using zarn::TTreeModel<ImportObdiiTreeNode, ImportObdiiModelTraits>::isExpanded;
    // The tree shows fully unfolded.
    bool isExpanded(const zarn::ModelIndex& index) const override;

private:
    // Drops the tree, the port records and the counts.
    void reset();
    // Takes definitions and indexes their frames.
    void adoptDefinitions(std::unique_ptr<ImportDbcModel> definitions);
    Node* addPortNode(ObdiiPortRecord* port, const zarn::String& label);
    // A database row goes among its siblings by its label, code unit by code
    // unit, after those of an equal label.
    Node* insertByLabel(Node* parent, const ImportObdiiNode& value);

    std::unique_ptr<ImportDbcModel> definitions_;
    // The 16-bit identifiers of the visible definition frames, and the name
    // of the first frame of each identifier: a scan log asks for every PID
    // of every ECU.
    std::vector<bool> definedPids_;
    std::unordered_map<uint32_t, std::string> frameNames_;
    zarn::String definitionsFile_;
    int preferredPort_ = -1;
    std::vector<std::unique_ptr<ObdiiPortRecord>> ports_;
    // Sized to the ports: a scan log may list up to 255.
    std::vector<Node*> portNodes_;
    std::map<int, int> pidCounts_;
    // The database walk's place.
    ObdiiPidInfo currentPidInfo_;
    std::string currentPidName_;
    int currentPort_ = -1;
    Node* currentPortNode_ = nullptr;
    Node* currentEcuNode_ = nullptr;
};

// Fills the model from a scan log: the last complete 2048-byte block that
// starts with the header, its port list, the definitions and the tree.
// Throws "OBDII log file is not valid.", "Unknown OBDII log version.", "No
// ECUs with PIDs found in log.", the definitions' error, or the stream's
// read error for a file that ends inside the port list.
void parseObdiiLog(ImportObdiiModel& model, const zarn::String& path);
// A header's version: 0 for "01v01", 1 for "01v02", -1 otherwise (also for
// fewer than 44 bytes).
int obdiiLogVersion(std::span<const uint8_t> header);

} // namespace can
