/*
 * Ties each help identifier text to a named C++ reference, so code can reach a help record through
 * a compiler-checked member instead of a typed string. The structs are plain aggregates whose
 * default member initialisers call helpId when an object is built; including the header alone
 * registers nothing. HelpIdentifiers gathers them, and registerHelpIdentifiers builds its one
 * static instance, which runs all the initialisers in declaration order, and then installs the
 * lookup that property descriptors use on the same registry. The references stay usable only while
 * the registry keeps its records at fixed addresses.
 */
#pragma once
// The help identifiers the program declares, one record per owner, each
// member the registry record of one identifier. Windows bind controls by the
// identifier text; the built-in help index holds one item for each of them.

#include "zarn/gui/wx/menu/HelpIdRegistry.h"

namespace vantic::help {

// Covers the texts one level below actions. Each slash in a text becomes one member step, so
// "actions/context/copySensor" is reached as actions.context.copySensor from the root. The struct
// has to be defined before ActionsHelpIds, which holds an object of it by value and therefore
// needs the complete type.
struct ActionsContextHelpIds {
    // A reference member must be bound when its object is built, and this initialiser does that.
    // Leaving the initialiser off one member deletes the default constructor of this struct and of
    // every struct that contains it, so the static instance in registerHelpIdentifiers would no
    // longer compile.
    zarn::HelpIdData& configureView = zarn::gui::wx::helpId("actions/context/configureView");
    zarn::HelpIdData& renameView = zarn::gui::wx::helpId("actions/context/renameView");
    zarn::HelpIdData& screenShot = zarn::gui::wx::helpId("actions/context/screenShot");
    // Not the same key as actions/editCopy, even though both speak of copying: the context step is
    // part of the text, so help written into one record does not appear in the other.
    zarn::HelpIdData& copySensor = zarn::gui::wx::helpId("actions/context/copySensor");
    zarn::HelpIdData& pasteSensor = zarn::gui::wx::helpId("actions/context/pasteSensor");
};

// Sits at the front of HelpIdentifiers, so its initialisers run before those of the other owners.
// The records with a plain actions/ text come first and the nested context object follows them.
struct ActionsHelpIds {
    // This is the first helpId call of the whole set, because actions is the first member of
    // HelpIdentifiers and fileNew is the first member of actions. A failure inside the registry at
    // start-up would therefore show up here first.
    zarn::HelpIdData& fileNew = zarn::gui::wx::helpId("actions/fileNew");
    zarn::HelpIdData& fileOpen = zarn::gui::wx::helpId("actions/fileOpen");
    zarn::HelpIdData& fileSave = zarn::gui::wx::helpId("actions/fileSave");
    zarn::HelpIdData& fileSaveAs = zarn::gui::wx::helpId("actions/fileSaveAs");
    zarn::HelpIdData& fileSaveNewVersion = zarn::gui::wx::helpId("actions/fileSaveNewVersion");
    zarn::HelpIdData& fileConvertSetup = zarn::gui::wx::helpId("actions/fileConvertSetup");
    zarn::HelpIdData& uploadToDisplay = zarn::gui::wx::helpId("actions/uploadToDisplay");
    zarn::HelpIdData& downloadFromDisplay = zarn::gui::wx::helpId("actions/downloadFromDisplay");
    zarn::HelpIdData& exportSetupBinary = zarn::gui::wx::helpId("actions/exportSetupBinary");
    zarn::HelpIdData& exportRawSetup = zarn::gui::wx::helpId("actions/exportRawSetup");
    zarn::HelpIdData& exportLoggerSetup = zarn::gui::wx::helpId("actions/exportLoggerSetup");
    zarn::HelpIdData& exportLockedSetup = zarn::gui::wx::helpId("actions/exportLockedSetup");
    zarn::HelpIdData& exportXml = zarn::gui::wx::helpId("actions/exportXml");
    zarn::HelpIdData& importXml = zarn::gui::wx::helpId("actions/importXml");
    zarn::HelpIdData& lockLayout = zarn::gui::wx::helpId("actions/lockLayout");
    zarn::HelpIdData& audit = zarn::gui::wx::helpId("actions/audit");
    zarn::HelpIdData& editOpalite = zarn::gui::wx::helpId("actions/editOpalite");
    zarn::HelpIdData& closeSetup = zarn::gui::wx::helpId("actions/closeSetup");
    // A member may be called exit because the name lives in the scope of the struct; it does not
    // clash with the C library function of that name.
    zarn::HelpIdData& exit = zarn::gui::wx::helpId("actions/exit");
    zarn::HelpIdData& undo = zarn::gui::wx::helpId("actions/undo");
    zarn::HelpIdData& redo = zarn::gui::wx::helpId("actions/redo");
    zarn::HelpIdData& undoHistory = zarn::gui::wx::helpId("actions/undoHistory");
    zarn::HelpIdData& editCut = zarn::gui::wx::helpId("actions/editCut");
    zarn::HelpIdData& editCopy = zarn::gui::wx::helpId("actions/editCopy");
    zarn::HelpIdData& editPaste = zarn::gui::wx::helpId("actions/editPaste");
    zarn::HelpIdData& editDelete = zarn::gui::wx::helpId("actions/editDelete");
    zarn::HelpIdData& selectAll = zarn::gui::wx::helpId("actions/selectAll");
    zarn::HelpIdData& selectNone = zarn::gui::wx::helpId("actions/selectNone");
    zarn::HelpIdData& group = zarn::gui::wx::helpId("actions/group");
    zarn::HelpIdData& ungroup = zarn::gui::wx::helpId("actions/ungroup");
    zarn::HelpIdData& raise = zarn::gui::wx::helpId("actions/raise");
    zarn::HelpIdData& lower = zarn::gui::wx::helpId("actions/lower");
    zarn::HelpIdData& raiseToTop = zarn::gui::wx::helpId("actions/raiseToTop");
    zarn::HelpIdData& lowerToBottom = zarn::gui::wx::helpId("actions/lowerToBottom");
    zarn::HelpIdData& selectPrevious = zarn::gui::wx::helpId("actions/selectPrevious");
    zarn::HelpIdData& selectNext = zarn::gui::wx::helpId("actions/selectNext");
    zarn::HelpIdData& screenClear = zarn::gui::wx::helpId("actions/screenClear");
    zarn::HelpIdData& screenDuplicate = zarn::gui::wx::helpId("actions/screenDuplicate");
    zarn::HelpIdData& screenImport = zarn::gui::wx::helpId("actions/screenImport");
    zarn::HelpIdData& screenExport = zarn::gui::wx::helpId("actions/screenExport");
    zarn::HelpIdData& screenEnable = zarn::gui::wx::helpId("actions/screenEnable");
    zarn::HelpIdData& screenSelect = zarn::gui::wx::helpId("actions/screenSelect");
    zarn::HelpIdData& resetWorkspaceLayout = zarn::gui::wx::helpId("actions/resetWorkspaceLayout");
    zarn::HelpIdData& toggleFullscreen = zarn::gui::wx::helpId("actions/toggleFullscreen");
    // Letter case is taken over from the text, including the capital D before the small s. The
    // request and transmit tabs spell theirs hexadecimalIds, so a search for one spelling misses
    // the other.
    zarn::HelpIdData& hexCanIDs = zarn::gui::wx::helpId("actions/hexCanIDs");
    // The text "StatusBar/SetupCheck" names another record, reached as statusBar.setupCheck. Both
    // members have the same name, and only the owner in front tells them apart.
    zarn::HelpIdData& setupCheck = zarn::gui::wx::helpId("actions/setupCheck");
    zarn::HelpIdData& unitPreferences = zarn::gui::wx::helpId("actions/unitPreferences");
    zarn::HelpIdData& preferences = zarn::gui::wx::helpId("actions/preferences");
    zarn::HelpIdData& keyboardShortcuts = zarn::gui::wx::helpId("actions/keyboardShortcuts");
    zarn::HelpIdData& dataCollection = zarn::gui::wx::helpId("actions/dataCollection");
    zarn::HelpIdData& darkTheme = zarn::gui::wx::helpId("actions/darkTheme");
    zarn::HelpIdData& openLastSetupAtStartup = zarn::gui::wx::helpId("actions/openLastSetupAtStartup");
    zarn::HelpIdData& programClock = zarn::gui::wx::helpId("actions/programClock");
    // The text "actions/uploadFirmware" is one record. The root member uploadFirmware is something
    // else, an object with the records whose texts start with UploadFirmware/, so
    // actions.uploadFirmware and uploadFirmware are not interchangeable and have different types.
    zarn::HelpIdData& uploadFirmware = zarn::gui::wx::helpId("actions/uploadFirmware");
    zarn::HelpIdData& scanVehicleObdii = zarn::gui::wx::helpId("actions/scanVehicleObdii");
    zarn::HelpIdData& uniqueFonts = zarn::gui::wx::helpId("actions/uniqueFonts");
    zarn::HelpIdData& trackDB = zarn::gui::wx::helpId("actions/trackDB");
    // Shares its name with the enclosing namespace vantic::help. The two live in different scopes,
    // so the declaration is legal, and callers outside reach the record as actions.help.
    zarn::HelpIdData& help = zarn::gui::wx::helpId("actions/help");
    zarn::HelpIdData& about = zarn::gui::wx::helpId("actions/about");
    // The start of another text, "actions/checkForUpdateTest". Lookups ask for the whole text and
    // not for a prefix, so the two are unrelated keys and one is not found in place of the other.
    zarn::HelpIdData& checkForUpdate = zarn::gui::wx::helpId("actions/checkForUpdate");
    zarn::HelpIdData& updateUseBetaChannel = zarn::gui::wx::helpId("actions/updateUseBetaChannel");
    zarn::HelpIdData& checkForUpdateTest = zarn::gui::wx::helpId("actions/checkForUpdateTest");
    // An object and not a reference, so it needs no initialiser of its own: its five members bring
    // theirs. Being declared last, it is filled after actions/checkForUpdateTest.
    ActionsContextHelpIds context;
};

// The owner part of these texts starts with a small letter, alarmTriggerEditor, while the similar
// OnChangeTriggerEditor starts with a capital. Both root members start small, so the C++ name does
// not show the difference; take the case from the literal when a window binds a control.
struct AlarmTriggerEditorHelpIds {
    zarn::HelpIdData& grid = zarn::gui::wx::helpId("alarmTriggerEditor/grid");
    // The last part selectAll also occurs under actions and under ScreensPickerDialog. That makes
    // three texts and three records, so help for one of them has to be written into its own
    // record.
    zarn::HelpIdData& selectAll = zarn::gui::wx::helpId("alarmTriggerEditor/selectAll");
};

// A single member still gets its own struct, which keeps owner and control as two steps in the
// path. The underscore in main_ belongs to the C++ name only and is no part of the text passed to
// helpId.
struct AppMainFrameHelpIds {
    zarn::HelpIdData& main_ = zarn::gui::wx::helpId("AppMainFrame/main\t");
};

// Shows the naming rule for capitalised texts: the member is the last part with its first letter
// lowered, so "BitStringModel/Priority" becomes bitStringModel.priority. The rule loses
// information, as "Priority" and "priority" would give the same member name. The literal is
// therefore the only place that shows the real case.
struct BitStringModelHelpIds {
    zarn::HelpIdData& text = zarn::gui::wx::helpId("BitStringModel/Text");
    zarn::HelpIdData& value = zarn::gui::wx::helpId("BitStringModel/Value");
    zarn::HelpIdData& mask = zarn::gui::wx::helpId("BitStringModel/Mask");
    zarn::HelpIdData& priority = zarn::gui::wx::helpId("BitStringModel/Priority");
};

// The name begins like BrightnessSetupPanel but is a different owner, because the word Input comes
// before SetupPanel. None of its three last parts occurs in BrightnessSetupPanelHelpIds, so
// looking there for screenInput finds nothing.
struct BrightnessInputSetupPanelHelpIds {
    zarn::HelpIdData& screenDivider = zarn::gui::wx::helpId("BrightnessInputSetupPanel/screenDivider");
    zarn::HelpIdData& labelScreenInput = zarn::gui::wx::helpId("BrightnessInputSetupPanel/labelScreenInput");
    zarn::HelpIdData& screenInput = zarn::gui::wx::helpId("BrightnessInputSetupPanel/screenInput");
};

// Two targets (Screen, Lights), two modes (Normal, Night) and two kinds (label, edit) give 2 x 2 x
// 2 = 8 of the twelve members. The other four are box, screenBox, lightsBox and infoLabel. A third
// mode would need four more members, one label and one edit for each target.
struct BrightnessSetupPanelHelpIds {
    zarn::HelpIdData& box = zarn::gui::wx::helpId("BrightnessSetupPanel/box");
    zarn::HelpIdData& screenBox = zarn::gui::wx::helpId("BrightnessSetupPanel/screenBox");
    // A label and the field it names have records of their own. Text written into
    // labelScreenNormal is not seen through editScreenNormal, so help meant for both has to be set
    // on both.
    zarn::HelpIdData& labelScreenNormal = zarn::gui::wx::helpId("BrightnessSetupPanel/labelScreenNormal");
    zarn::HelpIdData& editScreenNormal = zarn::gui::wx::helpId("BrightnessSetupPanel/editScreenNormal");
    zarn::HelpIdData& labelScreenNight = zarn::gui::wx::helpId("BrightnessSetupPanel/labelScreenNight");
    zarn::HelpIdData& editScreenNight = zarn::gui::wx::helpId("BrightnessSetupPanel/editScreenNight");
    zarn::HelpIdData& lightsBox = zarn::gui::wx::helpId("BrightnessSetupPanel/lightsBox");
    zarn::HelpIdData& labelLightsNormal = zarn::gui::wx::helpId("BrightnessSetupPanel/labelLightsNormal");
    zarn::HelpIdData& editLightsNormal = zarn::gui::wx::helpId("BrightnessSetupPanel/editLightsNormal");
    zarn::HelpIdData& labelLightsNight = zarn::gui::wx::helpId("BrightnessSetupPanel/labelLightsNight");
    zarn::HelpIdData& editLightsNight = zarn::gui::wx::helpId("BrightnessSetupPanel/editLightsNight");
    zarn::HelpIdData& infoLabel = zarn::gui::wx::helpId("BrightnessSetupPanel/infoLabel");
};

// The same nine last parts occur again under qmr/txk/CalculateScalarDialog. The two structs refer
// to different records, so a change made for one dialog does not reach the other. The letters A
// and B tie the fields into pairs: inputA goes with outputA, inputB with outputB.
struct CalculateScalarDialogHelpIds {
    zarn::HelpIdData& inputLabel = zarn::gui::wx::helpId("CalculateScalarDialog/inputLabel");
    zarn::HelpIdData& outputLabel = zarn::gui::wx::helpId("CalculateScalarDialog/outputLabel");
    zarn::HelpIdData& inputA = zarn::gui::wx::helpId("CalculateScalarDialog/inputA");
    zarn::HelpIdData& outputA = zarn::gui::wx::helpId("CalculateScalarDialog/outputA");
    zarn::HelpIdData& inputB = zarn::gui::wx::helpId("CalculateScalarDialog/inputB");
    zarn::HelpIdData& outputB = zarn::gui::wx::helpId("CalculateScalarDialog/outputB");
    zarn::HelpIdData& infoLabel = zarn::gui::wx::helpId("CalculateScalarDialog/infoLabel");
    zarn::HelpIdData& ok = zarn::gui::wx::helpId("CalculateScalarDialog/ok");
    zarn::HelpIdData& cancel = zarn::gui::wx::helpId("CalculateScalarDialog/cancel");
};

// Three Label and Selector pairs (port, baudrate, dataBitrate) fill six of the eight members;
// dataBitrateWarning and terminationResistor have no label record. The stems differ in more than a
// prefix: it is baudrate in one pair and dataBitrate in the other, so dataBaudrate does not exist.
struct CanPortPanelHelpIds {
    zarn::HelpIdData& portLabel = zarn::gui::wx::helpId("CanPortPanel/portLabel");
    zarn::HelpIdData& portSelector = zarn::gui::wx::helpId("CanPortPanel/portSelector");
    zarn::HelpIdData& baudrateLabel = zarn::gui::wx::helpId("CanPortPanel/baudrateLabel");
    zarn::HelpIdData& baudrateSelector = zarn::gui::wx::helpId("CanPortPanel/baudrateSelector");
    zarn::HelpIdData& dataBitrateLabel = zarn::gui::wx::helpId("CanPortPanel/dataBitrateLabel");
    zarn::HelpIdData& dataBitrateSelector = zarn::gui::wx::helpId("CanPortPanel/dataBitrateSelector");
    zarn::HelpIdData& dataBitrateWarning = zarn::gui::wx::helpId("CanPortPanel/dataBitrateWarning");
    zarn::HelpIdData& terminationResistor = zarn::gui::wx::helpId("CanPortPanel/terminationResistor");
};

// Held by CanReceiveTabHelpIds as addressMask. The type name joins the first two parts of the text
// without the slash, while the path keeps them apart: canReceiveTab.addressMask.edit stands for
// "CanReceiveTab/addressMask/edit".
struct CanReceiveTabAddressMaskHelpIds {
    zarn::HelpIdData& box = zarn::gui::wx::helpId("CanReceiveTab/addressMask/box");
    zarn::HelpIdData& enabled = zarn::gui::wx::helpId("CanReceiveTab/addressMask/enabled");
    zarn::HelpIdData& label = zarn::gui::wx::helpId("CanReceiveTab/addressMask/label");
    zarn::HelpIdData& edit = zarn::gui::wx::helpId("CanReceiveTab/addressMask/edit");
};

// The middle and last parts start small in these texts, in contrast to the owner. The word here is
// multiplexor, whereas the signal models use Multiplex; a search and replace over one spelling
// must leave the other alone, or the identifiers no longer match what the windows bind.
struct CanReceiveTabMessageLayoutHelpIds {
    zarn::HelpIdData& box = zarn::gui::wx::helpId("CanReceiveTab/messageLayout/box");
    zarn::HelpIdData& view = zarn::gui::wx::helpId("CanReceiveTab/messageLayout/view");
    zarn::HelpIdData& multiplexorLabel = zarn::gui::wx::helpId("CanReceiveTab/messageLayout/multiplexorLabel");
    zarn::HelpIdData& multiplexorSelector = zarn::gui::wx::helpId("CanReceiveTab/messageLayout/multiplexorSelector");
};

// The numbers in optionSet1 and optionSet3 come from the texts and are not consecutive. Code that
// builds the text from a running number has to skip 2, because no such identifier is declared
// here.
struct CanReceiveTabMotecM800HelpIds {
    zarn::HelpIdData& box = zarn::gui::wx::helpId("CanReceiveTab/motecM800/box");
    zarn::HelpIdData& optionOff = zarn::gui::wx::helpId("CanReceiveTab/motecM800/optionOff");
    zarn::HelpIdData& optionSet1 = zarn::gui::wx::helpId("CanReceiveTab/motecM800/optionSet1");
    zarn::HelpIdData& optionSet3 = zarn::gui::wx::helpId("CanReceiveTab/motecM800/optionSet3");
    zarn::HelpIdData& idLabel = zarn::gui::wx::helpId("CanReceiveTab/motecM800/idLabel");
    zarn::HelpIdData& idEdit = zarn::gui::wx::helpId("CanReceiveTab/motecM800/idEdit");
};

// Declares the records directly below CanReceiveTab first and the three deeper groups after them.
// The groups are nested because their texts have one more part after the same owner; texts of
// another owner, such as CanRequestTab, get a struct of their own at the root.
struct CanReceiveTabHelpIds {
    zarn::HelpIdData& menuImportDBC = zarn::gui::wx::helpId("CanReceiveTab/menuImportDBC");
    zarn::HelpIdData& menuReplaceDBC = zarn::gui::wx::helpId("CanReceiveTab/menuReplaceDBC");
    zarn::HelpIdData& menuImportObdiiScan = zarn::gui::wx::helpId("CanReceiveTab/menuImportObdiiScan");
    zarn::HelpIdData& menuImportObdiiDB = zarn::gui::wx::helpId("CanReceiveTab/menuImportObdiiDB");
    zarn::HelpIdData& portModeBox = zarn::gui::wx::helpId("CanReceiveTab/portModeBox");
    zarn::HelpIdData& portModeLabel = zarn::gui::wx::helpId("CanReceiveTab/portModeLabel");
    zarn::HelpIdData& txStatusIdLabel = zarn::gui::wx::helpId("CanReceiveTab/txStatusIdLabel");
    zarn::HelpIdData& txStatusId = zarn::gui::wx::helpId("CanReceiveTab/txStatusId");
    zarn::HelpIdData& displayOptions = zarn::gui::wx::helpId("CanReceiveTab/displayOptions");
    // The last part has a capital S, "ShowAsHexEnabled", while the neighbouring texts start with a
    // small letter. The member name hides this. A control bound by typing the member name after
    // the slash would use another text than the one declared here.
    zarn::HelpIdData& showAsHexEnabled = zarn::gui::wx::helpId("CanReceiveTab/ShowAsHexEnabled");
    zarn::HelpIdData& importDropButton = zarn::gui::wx::helpId("CanReceiveTab/importDropButton");
    zarn::HelpIdData& clearButton = zarn::gui::wx::helpId("CanReceiveTab/clearButton");
    // ChannelList/showPredefined has the same last part, and SimulatorTab uses the longer
    // showPredefinedChannels. The three are separate identifiers.
    zarn::HelpIdData& showPredefined = zarn::gui::wx::helpId("CanReceiveTab/showPredefined");
    zarn::HelpIdData& signalsGrid = zarn::gui::wx::helpId("CanReceiveTab/signalsGrid");
    zarn::HelpIdData& deleteSignalButton = zarn::gui::wx::helpId("CanReceiveTab/deleteSignalButton");
    zarn::HelpIdData& insertSignalButton = zarn::gui::wx::helpId("CanReceiveTab/insertSignalButton");
    zarn::HelpIdData& obdiiSignalsGrid = zarn::gui::wx::helpId("CanReceiveTab/obdiiSignalsGrid");
    zarn::HelpIdData& propertiesForm = zarn::gui::wx::helpId("CanReceiveTab/propertiesForm");
    // This and the next two members are objects that hold references. Copying the outer struct
    // copies those references, so the copy refers to the same registry records and does not make
    // new ones.
    CanReceiveTabAddressMaskHelpIds addressMask;
    CanReceiveTabMessageLayoutHelpIds messageLayout;
    CanReceiveTabMotecM800HelpIds motecM800;
};

// The bytes are eight members and not an array, so they cannot be reached by index. Code that goes
// from a column number to a record needs a table of its own or has to build the text, for example
// "CanRequestModel/Byte3" for number 3. The numbering starts at 0 and ends at 7.
struct CanRequestModelHelpIds {
    zarn::HelpIdData& name = zarn::gui::wx::helpId("CanRequestModel/Name");
    // Lowering only the first letter of ID gives iD. The same rule turns OBDIISignal into
    // oBDIISignal and BRS into bRS, so expect the rest of a capital run to stay as it is.
    zarn::HelpIdData& iD = zarn::gui::wx::helpId("CanRequestModel/ID");
    zarn::HelpIdData& when = zarn::gui::wx::helpId("CanRequestModel/When");
    zarn::HelpIdData& length = zarn::gui::wx::helpId("CanRequestModel/Length");
    zarn::HelpIdData& byte0 = zarn::gui::wx::helpId("CanRequestModel/Byte0");
    zarn::HelpIdData& byte1 = zarn::gui::wx::helpId("CanRequestModel/Byte1");
    zarn::HelpIdData& byte2 = zarn::gui::wx::helpId("CanRequestModel/Byte2");
    zarn::HelpIdData& byte3 = zarn::gui::wx::helpId("CanRequestModel/Byte3");
    zarn::HelpIdData& byte4 = zarn::gui::wx::helpId("CanRequestModel/Byte4");
    zarn::HelpIdData& byte5 = zarn::gui::wx::helpId("CanRequestModel/Byte5");
    zarn::HelpIdData& byte6 = zarn::gui::wx::helpId("CanRequestModel/Byte6");
    zarn::HelpIdData& byte7 = zarn::gui::wx::helpId("CanRequestModel/Byte7");
};

// The last parts clearButton, deleteSignalButton, insertSignalButton and signalsGrid also occur in
// CanReceiveTab and CanTransmitTab. A bare last part is thus not enough to name a record; the
// owner in front of the slash has to be given.
struct CanRequestTabHelpIds {
    zarn::HelpIdData& hexadecimalIds = zarn::gui::wx::helpId("CanRequestTab/hexadecimalIds");
    zarn::HelpIdData& signalsGrid = zarn::gui::wx::helpId("CanRequestTab/signalsGrid");
    zarn::HelpIdData& txDelayLabel = zarn::gui::wx::helpId("CanRequestTab/txDelayLabel");
    zarn::HelpIdData& txDelayEdit = zarn::gui::wx::helpId("CanRequestTab/txDelayEdit");
    zarn::HelpIdData& clearButton = zarn::gui::wx::helpId("CanRequestTab/clearButton");
    zarn::HelpIdData& deleteSignalButton = zarn::gui::wx::helpId("CanRequestTab/deleteSignalButton");
    zarn::HelpIdData& insertSignalButton = zarn::gui::wx::helpId("CanRequestTab/insertSignalButton");
};

// Eighteen members, against fourteen in TXKCanSignalsModelHelpIds. Twelve last parts, from
// OBDIISignal to InitialValue, occur in both, but the texts there begin with TXK/. A column added
// to both models needs a member in both structs.
struct CanSignalsModelHelpIds {
    zarn::HelpIdData& oBDIISignal = zarn::gui::wx::helpId("CanSignalsModel/OBDIISignal");
    zarn::HelpIdData& oBDIIRequestRate = zarn::gui::wx::helpId("CanSignalsModel/OBDIIRequestRate");
    zarn::HelpIdData& signal = zarn::gui::wx::helpId("CanSignalsModel/Signal");
    zarn::HelpIdData& iD = zarn::gui::wx::helpId("CanSignalsModel/ID");
    zarn::HelpIdData& canFD = zarn::gui::wx::helpId("CanSignalsModel/CanFD");
    zarn::HelpIdData& conversion = zarn::gui::wx::helpId("CanSignalsModel/Conversion");
    zarn::HelpIdData& startBit = zarn::gui::wx::helpId("CanSignalsModel/StartBit");
    zarn::HelpIdData& length = zarn::gui::wx::helpId("CanSignalsModel/Length");
    zarn::HelpIdData& valueType = zarn::gui::wx::helpId("CanSignalsModel/ValueType");
    zarn::HelpIdData& byteOrder = zarn::gui::wx::helpId("CanSignalsModel/ByteOrder");
    zarn::HelpIdData& multiplex = zarn::gui::wx::helpId("CanSignalsModel/Multiplex");
    // The word signed is a C++ keyword and cannot name a member, hence the underscore at the end.
    // The text keeps its plain form "CanSignalsModel/Signed", so do not carry the underscore over
    // when binding by text.
    zarn::HelpIdData& signed_ = zarn::gui::wx::helpId("CanSignalsModel/Signed");
    zarn::HelpIdData& scalar = zarn::gui::wx::helpId("CanSignalsModel/Scalar");
    zarn::HelpIdData& offset = zarn::gui::wx::helpId("CanSignalsModel/Offset");
    zarn::HelpIdData& reciprocal = zarn::gui::wx::helpId("CanSignalsModel/Reciprocal");
    // The units column is BaseUnits here, while CanTransmitSignalsModel and TXK/CanSignalsModel
    // use Units. Moving code from one model to another therefore means changing the member name as
    // well as the owner.
    zarn::HelpIdData& baseUnits = zarn::gui::wx::helpId("CanSignalsModel/BaseUnits");
    zarn::HelpIdData& initialValue = zarn::gui::wx::helpId("CanSignalsModel/InitialValue");
    zarn::HelpIdData& filter = zarn::gui::wx::helpId("CanSignalsModel/Filter");
};

// The last parts ID, CanFD and Length also occur in CanSignalsModel under its own owner. In the
// member canFD only the C is lowered; the F and D keep the case they have in the text.
struct CanTransmitModelHelpIds {
    zarn::HelpIdData& enable = zarn::gui::wx::helpId("CanTransmitModel/Enable");
    zarn::HelpIdData& message = zarn::gui::wx::helpId("CanTransmitModel/Message");
    zarn::HelpIdData& iD = zarn::gui::wx::helpId("CanTransmitModel/ID");
    zarn::HelpIdData& canFD = zarn::gui::wx::helpId("CanTransmitModel/CanFD");
    zarn::HelpIdData& bRS = zarn::gui::wx::helpId("CanTransmitModel/BRS");
    zarn::HelpIdData& rate = zarn::gui::wx::helpId("CanTransmitModel/Rate");
    zarn::HelpIdData& length = zarn::gui::wx::helpId("CanTransmitModel/Length");
    zarn::HelpIdData& waitForAll = zarn::gui::wx::helpId("CanTransmitModel/WaitForAll");
};

// Letter case is mixed inside this one struct: channel, type and position are small in the text,
// while Scalar, Offset and Units have a capital. All six members start small, so the C++ names
// give no hint which is which.
struct CanTransmitSignalsModelHelpIds {
    zarn::HelpIdData& channel = zarn::gui::wx::helpId("CanTransmitSignalsModel/channel");
    zarn::HelpIdData& type = zarn::gui::wx::helpId("CanTransmitSignalsModel/type");
    zarn::HelpIdData& position = zarn::gui::wx::helpId("CanTransmitSignalsModel/position");
    zarn::HelpIdData& scalar = zarn::gui::wx::helpId("CanTransmitSignalsModel/Scalar");
    zarn::HelpIdData& offset = zarn::gui::wx::helpId("CanTransmitSignalsModel/Offset");
    zarn::HelpIdData& units = zarn::gui::wx::helpId("CanTransmitSignalsModel/Units");
};

// The messages and signals grids are separate records, and each of the two lower sections has a
// Div record of its own, frameDiv and signalsDiv. The delete and insert records speak of signals
// only; no matching pair is declared for messages.
struct CanTransmitTabHelpIds {
    zarn::HelpIdData& hexadecimalIds = zarn::gui::wx::helpId("CanTransmitTab/hexadecimalIds");
    zarn::HelpIdData& messagesGrid = zarn::gui::wx::helpId("CanTransmitTab/messagesGrid");
    zarn::HelpIdData& clearButton = zarn::gui::wx::helpId("CanTransmitTab/clearButton");
    zarn::HelpIdData& addGPSiButton = zarn::gui::wx::helpId("CanTransmitTab/addGPSiButton");
    zarn::HelpIdData& frameDiv = zarn::gui::wx::helpId("CanTransmitTab/frameDiv");
    zarn::HelpIdData& frameView = zarn::gui::wx::helpId("CanTransmitTab/frameView");
    zarn::HelpIdData& signalsDiv = zarn::gui::wx::helpId("CanTransmitTab/signalsDiv");
    zarn::HelpIdData& signalsGrid = zarn::gui::wx::helpId("CanTransmitTab/signalsGrid");
    zarn::HelpIdData& deleteSignalButton = zarn::gui::wx::helpId("CanTransmitTab/deleteSignalButton");
    zarn::HelpIdData& insertSignalButton = zarn::gui::wx::helpId("CanTransmitTab/insertSignalButton");
};

// Contains only texts in which ChannelEditor stands directly before the slash. Texts such as
// "ChannelEditorPageMath/box" have a longer owner name and no slash after ChannelEditor, so those
// structs hang from the root as channelEditorPageMath and so on, and not from this one.
struct ChannelEditorHelpIds {
    zarn::HelpIdData& channelNameLabel = zarn::gui::wx::helpId("ChannelEditor/channelNameLabel");
    zarn::HelpIdData& channelName = zarn::gui::wx::helpId("ChannelEditor/channelName");
    zarn::HelpIdData& sharedConversionDivider = zarn::gui::wx::helpId("ChannelEditor/sharedConversionDivider");
    zarn::HelpIdData& editShared = zarn::gui::wx::helpId("ChannelEditor/editShared");
    zarn::HelpIdData& unshare = zarn::gui::wx::helpId("ChannelEditor/unshare");
    zarn::HelpIdData& shareFrom = zarn::gui::wx::helpId("ChannelEditor/shareFrom");
    // The stems baseUnits and inputUnits each have a matching Label member. The label stem
    // displayUnits has no field of that name here, so adding or cutting the word Label does not
    // lead from every label to a field.
    zarn::HelpIdData& displayUnitsLabel = zarn::gui::wx::helpId("ChannelEditor/displayUnitsLabel");
    zarn::HelpIdData& units = zarn::gui::wx::helpId("ChannelEditor/units");
    zarn::HelpIdData& unitsWarning = zarn::gui::wx::helpId("ChannelEditor/unitsWarning");
    zarn::HelpIdData& unitsMode = zarn::gui::wx::helpId("ChannelEditor/unitsMode");
    zarn::HelpIdData& unitPreferencesButton = zarn::gui::wx::helpId("ChannelEditor/unitPreferencesButton");
    zarn::HelpIdData& baseUnitsLabel = zarn::gui::wx::helpId("ChannelEditor/baseUnitsLabel");
    zarn::HelpIdData& baseUnits = zarn::gui::wx::helpId("ChannelEditor/baseUnits");
    zarn::HelpIdData& inputUnitsLabel = zarn::gui::wx::helpId("ChannelEditor/inputUnitsLabel");
    zarn::HelpIdData& inputUnits = zarn::gui::wx::helpId("ChannelEditor/inputUnits");
    zarn::HelpIdData& cloneInputUnitsButton = zarn::gui::wx::helpId("ChannelEditor/cloneInputUnitsButton");
    zarn::HelpIdData& filterLabel = zarn::gui::wx::helpId("ChannelEditor/filterLabel");
    zarn::HelpIdData& filterPicker = zarn::gui::wx::helpId("ChannelEditor/filterPicker");
    zarn::HelpIdData& primaryInputLabel = zarn::gui::wx::helpId("ChannelEditor/primaryInputLabel");
    zarn::HelpIdData& primaryInput = zarn::gui::wx::helpId("ChannelEditor/primaryInput");
    // A single record for "ChannelEditor/channelType". It is not the root member channelType,
    // which is an object with one record for each text below ChannelType/.
    zarn::HelpIdData& channelType = zarn::gui::wx::helpId("ChannelEditor/channelType");
    zarn::HelpIdData& infoText = zarn::gui::wx::helpId("ChannelEditor/infoText");
    zarn::HelpIdData& sharedConversionStatus = zarn::gui::wx::helpId("ChannelEditor/sharedConversionStatus");
};

// The word divider comes first in dividerInfo and dividerOptions. Other pages use plain divider or
// a trailing Div, so the names of section records have to be looked up page by page.
struct ChannelEditorPageAudioControlHelpIds {
    zarn::HelpIdData& dividerInfo = zarn::gui::wx::helpId("ChannelEditorPageAudioControl/dividerInfo");
    zarn::HelpIdData& infoLabel = zarn::gui::wx::helpId("ChannelEditorPageAudioControl/infoLabel");
    zarn::HelpIdData& dividerOptions = zarn::gui::wx::helpId("ChannelEditorPageAudioControl/dividerOptions");
    zarn::HelpIdData& typeLabel = zarn::gui::wx::helpId("ChannelEditorPageAudioControl/typeLabel");
    zarn::HelpIdData& type = zarn::gui::wx::helpId("ChannelEditorPageAudioControl/type");
    zarn::HelpIdData& repeatRateLabel = zarn::gui::wx::helpId("ChannelEditorPageAudioControl/repeatRateLabel");
    zarn::HelpIdData& repeatRate = zarn::gui::wx::helpId("ChannelEditorPageAudioControl/repeatRate");
};

// The last part mask also occurs, with a capital, in BitStringModel. Both members are called mask,
// but the texts and the records behind them differ.
struct ChannelEditorPageBitmaskHelpIds {
    zarn::HelpIdData& box = zarn::gui::wx::helpId("ChannelEditorPageBitmask/box");
    zarn::HelpIdData& maskLabel = zarn::gui::wx::helpId("ChannelEditorPageBitmask/maskLabel");
    zarn::HelpIdData& mask = zarn::gui::wx::helpId("ChannelEditorPageBitmask/mask");
};

// Has the largest set of fields among the ChannelEditorPage structs, eighteen in all. Values come
// with a Label partner (initialValue, resolution, minValue, maxValue), while applyLimits,
// wraparound and useInitialValueAtStartup have none.
struct ChannelEditorPageCalibrationFactorHelpIds {
    zarn::HelpIdData& divider = zarn::gui::wx::helpId("ChannelEditorPageCalibrationFactor/divider");
    zarn::HelpIdData& initialValueLabel = zarn::gui::wx::helpId("ChannelEditorPageCalibrationFactor/initialValueLabel");
    zarn::HelpIdData& initialValue = zarn::gui::wx::helpId("ChannelEditorPageCalibrationFactor/initialValue");
    zarn::HelpIdData& resolutionLabel = zarn::gui::wx::helpId("ChannelEditorPageCalibrationFactor/resolutionLabel");
    zarn::HelpIdData& resolution = zarn::gui::wx::helpId("ChannelEditorPageCalibrationFactor/resolution");
    zarn::HelpIdData& applyLimits = zarn::gui::wx::helpId("ChannelEditorPageCalibrationFactor/applyLimits");
    zarn::HelpIdData& wraparound = zarn::gui::wx::helpId("ChannelEditorPageCalibrationFactor/wraparound");
    zarn::HelpIdData& minValueLabel = zarn::gui::wx::helpId("ChannelEditorPageCalibrationFactor/minValueLabel");
    zarn::HelpIdData& minValue = zarn::gui::wx::helpId("ChannelEditorPageCalibrationFactor/minValue");
    zarn::HelpIdData& maxValueLabel = zarn::gui::wx::helpId("ChannelEditorPageCalibrationFactor/maxValueLabel");
    zarn::HelpIdData& maxValue = zarn::gui::wx::helpId("ChannelEditorPageCalibrationFactor/maxValue");
    zarn::HelpIdData& useInitialValueAtStartup = zarn::gui::wx::helpId("ChannelEditorPageCalibrationFactor/useInitialValueAtStartup");
    zarn::HelpIdData& info = zarn::gui::wx::helpId("ChannelEditorPageCalibrationFactor/info");
    zarn::HelpIdData& eventsLink = zarn::gui::wx::helpId("ChannelEditorPageCalibrationFactor/eventsLink");
    zarn::HelpIdData& triggersDiv = zarn::gui::wx::helpId("ChannelEditorPageCalibrationFactor/triggersDiv");
    // The triggers have a record for the label only; there is no triggerIncrease beside
    // triggerIncreaseLabel. The countdown and trip pages follow the same pattern with the same
    // three names.
    zarn::HelpIdData& triggerIncreaseLabel = zarn::gui::wx::helpId("ChannelEditorPageCalibrationFactor/triggerIncreaseLabel");
    zarn::HelpIdData& triggerDecreaseLabel = zarn::gui::wx::helpId("ChannelEditorPageCalibrationFactor/triggerDecreaseLabel");
    zarn::HelpIdData& triggerResetLabel = zarn::gui::wx::helpId("ChannelEditorPageCalibrationFactor/triggerResetLabel");
};

// Declares inputsLabel but no record called inputs, as the Math and OnChange pages do too. Code
// that takes a Label name and strips the last word would ask for a text that is not declared.
struct ChannelEditorPageCaseHelpIds {
    zarn::HelpIdData& divider = zarn::gui::wx::helpId("ChannelEditorPageCase/divider");
    zarn::HelpIdData& inputsLabel = zarn::gui::wx::helpId("ChannelEditorPageCase/inputsLabel");
};

// The owner says Differential, while the matching entry in ChannelTypeHelpIds says differentiator.
// A page name can therefore not be turned into a channel type text by a simple cut; the two names
// have to be paired by hand.
struct ChannelEditorPageDifferentialHelpIds {
    zarn::HelpIdData& box = zarn::gui::wx::helpId("ChannelEditorPageDifferential/box");
    zarn::HelpIdData& windowLabel = zarn::gui::wx::helpId("ChannelEditorPageDifferential/windowLabel");
    zarn::HelpIdData& window = zarn::gui::wx::helpId("ChannelEditorPageDifferential/window");
};

// Thirteen members. The reset value has two records, resetValueCheck and resetValue, and this pair
// returns in the trip and fuel pages. No resetValueLabel is declared in any of the three.
struct ChannelEditorPageDistanceCountdownHelpIds {
    zarn::HelpIdData& divider = zarn::gui::wx::helpId("ChannelEditorPageDistanceCountdown/divider");
    zarn::HelpIdData& initialValueLabel = zarn::gui::wx::helpId("ChannelEditorPageDistanceCountdown/initialValueLabel");
    zarn::HelpIdData& initialValue = zarn::gui::wx::helpId("ChannelEditorPageDistanceCountdown/initialValue");
    zarn::HelpIdData& resolutionLabel = zarn::gui::wx::helpId("ChannelEditorPageDistanceCountdown/resolutionLabel");
    zarn::HelpIdData& resolution = zarn::gui::wx::helpId("ChannelEditorPageDistanceCountdown/resolution");
    zarn::HelpIdData& resetValueCheck = zarn::gui::wx::helpId("ChannelEditorPageDistanceCountdown/resetValueCheck");
    zarn::HelpIdData& resetValue = zarn::gui::wx::helpId("ChannelEditorPageDistanceCountdown/resetValue");
    zarn::HelpIdData& info = zarn::gui::wx::helpId("ChannelEditorPageDistanceCountdown/info");
    zarn::HelpIdData& eventsLink = zarn::gui::wx::helpId("ChannelEditorPageDistanceCountdown/eventsLink");
    zarn::HelpIdData& triggersDiv = zarn::gui::wx::helpId("ChannelEditorPageDistanceCountdown/triggersDiv");
    zarn::HelpIdData& triggerIncreaseLabel = zarn::gui::wx::helpId("ChannelEditorPageDistanceCountdown/triggerIncreaseLabel");
    zarn::HelpIdData& triggerDecreaseLabel = zarn::gui::wx::helpId("ChannelEditorPageDistanceCountdown/triggerDecreaseLabel");
    zarn::HelpIdData& triggerResetLabel = zarn::gui::wx::helpId("ChannelEditorPageDistanceCountdown/triggerResetLabel");
};

// Repeats eleven of the thirteen last parts of ChannelEditorPageDistanceCountdown; only
// initialValueLabel and initialValue are left out. Code shared by both pages can use the common
// eleven, but has to fetch them from the struct of the page in question, as the types are
// unrelated to C++.
struct ChannelEditorPageDistanceTripHelpIds {
    zarn::HelpIdData& divider = zarn::gui::wx::helpId("ChannelEditorPageDistanceTrip/divider");
    zarn::HelpIdData& resolutionLabel = zarn::gui::wx::helpId("ChannelEditorPageDistanceTrip/resolutionLabel");
    zarn::HelpIdData& resolution = zarn::gui::wx::helpId("ChannelEditorPageDistanceTrip/resolution");
    zarn::HelpIdData& resetValueCheck = zarn::gui::wx::helpId("ChannelEditorPageDistanceTrip/resetValueCheck");
    zarn::HelpIdData& resetValue = zarn::gui::wx::helpId("ChannelEditorPageDistanceTrip/resetValue");
    zarn::HelpIdData& info = zarn::gui::wx::helpId("ChannelEditorPageDistanceTrip/info");
    zarn::HelpIdData& eventsLink = zarn::gui::wx::helpId("ChannelEditorPageDistanceTrip/eventsLink");
    zarn::HelpIdData& triggersDiv = zarn::gui::wx::helpId("ChannelEditorPageDistanceTrip/triggersDiv");
    zarn::HelpIdData& triggerIncreaseLabel = zarn::gui::wx::helpId("ChannelEditorPageDistanceTrip/triggerIncreaseLabel");
    zarn::HelpIdData& triggerDecreaseLabel = zarn::gui::wx::helpId("ChannelEditorPageDistanceTrip/triggerDecreaseLabel");
    zarn::HelpIdData& triggerResetLabel = zarn::gui::wx::helpId("ChannelEditorPageDistanceTrip/triggerResetLabel");
};

// The text ends in a small "length", whereas the CAN models have "Length" with a capital. The
// members all read length, so copy the text from the literal when it is needed as a string.
struct ChannelEditorPageEcuTextHelpIds {
    zarn::HelpIdData& divider = zarn::gui::wx::helpId("ChannelEditorPageEcuText/divider");
    zarn::HelpIdData& lengthLabel = zarn::gui::wx::helpId("ChannelEditorPageEcuText/lengthLabel");
    zarn::HelpIdData& length = zarn::gui::wx::helpId("ChannelEditorPageEcuText/length");
};

// The capital run ETA stays whole in the middle of a name, which gives the root member
// channelEditorPageETA. In ChannelTypeHelpIds the similar text is written "eta" in small letters.
struct ChannelEditorPageETAHelpIds {
    zarn::HelpIdData& divider = zarn::gui::wx::helpId("ChannelEditorPageETA/divider");
    zarn::HelpIdData& distanceLabel = zarn::gui::wx::helpId("ChannelEditorPageETA/distanceLabel");
    zarn::HelpIdData& distanceChannel = zarn::gui::wx::helpId("ChannelEditorPageETA/distanceChannel");
    zarn::HelpIdData& speedLabel = zarn::gui::wx::helpId("ChannelEditorPageETA/speedLabel");
    zarn::HelpIdData& speedChannel = zarn::gui::wx::helpId("ChannelEditorPageETA/speedChannel");
};

// Three families of owners carry the word filter: this page, the ChannelFilter/ form and dialog,
// and the plain filter/ texts in FilterHelpIds. A search for filter help has to look at all of
// them.
struct ChannelEditorPageFilterHelpIds {
    zarn::HelpIdData& box = zarn::gui::wx::helpId("ChannelEditorPageFilter/box");
    zarn::HelpIdData& filterListPanel = zarn::gui::wx::helpId("ChannelEditorPageFilter/filterListPanel");
};

// Start and stop are the only triggers here. There is no triggerResetLabel as in the fuel,
// countdown, trip and calibration pages, so code written for those pages does not compile against
// this struct.
struct ChannelEditorPageFreezeHelpIds {
    zarn::HelpIdData& divider = zarn::gui::wx::helpId("ChannelEditorPageFreeze/divider");
    zarn::HelpIdData& info = zarn::gui::wx::helpId("ChannelEditorPageFreeze/info");
    zarn::HelpIdData& eventsLink = zarn::gui::wx::helpId("ChannelEditorPageFreeze/eventsLink");
    zarn::HelpIdData& triggersDiv = zarn::gui::wx::helpId("ChannelEditorPageFreeze/triggersDiv");
    zarn::HelpIdData& triggerStartLabel = zarn::gui::wx::helpId("ChannelEditorPageFreeze/triggerStartLabel");
    zarn::HelpIdData& triggerStopLabel = zarn::gui::wx::helpId("ChannelEditorPageFreeze/triggerStopLabel");
};

// Reset is the only trigger with a label record. The members fuelLevel and fuelUsed have no Label
// partner, unlike the channel fields of the ETA and If pages.
struct ChannelEditorPageFuelHelpIds {
    zarn::HelpIdData& divider = zarn::gui::wx::helpId("ChannelEditorPageFuel/divider");
    zarn::HelpIdData& fuelLevel = zarn::gui::wx::helpId("ChannelEditorPageFuel/fuelLevel");
    zarn::HelpIdData& fuelUsed = zarn::gui::wx::helpId("ChannelEditorPageFuel/fuelUsed");
    zarn::HelpIdData& resetValueCheck = zarn::gui::wx::helpId("ChannelEditorPageFuel/resetValueCheck");
    zarn::HelpIdData& resetValue = zarn::gui::wx::helpId("ChannelEditorPageFuel/resetValue");
    zarn::HelpIdData& info = zarn::gui::wx::helpId("ChannelEditorPageFuel/info");
    zarn::HelpIdData& eventsLink = zarn::gui::wx::helpId("ChannelEditorPageFuel/eventsLink");
    zarn::HelpIdData& triggersDiv = zarn::gui::wx::helpId("ChannelEditorPageFuel/triggersDiv");
    zarn::HelpIdData& triggerResetLabel = zarn::gui::wx::helpId("ChannelEditorPageFuel/triggerResetLabel");
};

// Each label is paired with a member ending in Channel: valueLabel with valueChannel,
// conditionLabel with conditionChannel. The ETA page uses the same scheme with distanceLabel and
// distanceChannel.
struct ChannelEditorPageIfHelpIds {
    zarn::HelpIdData& divider = zarn::gui::wx::helpId("ChannelEditorPageIf/divider");
    zarn::HelpIdData& valueLabel = zarn::gui::wx::helpId("ChannelEditorPageIf/valueLabel");
    zarn::HelpIdData& valueChannel = zarn::gui::wx::helpId("ChannelEditorPageIf/valueChannel");
    zarn::HelpIdData& conditionLabel = zarn::gui::wx::helpId("ChannelEditorPageIf/conditionLabel");
    zarn::HelpIdData& conditionChannel = zarn::gui::wx::helpId("ChannelEditorPageIf/conditionChannel");
};

// Only a box and an information label are declared. The text "ChannelType/integrator" is a
// different record and belongs to ChannelTypeHelpIds.
struct ChannelEditorPageIntegratorHelpIds {
    zarn::HelpIdData& box = zarn::gui::wx::helpId("ChannelEditorPageIntegrator/box");
    zarn::HelpIdData& infoLabel = zarn::gui::wx::helpId("ChannelEditorPageIntegrator/infoLabel");
};

// The last part sensorList also occurs in two owners below qmr/txk/, and notes also in
// FileInfoTab. The member path has to start at channelEditorPageLibrary to reach the records meant
// here.
struct ChannelEditorPageLibraryHelpIds {
    zarn::HelpIdData& box = zarn::gui::wx::helpId("ChannelEditorPageLibrary/box");
    zarn::HelpIdData& categoryLabel = zarn::gui::wx::helpId("ChannelEditorPageLibrary/categoryLabel");
    zarn::HelpIdData& categoryDropdown = zarn::gui::wx::helpId("ChannelEditorPageLibrary/categoryDropdown");
    zarn::HelpIdData& sensorList = zarn::gui::wx::helpId("ChannelEditorPageLibrary/sensorList");
    zarn::HelpIdData& notes = zarn::gui::wx::helpId("ChannelEditorPageLibrary/notes");
};

// Seven of the thirteen last parts (box, calculate, chart and the four input range records) return
// in qmr/txk/ScalingEditorPageLinear. The scalar and offset pairs, isReciprocal and isSigned have
// no counterpart in that struct.
struct ChannelEditorPageLinearHelpIds {
    zarn::HelpIdData& box = zarn::gui::wx::helpId("ChannelEditorPageLinear/box");
    zarn::HelpIdData& scalarLabel = zarn::gui::wx::helpId("ChannelEditorPageLinear/scalarLabel");
    zarn::HelpIdData& scalar = zarn::gui::wx::helpId("ChannelEditorPageLinear/scalar");
    zarn::HelpIdData& offsetLabel = zarn::gui::wx::helpId("ChannelEditorPageLinear/offsetLabel");
    zarn::HelpIdData& offset = zarn::gui::wx::helpId("ChannelEditorPageLinear/offset");
    zarn::HelpIdData& isReciprocal = zarn::gui::wx::helpId("ChannelEditorPageLinear/isReciprocal");
    zarn::HelpIdData& isSigned = zarn::gui::wx::helpId("ChannelEditorPageLinear/isSigned");
    zarn::HelpIdData& calculate = zarn::gui::wx::helpId("ChannelEditorPageLinear/calculate");
    zarn::HelpIdData& chart = zarn::gui::wx::helpId("ChannelEditorPageLinear/chart");
    zarn::HelpIdData& inputRangeMinimumLabel = zarn::gui::wx::helpId("ChannelEditorPageLinear/inputRangeMinimumLabel");
    zarn::HelpIdData& inputRangeMinimum = zarn::gui::wx::helpId("ChannelEditorPageLinear/inputRangeMinimum");
    zarn::HelpIdData& inputRangeMaximumLabel = zarn::gui::wx::helpId("ChannelEditorPageLinear/inputRangeMaximumLabel");
    zarn::HelpIdData& inputRangeMaximum = zarn::gui::wx::helpId("ChannelEditorPageLinear/inputRangeMaximum");
};

// The last parts code and scriptStatus are also declared below MathsEditor. Which of the two sets
// applies depends on the text that the window binds, not on the look of the control.
struct ChannelEditorPageMathHelpIds {
    zarn::HelpIdData& box = zarn::gui::wx::helpId("ChannelEditorPageMath/box");
    zarn::HelpIdData& code = zarn::gui::wx::helpId("ChannelEditorPageMath/code");
    zarn::HelpIdData& scriptStatus = zarn::gui::wx::helpId("ChannelEditorPageMath/scriptStatus");
    zarn::HelpIdData& inputsLabel = zarn::gui::wx::helpId("ChannelEditorPageMath/inputsLabel");
};

// Matches qmr/txk/ScalingEditorPageFunction in its three last parts box, tableEditor and chart,
// but the page word changes from NonLinear to Function. Putting qmr/txk/ in front of this text
// does not give the other one.
struct ChannelEditorPageNonLinearHelpIds {
    zarn::HelpIdData& box = zarn::gui::wx::helpId("ChannelEditorPageNonLinear/box");
    zarn::HelpIdData& tableEditor = zarn::gui::wx::helpId("ChannelEditorPageNonLinear/tableEditor");
    zarn::HelpIdData& chart = zarn::gui::wx::helpId("ChannelEditorPageNonLinear/chart");
};

// The fields revertTimeout and initialDelay are named without a suffix here. OnChangeTriggerEditor
// has the same two stems with Edit at the end, so the names are close but cannot be swapped.
struct ChannelEditorPageOnChangeHelpIds {
    zarn::HelpIdData& divider = zarn::gui::wx::helpId("ChannelEditorPageOnChange/divider");
    zarn::HelpIdData& revertTimeoutLabel = zarn::gui::wx::helpId("ChannelEditorPageOnChange/revertTimeoutLabel");
    zarn::HelpIdData& revertTimeout = zarn::gui::wx::helpId("ChannelEditorPageOnChange/revertTimeout");
    zarn::HelpIdData& initialDelayLabel = zarn::gui::wx::helpId("ChannelEditorPageOnChange/initialDelayLabel");
    zarn::HelpIdData& initialDelay = zarn::gui::wx::helpId("ChannelEditorPageOnChange/initialDelay");
    zarn::HelpIdData& inputsLabel = zarn::gui::wx::helpId("ChannelEditorPageOnChange/inputsLabel");
};

// Pairs addButton with removeButton, as ChannelList does. MonitorSetupPanel says deleteButton for
// the second one, so check the verb before reusing code between grids.
struct ChannelEditorPageTextHelpIds {
    zarn::HelpIdData& box = zarn::gui::wx::helpId("ChannelEditorPageText/box");
    zarn::HelpIdData& grid = zarn::gui::wx::helpId("ChannelEditorPageText/grid");
    zarn::HelpIdData& addButton = zarn::gui::wx::helpId("ChannelEditorPageText/addButton");
    zarn::HelpIdData& removeButton = zarn::gui::wx::helpId("ChannelEditorPageText/removeButton");
    zarn::HelpIdData& advancedCheckBox = zarn::gui::wx::helpId("ChannelEditorPageText/advancedCheckBox");
};

// The starting value is called initialState, where the calibration and countdown pages say
// initialValue. The one trigger label, triggerToggleLabel, has a namesake in TimerEditor.
struct ChannelEditorPageToggleHelpIds {
    zarn::HelpIdData& divider = zarn::gui::wx::helpId("ChannelEditorPageToggle/divider");
    zarn::HelpIdData& initialStateLabel = zarn::gui::wx::helpId("ChannelEditorPageToggle/initialStateLabel");
    zarn::HelpIdData& initialState = zarn::gui::wx::helpId("ChannelEditorPageToggle/initialState");
    zarn::HelpIdData& triggersDiv = zarn::gui::wx::helpId("ChannelEditorPageToggle/triggersDiv");
    zarn::HelpIdData& triggerToggleLabel = zarn::gui::wx::helpId("ChannelEditorPageToggle/triggerToggleLabel");
};

// The owner itself contains a slash. It vanishes in the type name and turns into an underscore in
// the root member channelFilter_ParamsForm. The struct is not nested, because no text of the form
// ChannelFilter/x with a single slash is declared, and so there is no parent struct to hold it.
struct ChannelFilterParamsFormHelpIds {
    zarn::HelpIdData& filters = zarn::gui::wx::helpId("ChannelFilter/ParamsForm/filters");
    zarn::HelpIdData& filterTypeLabel = zarn::gui::wx::helpId("ChannelFilter/ParamsForm/filterTypeLabel");
    zarn::HelpIdData& filtersCombo = zarn::gui::wx::helpId("ChannelFilter/ParamsForm/filtersCombo");
    zarn::HelpIdData& propertiesForm = zarn::gui::wx::helpId("ChannelFilter/ParamsForm/propertiesForm");
};

// Its root member is channelFilter_PickerDialog. The last parts filters and propertiesForm also
// occur in the ParamsForm struct; a form shown inside the dialog and bound by its own text still
// uses the ParamsForm records.
struct ChannelFilterPickerDialogHelpIds {
    zarn::HelpIdData& filters = zarn::gui::wx::helpId("ChannelFilter/PickerDialog/filters");
    zarn::HelpIdData& propertiesForm = zarn::gui::wx::helpId("ChannelFilter/PickerDialog/propertiesForm");
    zarn::HelpIdData& ok = zarn::gui::wx::helpId("ChannelFilter/PickerDialog/ok");
    zarn::HelpIdData& cancel = zarn::gui::wx::helpId("ChannelFilter/PickerDialog/cancel");
};

// The texts "ChannelList/grid" and "ChannelList/gridHeader" are two keys, although one is the
// start of the other. Help for the header is not inherited from the grid record by anything in
// this header.
struct ChannelListHelpIds {
    zarn::HelpIdData& grid = zarn::gui::wx::helpId("ChannelList/grid");
    zarn::HelpIdData& showPredefined = zarn::gui::wx::helpId("ChannelList/showPredefined");
    zarn::HelpIdData& addButton = zarn::gui::wx::helpId("ChannelList/addButton");
    zarn::HelpIdData& removeButton = zarn::gui::wx::helpId("ChannelList/removeButton");
    zarn::HelpIdData& gridHeader = zarn::gui::wx::helpId("ChannelList/gridHeader");
};

// The closing buttons are okButton and cancelButton here, while many dialogs declare plain ok and
// cancel. A helper that appends "/ok" to the owner name would ask for a text that this struct does
// not declare.
struct ChannelSelectionDialogHelpIds {
    zarn::HelpIdData& grid = zarn::gui::wx::helpId("ChannelSelectionDialog/grid");
    zarn::HelpIdData& propertiesButton = zarn::gui::wx::helpId("ChannelSelectionDialog/propertiesButton");
    zarn::HelpIdData& okButton = zarn::gui::wx::helpId("ChannelSelectionDialog/okButton");
    zarn::HelpIdData& cancelButton = zarn::gui::wx::helpId("ChannelSelectionDialog/cancelButton");
};

// DualSelectorList declares four of these six last parts, the two grids and the two move buttons,
// but not availableLabel and selectedLabel.
struct ChannelSelectorPanelHelpIds {
    zarn::HelpIdData& availableLabel = zarn::gui::wx::helpId("ChannelSelectorPanel/availableLabel");
    zarn::HelpIdData& selectedLabel = zarn::gui::wx::helpId("ChannelSelectorPanel/selectedLabel");
    zarn::HelpIdData& availableGrid = zarn::gui::wx::helpId("ChannelSelectorPanel/availableGrid");
    zarn::HelpIdData& selectedGrid = zarn::gui::wx::helpId("ChannelSelectorPanel/selectedGrid");
    zarn::HelpIdData& moveToSelectedButton = zarn::gui::wx::helpId("ChannelSelectorPanel/moveToSelectedButton");
    zarn::HelpIdData& moveToAvailableButton = zarn::gui::wx::helpId("ChannelSelectorPanel/moveToAvailableButton");
};

// One record for each of twenty-one channel kinds. The names do not always follow the
// ChannelEditorPage owners: page NonLinear goes with nonlinear here, Case with caseChannel and If
// with ifChannel. Derive neither from the other by changing case alone.
struct ChannelTypeHelpIds {
    zarn::HelpIdData& nonlinear = zarn::gui::wx::helpId("ChannelType/nonlinear");
    zarn::HelpIdData& linear = zarn::gui::wx::helpId("ChannelType/linear");
    zarn::HelpIdData& library = zarn::gui::wx::helpId("ChannelType/library");
    zarn::HelpIdData& text = zarn::gui::wx::helpId("ChannelType/text");
    zarn::HelpIdData& filter = zarn::gui::wx::helpId("ChannelType/filter");
    zarn::HelpIdData& math = zarn::gui::wx::helpId("ChannelType/math");
    zarn::HelpIdData& bitmask = zarn::gui::wx::helpId("ChannelType/bitmask");
    zarn::HelpIdData& differentiator = zarn::gui::wx::helpId("ChannelType/differentiator");
    zarn::HelpIdData& integrator = zarn::gui::wx::helpId("ChannelType/integrator");
    zarn::HelpIdData& calibrationFactor = zarn::gui::wx::helpId("ChannelType/calibrationFactor");
    zarn::HelpIdData& distanceCountdown = zarn::gui::wx::helpId("ChannelType/distanceCountdown");
    zarn::HelpIdData& distanceTrip = zarn::gui::wx::helpId("ChannelType/distanceTrip");
    zarn::HelpIdData& eta = zarn::gui::wx::helpId("ChannelType/eta");
    zarn::HelpIdData& ecuText = zarn::gui::wx::helpId("ChannelType/ecuText");
    zarn::HelpIdData& freeze = zarn::gui::wx::helpId("ChannelType/freeze");
    zarn::HelpIdData& fuel = zarn::gui::wx::helpId("ChannelType/fuel");
    zarn::HelpIdData& toggle = zarn::gui::wx::helpId("ChannelType/toggle");
    zarn::HelpIdData& onChange = zarn::gui::wx::helpId("ChannelType/onChange");
    // The plain words case and if are C++ keywords. Here the longer form is already in the text,
    // "ChannelType/caseChannel", so member and text agree and no trailing underscore is needed as
    // in signed_.
    zarn::HelpIdData& caseChannel = zarn::gui::wx::helpId("ChannelType/caseChannel");
    zarn::HelpIdData& ifChannel = zarn::gui::wx::helpId("ChannelType/ifChannel");
    zarn::HelpIdData& audioControl = zarn::gui::wx::helpId("ChannelType/audioControl");
};

// All four last parts occur again in ColourMapPickerDialog, where start and end also have a preset
// beside them. Editing the help of this struct leaves that dialog unchanged.
struct ColourMapEditorDialogHelpIds {
    zarn::HelpIdData& startLabel = zarn::gui::wx::helpId("ColourMapEditorDialog/startLabel");
    zarn::HelpIdData& start = zarn::gui::wx::helpId("ColourMapEditorDialog/start");
    zarn::HelpIdData& endLabel = zarn::gui::wx::helpId("ColourMapEditorDialog/endLabel");
    zarn::HelpIdData& end = zarn::gui::wx::helpId("ColourMapEditorDialog/end");
};

// Its owner name is the beginning of ColourMapPickerDialog. The slash closes the owner, so
// "ColourMapPicker/gradient" and "ColourMapPickerDialog/gradient" are distinct texts with a record
// each.
struct ColourMapPickerHelpIds {
    zarn::HelpIdData& label = zarn::gui::wx::helpId("ColourMapPicker/label");
    zarn::HelpIdData& gradient = zarn::gui::wx::helpId("ColourMapPicker/gradient");
    zarn::HelpIdData& button = zarn::gui::wx::helpId("ColourMapPicker/button");
};

// The preset has three records besides its label: preset, useRangeFromPreset and presetMenuButton.
// They are flat members and not a nested group, since nothing in their texts separates them with a
// slash.
struct ColourMapPickerDialogHelpIds {
    zarn::HelpIdData& optionsBox = zarn::gui::wx::helpId("ColourMapPickerDialog/optionsBox");
    zarn::HelpIdData& presetLabel = zarn::gui::wx::helpId("ColourMapPickerDialog/presetLabel");
    zarn::HelpIdData& preset = zarn::gui::wx::helpId("ColourMapPickerDialog/preset");
    zarn::HelpIdData& useRangeFromPreset = zarn::gui::wx::helpId("ColourMapPickerDialog/useRangeFromPreset");
    zarn::HelpIdData& startLabel = zarn::gui::wx::helpId("ColourMapPickerDialog/startLabel");
    zarn::HelpIdData& start = zarn::gui::wx::helpId("ColourMapPickerDialog/start");
    zarn::HelpIdData& endLabel = zarn::gui::wx::helpId("ColourMapPickerDialog/endLabel");
    zarn::HelpIdData& end = zarn::gui::wx::helpId("ColourMapPickerDialog/end");
    zarn::HelpIdData& previewBox = zarn::gui::wx::helpId("ColourMapPickerDialog/previewBox");
    zarn::HelpIdData& gradient = zarn::gui::wx::helpId("ColourMapPickerDialog/gradient");
    zarn::HelpIdData& edit = zarn::gui::wx::helpId("ColourMapPickerDialog/edit");
    zarn::HelpIdData& presetMenuButton = zarn::gui::wx::helpId("ColourMapPickerDialog/presetMenuButton");
    zarn::HelpIdData& ok = zarn::gui::wx::helpId("ColourMapPickerDialog/ok");
    zarn::HelpIdData& cancel = zarn::gui::wx::helpId("ColourMapPickerDialog/cancel");
};

// The text "ConfigPageSidebar/lock" stands beside actions/lockLayout and
// LayoutLockedWarning/lockButton. These are three identifiers, so a change to the wording of one
// has to be repeated for the others where they should agree.
struct ConfigPageSidebarHelpIds {
    zarn::HelpIdData& lock = zarn::gui::wx::helpId("ConfigPageSidebar/lock");
    zarn::HelpIdData& expand = zarn::gui::wx::helpId("ConfigPageSidebar/expand");
};

// Apart from infoLabel no label records are declared, so the fields have no Label partner to look
// for. The closing buttons carry the longer names okButton and cancelButton.
struct CreateUnitDialogHelpIds {
    zarn::HelpIdData& quantitySelect = zarn::gui::wx::helpId("CreateUnitDialog/quantitySelect");
    zarn::HelpIdData& longName = zarn::gui::wx::helpId("CreateUnitDialog/longName");
    zarn::HelpIdData& displayUnit = zarn::gui::wx::helpId("CreateUnitDialog/displayUnit");
    zarn::HelpIdData& idName = zarn::gui::wx::helpId("CreateUnitDialog/idName");
    zarn::HelpIdData& aliases = zarn::gui::wx::helpId("CreateUnitDialog/aliases");
    zarn::HelpIdData& sourceUnit = zarn::gui::wx::helpId("CreateUnitDialog/sourceUnit");
    zarn::HelpIdData& multiplier = zarn::gui::wx::helpId("CreateUnitDialog/multiplier");
    zarn::HelpIdData& offset = zarn::gui::wx::helpId("CreateUnitDialog/offset");
    zarn::HelpIdData& infoLabel = zarn::gui::wx::helpId("CreateUnitDialog/infoLabel");
    zarn::HelpIdData& description = zarn::gui::wx::helpId("CreateUnitDialog/description");
    zarn::HelpIdData& okButton = zarn::gui::wx::helpId("CreateUnitDialog/okButton");
    zarn::HelpIdData& cancelButton = zarn::gui::wx::helpId("CreateUnitDialog/cancelButton");
};

// The last part refresh also occurs in SetupCheckView. The member named list is an ordinary record
// reference and has nothing to do with the standard container.
struct DeviceListHelpIds {
    zarn::HelpIdData& error = zarn::gui::wx::helpId("DeviceList/error");
    zarn::HelpIdData& list = zarn::gui::wx::helpId("DeviceList/list");
    zarn::HelpIdData& refresh = zarn::gui::wx::helpId("DeviceList/refresh");
};

// The trio closeOk, closeError and cancel returns in DownloadSetup, ExportSetupDialog, ObdScan,
// ProgramClock, UploadFirmware and UploadSetup. Each struct binds the trio to texts of its own
// owner, so code that handles such a dialog in general should take the single HelpIdData
// references and not one of these types.
struct DisplayTaskDialogHelpIds {
    zarn::HelpIdData& start = zarn::gui::wx::helpId("DisplayTaskDialog/start");
    zarn::HelpIdData& closeOk = zarn::gui::wx::helpId("DisplayTaskDialog/closeOk");
    zarn::HelpIdData& closeError = zarn::gui::wx::helpId("DisplayTaskDialog/closeError");
    zarn::HelpIdData& cancel = zarn::gui::wx::helpId("DisplayTaskDialog/cancel");
};

// The same lone member, displayBox, occurs in DownloadSetupOptions, ObdScanOptions and
// ProgramClockOptions. The four structs cannot share one type, since the text is fixed in the
// initialiser and each owner needs a different one.
struct DisplayTaskOptionsHelpIds {
    zarn::HelpIdData& displayBox = zarn::gui::wx::helpId("DisplayTaskOptions/displayBox");
};

// There is a distanceLabel but no unitsLabel; SpeedTimerDialog declares a label for units as well.
struct DistanceTimerDialogHelpIds {
    zarn::HelpIdData& distanceLabel = zarn::gui::wx::helpId("DistanceTimerDialog/distanceLabel");
    zarn::HelpIdData& distance = zarn::gui::wx::helpId("DistanceTimerDialog/distance");
    zarn::HelpIdData& units = zarn::gui::wx::helpId("DistanceTimerDialog/units");
};

// Here the fourth record beside the closing trio is downloadButton. The word for it changes from
// dialog to dialog: start, downloadButton, scanButton, program and upload.
struct DownloadSetupHelpIds {
    zarn::HelpIdData& downloadButton = zarn::gui::wx::helpId("DownloadSetup/downloadButton");
    zarn::HelpIdData& closeOk = zarn::gui::wx::helpId("DownloadSetup/closeOk");
    zarn::HelpIdData& closeError = zarn::gui::wx::helpId("DownloadSetup/closeError");
    zarn::HelpIdData& cancel = zarn::gui::wx::helpId("DownloadSetup/cancel");
};

// Options is part of the owner name and not a step below DownloadSetup, so the path is
// downloadSetupOptions.displayBox and not downloadSetup.options.displayBox.
struct DownloadSetupOptionsHelpIds {
    zarn::HelpIdData& displayBox = zarn::gui::wx::helpId("DownloadSetupOptions/displayBox");
};

// Has the grids and move buttons of ChannelSelectorPanel under another owner. A window changed
// from one list class to the other must also change the texts it binds, or it keeps using the
// records of the old owner.
struct DualSelectorListHelpIds {
    zarn::HelpIdData& availableGrid = zarn::gui::wx::helpId("DualSelectorList/availableGrid");
    zarn::HelpIdData& selectedGrid = zarn::gui::wx::helpId("DualSelectorList/selectedGrid");
    zarn::HelpIdData& moveToSelectedButton = zarn::gui::wx::helpId("DualSelectorList/moveToSelectedButton");
    zarn::HelpIdData& moveToAvailableButton = zarn::gui::wx::helpId("DualSelectorList/moveToAvailableButton");
};

// The member actions is one record, "EventsTab/actions". The root member actions is the whole
// ActionsHelpIds object, so eventsTab.actions and actions have different types and cannot be mixed
// up without a compile error.
struct EventsTabHelpIds {
    zarn::HelpIdData& screens = zarn::gui::wx::helpId("EventsTab/screens");
    zarn::HelpIdData& actions = zarn::gui::wx::helpId("EventsTab/actions");
    zarn::HelpIdData& effects = zarn::gui::wx::helpId("EventsTab/effects");
};

// Only the closing trio is declared. The export entries of the program, such as
// actions/exportSetupBinary, have their records in ActionsHelpIds.
struct ExportSetupDialogHelpIds {
    zarn::HelpIdData& closeOk = zarn::gui::wx::helpId("ExportSetupDialog/closeOk");
    zarn::HelpIdData& closeError = zarn::gui::wx::helpId("ExportSetupDialog/closeError");
    zarn::HelpIdData& cancel = zarn::gui::wx::helpId("ExportSetupDialog/cancel");
};

// Six Label and Text pairs make up twelve of the eighteen members: two in the raw block and four
// in the source block. The stems differ between the blocks, as raw has a checksum and a SHA while
// source has an MD5 and a SHA; there is no rawMd5Label.
struct FileInfoTabHelpIds {
    zarn::HelpIdData& rawDiv = zarn::gui::wx::helpId("FileInfoTab/rawDiv");
    zarn::HelpIdData& rawChecksumLabel = zarn::gui::wx::helpId("FileInfoTab/rawChecksumLabel");
    zarn::HelpIdData& rawChecksumText = zarn::gui::wx::helpId("FileInfoTab/rawChecksumText");
    zarn::HelpIdData& rawShaLabel = zarn::gui::wx::helpId("FileInfoTab/rawShaLabel");
    zarn::HelpIdData& rawShaText = zarn::gui::wx::helpId("FileInfoTab/rawShaText");
    zarn::HelpIdData& sourceDiv = zarn::gui::wx::helpId("FileInfoTab/sourceDiv");
    zarn::HelpIdData& sourceSetupNameLabel = zarn::gui::wx::helpId("FileInfoTab/sourceSetupNameLabel");
    zarn::HelpIdData& sourceSetupNameText = zarn::gui::wx::helpId("FileInfoTab/sourceSetupNameText");
    zarn::HelpIdData& sourcePathLabel = zarn::gui::wx::helpId("FileInfoTab/sourcePathLabel");
    zarn::HelpIdData& sourcePathText = zarn::gui::wx::helpId("FileInfoTab/sourcePathText");
    // The two members exploreSource and extractSetup break the run of Label and Text pairs and
    // have no label record. Code that walks the source block two by two has to step over them.
    zarn::HelpIdData& exploreSource = zarn::gui::wx::helpId("FileInfoTab/exploreSource");
    zarn::HelpIdData& extractSetup = zarn::gui::wx::helpId("FileInfoTab/extractSetup");
    zarn::HelpIdData& sourceMd5Label = zarn::gui::wx::helpId("FileInfoTab/sourceMd5Label");
    zarn::HelpIdData& sourceMd5Text = zarn::gui::wx::helpId("FileInfoTab/sourceMd5Text");
    zarn::HelpIdData& sourceShaLabel = zarn::gui::wx::helpId("FileInfoTab/sourceShaLabel");
    zarn::HelpIdData& sourceShaText = zarn::gui::wx::helpId("FileInfoTab/sourceShaText");
    zarn::HelpIdData& notesDiv = zarn::gui::wx::helpId("FileInfoTab/notesDiv");
    zarn::HelpIdData& notes = zarn::gui::wx::helpId("FileInfoTab/notes");
};

// The doubled word in the type name comes from joining both parts of "filter/FilterType". The path
// is filter.filterType.avg, with the F lowered, while the text keeps the capital F and the capital
// A of Avg.
struct FilterFilterTypeHelpIds {
    zarn::HelpIdData& avg = zarn::gui::wx::helpId("filter/FilterType/Avg");
    zarn::HelpIdData& errorText = zarn::gui::wx::helpId("filter/FilterType/ErrorText");
    zarn::HelpIdData& valueReject = zarn::gui::wx::helpId("filter/FilterType/ValueReject");
    // The Windows headers may define max and min as macros that take arguments. Such a macro is
    // expanded only before an opening parenthesis, so the plain member names max and min are left
    // alone here and in uses like filterType.max.
    zarn::HelpIdData& max = zarn::gui::wx::helpId("filter/FilterType/Max");
    zarn::HelpIdData& min = zarn::gui::wx::helpId("filter/FilterType/Min");
    zarn::HelpIdData& rateReject = zarn::gui::wx::helpId("filter/FilterType/RateReject");
    zarn::HelpIdData& rollingAvg = zarn::gui::wx::helpId("filter/FilterType/RollingAvg");
    zarn::HelpIdData& rollingMax = zarn::gui::wx::helpId("filter/FilterType/RollingMax");
    zarn::HelpIdData& rollingMin = zarn::gui::wx::helpId("filter/FilterType/RollingMin");
    // This row has no rolling variant, whereas Avg, Max and Min each occur twice in the struct,
    // once plain and once with Rolling in front.
    zarn::HelpIdData& sampleAndHold = zarn::gui::wx::helpId("filter/FilterType/SampleAndHold");
    zarn::HelpIdData& timeout = zarn::gui::wx::helpId("filter/FilterType/Timeout");
};

// The owner is a small "filter", so the texts read "filter/filterTimeoutValue" with the word
// twice. The paths repeat it in the same way, as in filter.filterTimeoutValue. Thirteen direct
// records come before the nested type records.
struct FilterHelpIds {
    zarn::HelpIdData& valueLimitMin = zarn::gui::wx::helpId("filter/valueLimitMin");
    zarn::HelpIdData& valueLimitMax = zarn::gui::wx::helpId("filter/valueLimitMax");
    zarn::HelpIdData& rateLimitRate = zarn::gui::wx::helpId("filter/rateLimitRate");
    // The time unit is written Ms in the two time members and Millisec in filterTimeoutMillisec.
    // Both spellings are part of the identifiers and have to stay different.
    zarn::HelpIdData& timeUpdatePeriodMs = zarn::gui::wx::helpId("filter/timeUpdatePeriodMs");
    zarn::HelpIdData& timeRollingPeriodMs = zarn::gui::wx::helpId("filter/timeRollingPeriodMs");
    zarn::HelpIdData& filterTimeoutValue = zarn::gui::wx::helpId("filter/filterTimeoutValue");
    zarn::HelpIdData& filterTimeoutMillisec = zarn::gui::wx::helpId("filter/filterTimeoutMillisec");
    zarn::HelpIdData& filterResetSource = zarn::gui::wx::helpId("filter/filterResetSource");
    zarn::HelpIdData& filterResetTrigger = zarn::gui::wx::helpId("filter/filterResetTrigger");
    zarn::HelpIdData& filterComparisonValue = zarn::gui::wx::helpId("filter/filterComparisonValue");
    zarn::HelpIdData& filterComparator = zarn::gui::wx::helpId("filter/filterComparator");
    // Easily confused with filter.filterType.errorText. This one is "filter/filterErrorText", the
    // other "filter/FilterType/ErrorText".
    zarn::HelpIdData& filterErrorText = zarn::gui::wx::helpId("filter/filterErrorText");
    zarn::HelpIdData& filterErrorSource = zarn::gui::wx::helpId("filter/filterErrorSource");
    // The parent holds this object by value, which fixes the order of the two definitions in the
    // header: FilterFilterTypeHelpIds has to stand above FilterHelpIds.
    FilterFilterTypeHelpIds filterType;
};

// A second struct with the same two last parts covers qmr/txk/FunctionTableEditorPanel. Pick the
// one whose text the panel binds; the member names alone look the same.
struct FunctionTableEditorPanelHelpIds {
    zarn::HelpIdData& interpolate = zarn::gui::wx::helpId("FunctionTableEditorPanel/interpolate");
    zarn::HelpIdData& isSigned = zarn::gui::wx::helpId("FunctionTableEditorPanel/isSigned");
};

// Its counterpart is "qmr/FunctionTableModel", one level less deep than the counterpart of the
// editor panel, which lies below "qmr/txk/". The two prefixes cannot be assumed to be equal.
struct FunctionTableModelHelpIds {
    zarn::HelpIdData& input = zarn::gui::wx::helpId("FunctionTableModel/Input");
    zarn::HelpIdData& output = zarn::gui::wx::helpId("FunctionTableModel/Output");
};

// The middle part is AnimationGauge here, but "gaugeClass/Animation" has the short form. Taking
// the last part of a gaugeClass text and putting it behind gauge/ therefore does not lead to this
// group.
struct GaugeAnimationGaugeHelpIds {
    zarn::HelpIdData& enablePreview = zarn::gui::wx::helpId("gauge/AnimationGauge/enablePreview");
    zarn::HelpIdData& repeatCount = zarn::gui::wx::helpId("gauge/AnimationGauge/repeatCount");
};

// Five last parts (autoSize, centreX, centreY, startAngle, endAngle) also occur in
// GaugeNeedleHelpIds. The records are separate, so gauge.arc.startAngle can explain something else
// than gauge.needle.startAngle.
struct GaugeArcHelpIds {
    zarn::HelpIdData& autoSize = zarn::gui::wx::helpId("gauge/Arc/autoSize");
    zarn::HelpIdData& centreX = zarn::gui::wx::helpId("gauge/Arc/centreX");
    zarn::HelpIdData& centreY = zarn::gui::wx::helpId("gauge/Arc/centreY");
    zarn::HelpIdData& outerRadius = zarn::gui::wx::helpId("gauge/Arc/outerRadius");
    zarn::HelpIdData& innerRadius = zarn::gui::wx::helpId("gauge/Arc/innerRadius");
    zarn::HelpIdData& thickness = zarn::gui::wx::helpId("gauge/Arc/thickness");
    zarn::HelpIdData& startAngle = zarn::gui::wx::helpId("gauge/Arc/startAngle");
    zarn::HelpIdData& endAngle = zarn::gui::wx::helpId("gauge/Arc/endAngle");
};

// The middle part is a small "bit", unlike the capitalised Arc, Graph or Menu beside it, and
// unlike "gaugeClass/Bit". The related name bitCount is not in this struct: its text is
// "gauge/bitCount", so it is a direct member of gauge.
struct GaugeBitHelpIds {
    zarn::HelpIdData& spacing = zarn::gui::wx::helpId("gauge/bit/spacing");
    zarn::HelpIdData& boxWidth = zarn::gui::wx::helpId("gauge/bit/boxWidth");
    zarn::HelpIdData& boxHeight = zarn::gui::wx::helpId("gauge/bit/boxHeight");
    zarn::HelpIdData& styleCircles = zarn::gui::wx::helpId("gauge/bit/styleCircles");
    zarn::HelpIdData& direction = zarn::gui::wx::helpId("gauge/bit/direction");
    zarn::HelpIdData& items = zarn::gui::wx::helpId("gauge/bit/items");
};

// Font and colour come in pairs for normal and selected entries, while unsupported entries have a
// colour only and no font record. Some last parts exist elsewhere below gauge too, such as caption
// one level up and lineSpacing in the menu group.
struct GaugeFileExplorerGaugeHelpIds {
    zarn::HelpIdData& buttonUp = zarn::gui::wx::helpId("gauge/FileExplorerGauge/buttonUp");
    zarn::HelpIdData& buttonDown = zarn::gui::wx::helpId("gauge/FileExplorerGauge/buttonDown");
    zarn::HelpIdData& buttonOk = zarn::gui::wx::helpId("gauge/FileExplorerGauge/buttonOk");
    zarn::HelpIdData& buttonContext = zarn::gui::wx::helpId("gauge/FileExplorerGauge/buttonContext");
    // An offset and an interval are declared for video seeking, and buttonRepeatDelay stands
    // between them. The order of the members decides only the order of the helpId calls and has no
    // effect on which text belongs to which name.
    zarn::HelpIdData& videoSeekOffset = zarn::gui::wx::helpId("gauge/FileExplorerGauge/videoSeekOffset");
    zarn::HelpIdData& buttonRepeatDelay = zarn::gui::wx::helpId("gauge/FileExplorerGauge/buttonRepeatDelay");
    zarn::HelpIdData& videoSeekInterval = zarn::gui::wx::helpId("gauge/FileExplorerGauge/videoSeekInterval");
    zarn::HelpIdData& caption = zarn::gui::wx::helpId("gauge/FileExplorerGauge/caption");
    zarn::HelpIdData& lineSpacing = zarn::gui::wx::helpId("gauge/FileExplorerGauge/lineSpacing");
    zarn::HelpIdData& selectedFill = zarn::gui::wx::helpId("gauge/FileExplorerGauge/selectedFill");
    zarn::HelpIdData& normalFont = zarn::gui::wx::helpId("gauge/FileExplorerGauge/normalFont");
    zarn::HelpIdData& normalTextColour = zarn::gui::wx::helpId("gauge/FileExplorerGauge/normalTextColour");
    zarn::HelpIdData& selectedFont = zarn::gui::wx::helpId("gauge/FileExplorerGauge/selectedFont");
    zarn::HelpIdData& selectedTextColour = zarn::gui::wx::helpId("gauge/FileExplorerGauge/selectedTextColour");
    zarn::HelpIdData& unsupportedTextColour = zarn::gui::wx::helpId("gauge/FileExplorerGauge/unsupportedTextColour");
};

// The last parts input and inputFilter also exist one level up. If the Graph step is forgotten,
// "gauge/input" is still a declared identifier, so the mistake gives the wrong help and not a
// missing record. Give the full text for graph controls.
struct GaugeGraphHelpIds {
    zarn::HelpIdData& timeBase = zarn::gui::wx::helpId("gauge/Graph/timeBase");
    zarn::HelpIdData& lineCount = zarn::gui::wx::helpId("gauge/Graph/lineCount");
    zarn::HelpIdData& input = zarn::gui::wx::helpId("gauge/Graph/input");
    zarn::HelpIdData& inputFilter = zarn::gui::wx::helpId("gauge/Graph/inputFilter");
    zarn::HelpIdData& minimum = zarn::gui::wx::helpId("gauge/Graph/minimum");
    zarn::HelpIdData& maximum = zarn::gui::wx::helpId("gauge/Graph/maximum");
    zarn::HelpIdData& colour = zarn::gui::wx::helpId("gauge/Graph/colour");
};

// The names are start and increment without a suffix, whereas the shift light and LED panels say
// startValue and incrementValue.
struct GaugeLimiterHelpIds {
    zarn::HelpIdData& lightCount = zarn::gui::wx::helpId("gauge/Limiter/lightCount");
    zarn::HelpIdData& circularLights = zarn::gui::wx::helpId("gauge/Limiter/circularLights");
    zarn::HelpIdData& start = zarn::gui::wx::helpId("gauge/Limiter/start");
    zarn::HelpIdData& increment = zarn::gui::wx::helpId("gauge/Limiter/increment");
};

// The three controls are named eventUp, eventDown and eventSelect, while the file explorer group
// says buttonUp, buttonDown and buttonOk. The last part items is shared with the bit group.
struct GaugeMenuHelpIds {
    zarn::HelpIdData& selectedColour = zarn::gui::wx::helpId("gauge/Menu/selectedColour");
    zarn::HelpIdData& lineSpacing = zarn::gui::wx::helpId("gauge/Menu/lineSpacing");
    zarn::HelpIdData& eventUp = zarn::gui::wx::helpId("gauge/Menu/eventUp");
    zarn::HelpIdData& eventDown = zarn::gui::wx::helpId("gauge/Menu/eventDown");
    zarn::HelpIdData& eventSelect = zarn::gui::wx::helpId("gauge/Menu/eventSelect");
    zarn::HelpIdData& items = zarn::gui::wx::helpId("gauge/Menu/items");
};

// Nine members, of which five share their last part with the arc group; centreOffset,
// needleLength, baseWidth and drawCentre have no counterpart there. A property editor that serves
// both groups needs to choose the record by group, even for the common five.
struct GaugeNeedleHelpIds {
    zarn::HelpIdData& autoSize = zarn::gui::wx::helpId("gauge/Needle/autoSize");
    zarn::HelpIdData& centreX = zarn::gui::wx::helpId("gauge/Needle/centreX");
    zarn::HelpIdData& centreY = zarn::gui::wx::helpId("gauge/Needle/centreY");
    zarn::HelpIdData& centreOffset = zarn::gui::wx::helpId("gauge/Needle/centreOffset");
    zarn::HelpIdData& needleLength = zarn::gui::wx::helpId("gauge/Needle/needleLength");
    zarn::HelpIdData& startAngle = zarn::gui::wx::helpId("gauge/Needle/startAngle");
    zarn::HelpIdData& endAngle = zarn::gui::wx::helpId("gauge/Needle/endAngle");
    zarn::HelpIdData& baseWidth = zarn::gui::wx::helpId("gauge/Needle/baseWidth");
    zarn::HelpIdData& drawCentre = zarn::gui::wx::helpId("gauge/Needle/drawCentre");
};

// The group and one of its records have the same name. The path gauge.shape is this object and
// gauge.shape.shape is the record for "gauge/Shape/shape"; passing the object where a HelpIdData
// reference is wanted does not compile.
struct GaugeShapeHelpIds {
    zarn::HelpIdData& shape = zarn::gui::wx::helpId("gauge/Shape/shape");
    zarn::HelpIdData& borderThickness = zarn::gui::wx::helpId("gauge/Shape/borderThickness");
};

// Normal and bold text each have a font and a colour record. The normal pair has the same last
// parts as in the file explorer group, where the second pair is called selected and not bold.
struct GaugeTextMessageHelpIds {
    zarn::HelpIdData& normalFont = zarn::gui::wx::helpId("gauge/TextMessage/normalFont");
    zarn::HelpIdData& normalTextColour = zarn::gui::wx::helpId("gauge/TextMessage/normalTextColour");
    zarn::HelpIdData& boldFont = zarn::gui::wx::helpId("gauge/TextMessage/boldFont");
    zarn::HelpIdData& boldTextColour = zarn::gui::wx::helpId("gauge/TextMessage/boldTextColour");
    zarn::HelpIdData& urgentOnly = zarn::gui::wx::helpId("gauge/TextMessage/urgentOnly");
    zarn::HelpIdData& newestInBold = zarn::gui::wx::helpId("gauge/TextMessage/newestInBold");
    zarn::HelpIdData& newestOnTop = zarn::gui::wx::helpId("gauge/TextMessage/newestOnTop");
};

// Only flash is the plain word here. The parent has its own flash records with longer names, such
// as alarmFlash, lowerLimitFlash and flashRate, and these are separate identifiers.
struct GaugeWarningHelpIds {
    zarn::HelpIdData& borderless = zarn::gui::wx::helpId("gauge/Warning/borderless");
    zarn::HelpIdData& direct = zarn::gui::wx::helpId("gauge/Warning/direct");
    zarn::HelpIdData& flash = zarn::gui::wx::helpId("gauge/Warning/flash");
};

// The largest owner, with 87 direct records followed by eleven nested groups. A property whose
// text has one slash belongs to the flat part; with a further slash, as in "gauge/Arc/autoSize",
// it belongs to a group. Moving a member between the two means changing its text too, and then
// everything that uses the text.
struct GaugeHelpIds {
    zarn::HelpIdData& type = zarn::gui::wx::helpId("gauge/type");
    zarn::HelpIdData& name = zarn::gui::wx::helpId("gauge/name");
    zarn::HelpIdData& left = zarn::gui::wx::helpId("gauge/left");
    zarn::HelpIdData& top = zarn::gui::wx::helpId("gauge/top");
    // Height is declared before width. For the default initialisers this does not matter, since
    // each name carries its own text. It would matter for brace initialisation by position, which
    // binds the references to the given objects and skips helpId.
    zarn::HelpIdData& height = zarn::gui::wx::helpId("gauge/height");
    zarn::HelpIdData& width = zarn::gui::wx::helpId("gauge/width");
    zarn::HelpIdData& backgroundColour = zarn::gui::wx::helpId("gauge/backgroundColour");
    zarn::HelpIdData& backgroundImage = zarn::gui::wx::helpId("gauge/backgroundImage");
    zarn::HelpIdData& transparentColour = zarn::gui::wx::helpId("gauge/transparentColour");
    zarn::HelpIdData& transparent = zarn::gui::wx::helpId("gauge/transparent");
    zarn::HelpIdData& fillColour = zarn::gui::wx::helpId("gauge/fillColour");
    zarn::HelpIdData& lineColour = zarn::gui::wx::helpId("gauge/lineColour");
    zarn::HelpIdData& onColour = zarn::gui::wx::helpId("gauge/onColour");
    zarn::HelpIdData& offColour = zarn::gui::wx::helpId("gauge/offColour");
    zarn::HelpIdData& labelColour = zarn::gui::wx::helpId("gauge/labelColour");
    zarn::HelpIdData& formatString = zarn::gui::wx::helpId("gauge/formatString");
    zarn::HelpIdData& labelFont = zarn::gui::wx::helpId("gauge/labelFont");
    zarn::HelpIdData& labelFrequency = zarn::gui::wx::helpId("gauge/labelFrequency");
    zarn::HelpIdData& labelDivisor = zarn::gui::wx::helpId("gauge/labelDivisor");
    // The plain input, inputFilter and inputPreviewValue exist beside variants with X and Y at the
    // end. Choose by the exact property, as all nine are declared and a wrong one is not reported.
    zarn::HelpIdData& input = zarn::gui::wx::helpId("gauge/input");
    zarn::HelpIdData& inputFilter = zarn::gui::wx::helpId("gauge/inputFilter");
    zarn::HelpIdData& inputPreviewValue = zarn::gui::wx::helpId("gauge/inputPreviewValue");
    zarn::HelpIdData& colourPreview = zarn::gui::wx::helpId("gauge/colourPreview");
    // The colour settings use two stems: colourMode with colourModeInput, and colourDriveInput
    // with colourDriveColourMap. There is no plain colourDrive record.
    zarn::HelpIdData& colourMode = zarn::gui::wx::helpId("gauge/colourMode");
    zarn::HelpIdData& colourModeInput = zarn::gui::wx::helpId("gauge/colourModeInput");
    zarn::HelpIdData& colourDriveInput = zarn::gui::wx::helpId("gauge/colourDriveInput");
    zarn::HelpIdData& colourDriveColourMap = zarn::gui::wx::helpId("gauge/colourDriveColourMap");
    zarn::HelpIdData& alarmColour = zarn::gui::wx::helpId("gauge/alarmColour");
    zarn::HelpIdData& alarmFlash = zarn::gui::wx::helpId("gauge/alarmFlash");
    zarn::HelpIdData& alarmLimit = zarn::gui::wx::helpId("gauge/alarmLimit");
    zarn::HelpIdData& textColour = zarn::gui::wx::helpId("gauge/textColour");
    zarn::HelpIdData& borderColour = zarn::gui::wx::helpId("gauge/borderColour");
    zarn::HelpIdData& font = zarn::gui::wx::helpId("gauge/font");
    zarn::HelpIdData& textDirection = zarn::gui::wx::helpId("gauge/textDirection");
    zarn::HelpIdData& textJustify = zarn::gui::wx::helpId("gauge/textJustify");
    zarn::HelpIdData& singleLineMode = zarn::gui::wx::helpId("gauge/singleLineMode");
    zarn::HelpIdData& startValue = zarn::gui::wx::helpId("gauge/startValue");
    zarn::HelpIdData& endValue = zarn::gui::wx::helpId("gauge/endValue");
    zarn::HelpIdData& graphicInput = zarn::gui::wx::helpId("gauge/graphicInput");
    zarn::HelpIdData& segmentSize = zarn::gui::wx::helpId("gauge/segmentSize");
    zarn::HelpIdData& cursorPixelSize = zarn::gui::wx::helpId("gauge/cursorPixelSize");
    zarn::HelpIdData& cursorShape = zarn::gui::wx::helpId("gauge/cursorShape");
    zarn::HelpIdData& cursorThickness = zarn::gui::wx::helpId("gauge/cursorThickness");
    // Minimum and maximum exist only per axis in this struct: minimumValueX, minimumValueY,
    // maximumValueX and maximumValueY. The plain names minimum and maximum are found in the graph
    // group, and startValue and endValue are further records.
    zarn::HelpIdData& minimumValueX = zarn::gui::wx::helpId("gauge/minimumValueX");
    zarn::HelpIdData& minimumValueY = zarn::gui::wx::helpId("gauge/minimumValueY");
    zarn::HelpIdData& maximumValueX = zarn::gui::wx::helpId("gauge/maximumValueX");
    zarn::HelpIdData& maximumValueY = zarn::gui::wx::helpId("gauge/maximumValueY");
    zarn::HelpIdData& inputX = zarn::gui::wx::helpId("gauge/inputX");
    zarn::HelpIdData& inputY = zarn::gui::wx::helpId("gauge/inputY");
    zarn::HelpIdData& inputFilterX = zarn::gui::wx::helpId("gauge/inputFilterX");
    zarn::HelpIdData& inputFilterY = zarn::gui::wx::helpId("gauge/inputFilterY");
    zarn::HelpIdData& inputPreviewValueX = zarn::gui::wx::helpId("gauge/inputPreviewValueX");
    zarn::HelpIdData& inputPreviewValueY = zarn::gui::wx::helpId("gauge/inputPreviewValueY");
    // Spelled Center, while the arc and needle groups spell centre. Text and member agree in this
    // spelling, so changing one side to match the other groups would alter the identifier.
    zarn::HelpIdData& fillBarFromCenterHorizontal = zarn::gui::wx::helpId("gauge/fillBarFromCenterHorizontal");
    zarn::HelpIdData& fillBarFromCenterVertical = zarn::gui::wx::helpId("gauge/fillBarFromCenterVertical");
    // A property with a gauge kind in its name that still belongs to the flat part. No text has
    // the form "gauge/BarTacho/...", so there is no barTacho group, although "gaugeClass/BarTacho"
    // exists.
    zarn::HelpIdData& barTachoRectangular = zarn::gui::wx::helpId("gauge/barTachoRectangular");
    zarn::HelpIdData& smoothEdges = zarn::gui::wx::helpId("gauge/smoothEdges");
    zarn::HelpIdData& separatorsBetweenBars = zarn::gui::wx::helpId("gauge/separatorsBetweenBars");
    zarn::HelpIdData& squareMode = zarn::gui::wx::helpId("gauge/squareMode");
    // The lower and upper limits mirror each other except for one name: the lower one has
    // lowerLimitEnd and the upper one has upperLimitStart. There is no lowerLimitStart and no
    // upperLimitEnd, so code that swaps lower for upper in a name must treat this case apart.
    zarn::HelpIdData& lowerLimitEnabled = zarn::gui::wx::helpId("gauge/lowerLimitEnabled");
    zarn::HelpIdData& lowerLimitEnd = zarn::gui::wx::helpId("gauge/lowerLimitEnd");
    zarn::HelpIdData& lowerLimitColour = zarn::gui::wx::helpId("gauge/lowerLimitColour");
    zarn::HelpIdData& upperLimitEnabled = zarn::gui::wx::helpId("gauge/upperLimitEnabled");
    zarn::HelpIdData& upperLimitStart = zarn::gui::wx::helpId("gauge/upperLimitStart");
    zarn::HelpIdData& upperLimitColour = zarn::gui::wx::helpId("gauge/upperLimitColour");
    // The two flash records follow after both limit blocks and not inside them. When a limit
    // property is added, the members with the same prefix are thus found in two places.
    zarn::HelpIdData& lowerLimitFlash = zarn::gui::wx::helpId("gauge/lowerLimitFlash");
    zarn::HelpIdData& upperLimitFlash = zarn::gui::wx::helpId("gauge/upperLimitFlash");
    // Written flashAllEnabled, with flashAllStart beside it, although no flashAllEnd is declared.
    zarn::HelpIdData& flashAllEnabled = zarn::gui::wx::helpId("gauge/flashAllEnabled");
    zarn::HelpIdData& flashAllStart = zarn::gui::wx::helpId("gauge/flashAllStart");
    zarn::HelpIdData& flashRate = zarn::gui::wx::helpId("gauge/flashRate");
    zarn::HelpIdData& caption = zarn::gui::wx::helpId("gauge/caption");
    // The number of lines in the graph group is called lineCount and is a record of its own,
    // "gauge/Graph/lineCount".
    zarn::HelpIdData& textHistoryLineCount = zarn::gui::wx::helpId("gauge/textHistoryLineCount");
    zarn::HelpIdData& specialFormat = zarn::gui::wx::helpId("gauge/specialFormat");
    // Distinct from colourDriveColourMap further up. Both end in the same words, but the text here
    // is the plain "gauge/colourMap".
    zarn::HelpIdData& colourMap = zarn::gui::wx::helpId("gauge/colourMap");
    // Ends in Enable and not in Enabled as the limit records do. The ending is part of the text,
    // so lowerLimitEnabled is no guide for spelling this one.
    zarn::HelpIdData& gradientFillEnable = zarn::gui::wx::helpId("gauge/gradientFillEnable");
    zarn::HelpIdData& gradientDirection = zarn::gui::wx::helpId("gauge/gradientDirection");
    zarn::HelpIdData& gradientStartColour = zarn::gui::wx::helpId("gauge/gradientStartColour");
    zarn::HelpIdData& gradientEndColour = zarn::gui::wx::helpId("gauge/gradientEndColour");
    zarn::HelpIdData& cornerRadius = zarn::gui::wx::helpId("gauge/cornerRadius");
    zarn::HelpIdData& bitCount = zarn::gui::wx::helpId("gauge/bitCount");
    zarn::HelpIdData& animationFile = zarn::gui::wx::helpId("gauge/animationFile");
    // The camera properties are marked by a prefix and not by a group: the path is
    // gauge.cameraCropLeft, and there is no gauge.camera object. The class record
    // "gaugeClass/Camera" lies below another owner.
    zarn::HelpIdData& cameraDisplayMode = zarn::gui::wx::helpId("gauge/cameraDisplayMode");
    zarn::HelpIdData& cameraMirror = zarn::gui::wx::helpId("gauge/cameraMirror");
    zarn::HelpIdData& cameraCropLeft = zarn::gui::wx::helpId("gauge/cameraCropLeft");
    zarn::HelpIdData& cameraCropRight = zarn::gui::wx::helpId("gauge/cameraCropRight");
    zarn::HelpIdData& cameraCropTop = zarn::gui::wx::helpId("gauge/cameraCropTop");
    zarn::HelpIdData& cameraCropBottom = zarn::gui::wx::helpId("gauge/cameraCropBottom");
    // From here on the members are groups. Each is named after the middle part of its text with
    // the first letter lowered, so "gauge/Arc/startAngle" becomes gauge.arc.startAngle. Their
    // definitions have to stay above this struct, and their records are fetched after
    // "gauge/cameraCropBottom".
    GaugeAnimationGaugeHelpIds animationGauge;
    GaugeArcHelpIds arc;
    GaugeBitHelpIds bit;
    GaugeFileExplorerGaugeHelpIds fileExplorerGauge;
    GaugeGraphHelpIds graph;
    GaugeLimiterHelpIds limiter;
    GaugeMenuHelpIds menu;
    GaugeNeedleHelpIds needle;
    GaugeShapeHelpIds shape;
    GaugeTextMessageHelpIds textMessage;
    GaugeWarningHelpIds warning;
};

// Twenty-six records with the owner gaugeClass. The name starts like gauge, but the slash comes
// after the whole word, so this is a root owner and no group of GaugeHelpIds. A new gauge kind
// that has properties of its own may need an entry here and a group there.
struct GaugeClassHelpIds {
    // An ordinary record with its own text and not a default for failed lookups. The lookup
    // installed by registerHelpIdentifiers returns nullptr for a text it does not find and does
    // not fall back to this entry.
    zarn::HelpIdData& unknown = zarn::gui::wx::helpId("gaugeClass/Unknown");
    zarn::HelpIdData& animation = zarn::gui::wx::helpId("gaugeClass/Animation");
    zarn::HelpIdData& barTacho = zarn::gui::wx::helpId("gaugeClass/BarTacho");
    zarn::HelpIdData& bit = zarn::gui::wx::helpId("gaugeClass/Bit");
    zarn::HelpIdData& image = zarn::gui::wx::helpId("gaugeClass/Image");
    zarn::HelpIdData& camera = zarn::gui::wx::helpId("gaugeClass/Camera");
    zarn::HelpIdData& crossHair = zarn::gui::wx::helpId("gaugeClass/CrossHair");
    zarn::HelpIdData& fileExplorerGauge = zarn::gui::wx::helpId("gaugeClass/FileExplorerGauge");
    zarn::HelpIdData& group = zarn::gui::wx::helpId("gaugeClass/Group");
    zarn::HelpIdData& graph = zarn::gui::wx::helpId("gaugeClass/Graph");
    // HSBar, HTBar, VSBar and VTBar differ only in their first two letters. Only the first is
    // lowered, which gives hSBar, hTBar, vSBar and vTBar; read the second letter with care when
    // choosing one.
    zarn::HelpIdData& hSBar = zarn::gui::wx::helpId("gaugeClass/HSBar");
    zarn::HelpIdData& hTBar = zarn::gui::wx::helpId("gaugeClass/HTBar");
    zarn::HelpIdData& limiter = zarn::gui::wx::helpId("gaugeClass/Limiter");
    zarn::HelpIdData& menu = zarn::gui::wx::helpId("gaugeClass/Menu");
    zarn::HelpIdData& arc = zarn::gui::wx::helpId("gaugeClass/Arc");
    zarn::HelpIdData& needle = zarn::gui::wx::helpId("gaugeClass/Needle");
    zarn::HelpIdData& roundTacho = zarn::gui::wx::helpId("gaugeClass/RoundTacho");
    zarn::HelpIdData& shape = zarn::gui::wx::helpId("gaugeClass/Shape");
    // Five entries share the words text and value: text, textHistory, valueText, textMessage and
    // value. None of them is a group for the others, and each has a record of its own.
    zarn::HelpIdData& text = zarn::gui::wx::helpId("gaugeClass/Text");
    zarn::HelpIdData& textHistory = zarn::gui::wx::helpId("gaugeClass/TextHistory");
    zarn::HelpIdData& valueText = zarn::gui::wx::helpId("gaugeClass/ValueText");
    zarn::HelpIdData& textMessage = zarn::gui::wx::helpId("gaugeClass/TextMessage");
    zarn::HelpIdData& value = zarn::gui::wx::helpId("gaugeClass/Value");
    zarn::HelpIdData& vSBar = zarn::gui::wx::helpId("gaugeClass/VSBar");
    zarn::HelpIdData& vTBar = zarn::gui::wx::helpId("gaugeClass/VTBar");
    zarn::HelpIdData& warning = zarn::gui::wx::helpId("gaugeClass/Warning");
};

// Many stems occur twice, once plain and once with vector in front: fontSize and vectorFontSize,
// offsetX and vectorOffsetX, facesGrid and vectorFacesGrid. The crop records cropX and cropY exist
// only in the plain form.
struct GaugeFontDialogHelpIds {
    zarn::HelpIdData& fontTypeDiv = zarn::gui::wx::helpId("GaugeFontDialog/fontTypeDiv");
    zarn::HelpIdData& fontTypeBitmap = zarn::gui::wx::helpId("GaugeFontDialog/fontTypeBitmap");
    zarn::HelpIdData& fontTypeVector = zarn::gui::wx::helpId("GaugeFontDialog/fontTypeVector");
    zarn::HelpIdData& fontDiv = zarn::gui::wx::helpId("GaugeFontDialog/fontDiv");
    zarn::HelpIdData& facesGrid = zarn::gui::wx::helpId("GaugeFontDialog/facesGrid");
    zarn::HelpIdData& fontSizeLabel = zarn::gui::wx::helpId("GaugeFontDialog/fontSizeLabel");
    zarn::HelpIdData& fontSize = zarn::gui::wx::helpId("GaugeFontDialog/fontSize");
    zarn::HelpIdData& bold = zarn::gui::wx::helpId("GaugeFontDialog/bold");
    zarn::HelpIdData& italic = zarn::gui::wx::helpId("GaugeFontDialog/italic");
    zarn::HelpIdData& cropOptions = zarn::gui::wx::helpId("GaugeFontDialog/cropOptions");
    zarn::HelpIdData& offsetXLabel = zarn::gui::wx::helpId("GaugeFontDialog/offsetXLabel");
    zarn::HelpIdData& offsetX = zarn::gui::wx::helpId("GaugeFontDialog/offsetX");
    zarn::HelpIdData& offsetYLabel = zarn::gui::wx::helpId("GaugeFontDialog/offsetYLabel");
    zarn::HelpIdData& offsetY = zarn::gui::wx::helpId("GaugeFontDialog/offsetY");
    zarn::HelpIdData& cropXLabel = zarn::gui::wx::helpId("GaugeFontDialog/cropXLabel");
    zarn::HelpIdData& cropX = zarn::gui::wx::helpId("GaugeFontDialog/cropX");
    zarn::HelpIdData& cropYLabel = zarn::gui::wx::helpId("GaugeFontDialog/cropYLabel");
    zarn::HelpIdData& cropY = zarn::gui::wx::helpId("GaugeFontDialog/cropY");
    zarn::HelpIdData& optimizeCrop = zarn::gui::wx::helpId("GaugeFontDialog/optimizeCrop");
    // The plain side has two size records, compressed and uncompressed, while the vector side has
    // the single vectorFontMemorySize. The prefix rule does not lead from one to the other.
    zarn::HelpIdData& uncompressedSize = zarn::gui::wx::helpId("GaugeFontDialog/uncompressedSize");
    zarn::HelpIdData& compressedSize = zarn::gui::wx::helpId("GaugeFontDialog/compressedSize");
    zarn::HelpIdData& renderingOptions = zarn::gui::wx::helpId("GaugeFontDialog/renderingOptions");
    zarn::HelpIdData& monochromeThresholdLabel = zarn::gui::wx::helpId("GaugeFontDialog/monochromeThresholdLabel");
    zarn::HelpIdData& monochromeThreshold = zarn::gui::wx::helpId("GaugeFontDialog/monochromeThreshold");
    // Stands with useClearType between the monochrome threshold and the vector section. Both names
    // start with use and have no label record.
    zarn::HelpIdData& useLegacyFontMapping = zarn::gui::wx::helpId("GaugeFontDialog/useLegacyFontMapping");
    zarn::HelpIdData& useClearType = zarn::gui::wx::helpId("GaugeFontDialog/useClearType");
    zarn::HelpIdData& vectorFontDiv = zarn::gui::wx::helpId("GaugeFontDialog/vectorFontDiv");
    zarn::HelpIdData& vectorFaceAdd = zarn::gui::wx::helpId("GaugeFontDialog/vectorFaceAdd");
    zarn::HelpIdData& vectorFaceDelete = zarn::gui::wx::helpId("GaugeFontDialog/vectorFaceDelete");
    zarn::HelpIdData& vectorFacesGrid = zarn::gui::wx::helpId("GaugeFontDialog/vectorFacesGrid");
    zarn::HelpIdData& vectorFontSizeLabel = zarn::gui::wx::helpId("GaugeFontDialog/vectorFontSizeLabel");
    zarn::HelpIdData& vectorFontSize = zarn::gui::wx::helpId("GaugeFontDialog/vectorFontSize");
    zarn::HelpIdData& vectorOffsetOptions = zarn::gui::wx::helpId("GaugeFontDialog/vectorOffsetOptions");
    zarn::HelpIdData& vectorOffsetXLabel = zarn::gui::wx::helpId("GaugeFontDialog/vectorOffsetXLabel");
    zarn::HelpIdData& vectorOffsetX = zarn::gui::wx::helpId("GaugeFontDialog/vectorOffsetX");
    zarn::HelpIdData& vectorOffsetYLabel = zarn::gui::wx::helpId("GaugeFontDialog/vectorOffsetYLabel");
    zarn::HelpIdData& vectorOffsetY = zarn::gui::wx::helpId("GaugeFontDialog/vectorOffsetY");
    zarn::HelpIdData& vectorFontMemorySize = zarn::gui::wx::helpId("GaugeFontDialog/vectorFontMemorySize");
    zarn::HelpIdData& emulateDisplay = zarn::gui::wx::helpId("GaugeFontDialog/emulateDisplay");
    zarn::HelpIdData& showFontTable = zarn::gui::wx::helpId("GaugeFontDialog/showFontTable");
    zarn::HelpIdData& preview = zarn::gui::wx::helpId("GaugeFontDialog/preview");
    zarn::HelpIdData& ok = zarn::gui::wx::helpId("GaugeFontDialog/ok");
    zarn::HelpIdData& cancel = zarn::gui::wx::helpId("GaugeFontDialog/cancel");
};

// The last parts bold, italic and fontSize also occur in GaugeFontDialog, while fontFace and
// pickerButton are declared only in this one of the two. Help edited for the selector does not
// change the dialog.
struct GaugeFontSelectorHelpIds {
    zarn::HelpIdData& fontFace = zarn::gui::wx::helpId("GaugeFontSelector/fontFace");
    zarn::HelpIdData& pickerButton = zarn::gui::wx::helpId("GaugeFontSelector/pickerButton");
    zarn::HelpIdData& bold = zarn::gui::wx::helpId("GaugeFontSelector/bold");
    zarn::HelpIdData& italic = zarn::gui::wx::helpId("GaugeFontSelector/italic");
    zarn::HelpIdData& fontSize = zarn::gui::wx::helpId("GaugeFontSelector/fontSize");
};

// One owner covers the list, the details, the buttons and the preview, with all records flat. The
// stems filename, resolution, size and whereUsed each have a Label partner beside the value
// record.
struct GraphicBitmapPanelHelpIds {
    zarn::HelpIdData& graphicList = zarn::gui::wx::helpId("GraphicBitmapPanel/graphicList");
    zarn::HelpIdData& rightPanel = zarn::gui::wx::helpId("GraphicBitmapPanel/rightPanel");
    zarn::HelpIdData& filenameLabel = zarn::gui::wx::helpId("GraphicBitmapPanel/filenameLabel ");
    zarn::HelpIdData& filename = zarn::gui::wx::helpId("GraphicBitmapPanel/filename");
    zarn::HelpIdData& resolutionLabel = zarn::gui::wx::helpId("GraphicBitmapPanel/resolutionLabel ");
    zarn::HelpIdData& resolution = zarn::gui::wx::helpId("GraphicBitmapPanel/resolution");
    zarn::HelpIdData& sizeLabel = zarn::gui::wx::helpId("GraphicBitmapPanel/sizeLabel ");
    zarn::HelpIdData& size = zarn::gui::wx::helpId("GraphicBitmapPanel/size");
    zarn::HelpIdData& whereUsedLabel = zarn::gui::wx::helpId("GraphicBitmapPanel/whereUsedLabel");
    zarn::HelpIdData& whereUsed = zarn::gui::wx::helpId("GraphicBitmapPanel/whereUsed");
    zarn::HelpIdData& dither16bpp = zarn::gui::wx::helpId("GraphicBitmapPanel/dither16bpp");
    zarn::HelpIdData& deleteButton = zarn::gui::wx::helpId("GraphicBitmapPanel/deleteButton");
    zarn::HelpIdData& replaceButton = zarn::gui::wx::helpId("GraphicBitmapPanel/replaceButton");
    zarn::HelpIdData& mergeButton = zarn::gui::wx::helpId("GraphicBitmapPanel/mergeButton ");
    zarn::HelpIdData& importButton = zarn::gui::wx::helpId("GraphicBitmapPanel/importButton");
    zarn::HelpIdData& exportButton = zarn::gui::wx::helpId("GraphicBitmapPanel/exportButton");
    // Separate from deleteButton. Both begin with the same word, but the lookup compares whole
    // texts, so the longer name is never taken for the shorter.
    zarn::HelpIdData& deleteUnusedButton = zarn::gui::wx::helpId("GraphicBitmapPanel/deleteUnusedButton");
    zarn::HelpIdData& previewWindow = zarn::gui::wx::helpId("GraphicBitmapPanel/previewWindow");
    // Here the zoom record is previewZoomControls; GraphicResizeDialog names its one previewZoom.
    // The records of the single zoom controls are in ZoomControlsHelpIds.
    zarn::HelpIdData& previewZoomControls = zarn::gui::wx::helpId("GraphicBitmapPanel/previewZoomControls");
};

// The word label comes first, as in labelScaleX for scaleX. Five such pairs (two scales, two
// offsets and the background colour) fill ten of the nineteen members. GraphicBitmapPanel puts the
// word last, so the two structs need different rules for finding a label.
struct GraphicResizeDialogHelpIds {
    zarn::HelpIdData& optionsBox = zarn::gui::wx::helpId("GraphicResizeDialog/optionsBox");
    zarn::HelpIdData& autoFit = zarn::gui::wx::helpId("GraphicResizeDialog/autoFit");
    zarn::HelpIdData& maintainAspectRatio = zarn::gui::wx::helpId("GraphicResizeDialog/maintainAspectRatio");
    zarn::HelpIdData& labelScaleX = zarn::gui::wx::helpId("GraphicResizeDialog/labelScaleX");
    zarn::HelpIdData& scaleX = zarn::gui::wx::helpId("GraphicResizeDialog/scaleX");
    zarn::HelpIdData& labelScaleY = zarn::gui::wx::helpId("GraphicResizeDialog/labelScaleY");
    zarn::HelpIdData& scaleY = zarn::gui::wx::helpId("GraphicResizeDialog/scaleY");
    zarn::HelpIdData& labelOffsetX = zarn::gui::wx::helpId("GraphicResizeDialog/labelOffsetX");
    zarn::HelpIdData& offsetX = zarn::gui::wx::helpId("GraphicResizeDialog/offsetX");
    zarn::HelpIdData& labelOffsetY = zarn::gui::wx::helpId("GraphicResizeDialog/labelOffsetY");
    zarn::HelpIdData& offsetY = zarn::gui::wx::helpId("GraphicResizeDialog/offsetY");
    zarn::HelpIdData& labelBackgroundColour = zarn::gui::wx::helpId("GraphicResizeDialog/labelBackgroundColour");
    zarn::HelpIdData& backgroundColour = zarn::gui::wx::helpId("GraphicResizeDialog/backgroundColour");
    // A record of its own beside backgroundColour, and without a label record, as it is for
    // autoFit and maintainAspectRatio.
    zarn::HelpIdData& backgroundTransparent = zarn::gui::wx::helpId("GraphicResizeDialog/backgroundTransparent");
    zarn::HelpIdData& previewBox = zarn::gui::wx::helpId("GraphicResizeDialog/previewBox");
    zarn::HelpIdData& previewWindow = zarn::gui::wx::helpId("GraphicResizeDialog/previewWindow");
    zarn::HelpIdData& previewZoom = zarn::gui::wx::helpId("GraphicResizeDialog/previewZoom");
    zarn::HelpIdData& ok = zarn::gui::wx::helpId("GraphicResizeDialog/ok");
    zarn::HelpIdData& cancel = zarn::gui::wx::helpId("GraphicResizeDialog/cancel");
};

// The field that goes with a label changes its ending: nameLabel with nameEdit, channelLabel with
// channelPicker, countLabel with countValue. Only the two self-test fields, selfTestDelay and
// selfTestIcon, are the bare stem of their label.
struct GraphicSelectorEditorHelpIds {
    zarn::HelpIdData& nameLabel = zarn::gui::wx::helpId("GraphicSelectorEditor/nameLabel");
    zarn::HelpIdData& nameEdit = zarn::gui::wx::helpId("GraphicSelectorEditor/nameEdit");
    zarn::HelpIdData& channelLabel = zarn::gui::wx::helpId("GraphicSelectorEditor/channelLabel");
    zarn::HelpIdData& channelPicker = zarn::gui::wx::helpId("GraphicSelectorEditor/channelPicker");
    zarn::HelpIdData& selfTestDelayLabel = zarn::gui::wx::helpId("GraphicSelectorEditor/selfTestDelayLabel");
    zarn::HelpIdData& selfTestDelay = zarn::gui::wx::helpId("GraphicSelectorEditor/selfTestDelay");
    zarn::HelpIdData& selfTestDelayUnits = zarn::gui::wx::helpId("GraphicSelectorEditor/selfTestDelayUnits");
    zarn::HelpIdData& selfTestIconLabel = zarn::gui::wx::helpId("GraphicSelectorEditor/selfTestIconLabel");
    zarn::HelpIdData& selfTestIcon = zarn::gui::wx::helpId("GraphicSelectorEditor/selfTestIcon");
    zarn::HelpIdData& countLabel = zarn::gui::wx::helpId("GraphicSelectorEditor/countLabel");
    zarn::HelpIdData& countValue = zarn::gui::wx::helpId("GraphicSelectorEditor/countValue");
    zarn::HelpIdData& grid = zarn::gui::wx::helpId("GraphicSelectorEditor/grid");
};

// The texts of this model have a capital after the slash, "GraphicSelectorModel/Index", while
// those of GraphicSelectorEditor start small. FunctionTableModel and LogicChannelsModel use
// capitals as well, but CanTransmitSignalsModel/channel shows that the word Model is no reliable
// sign of it.
struct GraphicSelectorModelHelpIds {
    zarn::HelpIdData& index = zarn::gui::wx::helpId("GraphicSelectorModel/Index");
    zarn::HelpIdData& channelValue = zarn::gui::wx::helpId("GraphicSelectorModel/ChannelValue");
    zarn::HelpIdData& enableBlink = zarn::gui::wx::helpId("GraphicSelectorModel/EnableBlink");
    zarn::HelpIdData& onTime = zarn::gui::wx::helpId("GraphicSelectorModel/OnTime");
    zarn::HelpIdData& offTime = zarn::gui::wx::helpId("GraphicSelectorModel/OffTime");
    zarn::HelpIdData& maxDuration = zarn::gui::wx::helpId("GraphicSelectorModel/MaxDuration");
    zarn::HelpIdData& graphic = zarn::gui::wx::helpId("GraphicSelectorModel/Graphic");
};

// Fields end in Edit here, minEdit and maxEdit. The last part calculateButton is also declared for
// LEDSetupPanel.
struct GridPropertyCalculatorDialogHelpIds {
    zarn::HelpIdData& minLabel = zarn::gui::wx::helpId("GridPropertyCalculatorDialog/minLabel");
    zarn::HelpIdData& minEdit = zarn::gui::wx::helpId("GridPropertyCalculatorDialog/minEdit");
    zarn::HelpIdData& maxLabel = zarn::gui::wx::helpId("GridPropertyCalculatorDialog/maxLabel");
    zarn::HelpIdData& maxEdit = zarn::gui::wx::helpId("GridPropertyCalculatorDialog/maxEdit");
    zarn::HelpIdData& calculateButton = zarn::gui::wx::helpId("GridPropertyCalculatorDialog/calculateButton");
};

// The same three last parts exist below TXK/ImportDbcDialog. Without the TXK/ prefix a control
// gets the record of this struct, which exists too, so a forgotten prefix goes unnoticed at run
// time.
struct ImportDbcDialogHelpIds {
    zarn::HelpIdData& tree = zarn::gui::wx::helpId("ImportDbcDialog/tree");
    zarn::HelpIdData& ok = zarn::gui::wx::helpId("ImportDbcDialog/ok");
    zarn::HelpIdData& cancel = zarn::gui::wx::helpId("ImportDbcDialog/cancel");
};

// Has the same member names as ImportDbcDialogHelpIds, but the types are unrelated and one cannot
// be passed for the other. Code that serves both import dialogs should take the HelpIdData
// references it needs.
struct ImportObdiiDialogHelpIds {
    zarn::HelpIdData& tree = zarn::gui::wx::helpId("ImportObdiiDialog/tree");
    zarn::HelpIdData& ok = zarn::gui::wx::helpId("ImportObdiiDialog/ok");
    zarn::HelpIdData& cancel = zarn::gui::wx::helpId("ImportObdiiDialog/cancel");
};

// The kind of field stands first in these names: labelSpeed goes with channelSpeed, labelGpsCourse
// with channelGpsCourse, but labelTrackWidth with editTrackWidth. Four of the five pairs thus end
// at a channel and one at an edit field.
struct LapTimingSetupPanelHelpIds {
    zarn::HelpIdData& modeBeacon = zarn::gui::wx::helpId("LapTimingSetupPanel/modeBeacon");
    zarn::HelpIdData& modeGps = zarn::gui::wx::helpId("LapTimingSetupPanel/modeGps");
    zarn::HelpIdData& beaconTypeBox = zarn::gui::wx::helpId("LapTimingSetupPanel/beaconTypeBox");
    zarn::HelpIdData& beaconTypeStandard = zarn::gui::wx::helpId("LapTimingSetupPanel/beaconTypeStandard");
    zarn::HelpIdData& beaconTypeAIM = zarn::gui::wx::helpId("LapTimingSetupPanel/beaconTypeAIM");
    zarn::HelpIdData& averageSpeedSetupBox = zarn::gui::wx::helpId("LapTimingSetupPanel/averageSpeedSetupBox");
    zarn::HelpIdData& labelSpeed = zarn::gui::wx::helpId("LapTimingSetupPanel/labelSpeed");
    zarn::HelpIdData& channelSpeed = zarn::gui::wx::helpId("LapTimingSetupPanel/channelSpeed");
    zarn::HelpIdData& gpsModeSetupBox = zarn::gui::wx::helpId("LapTimingSetupPanel/gpsModeSetupBox");
    zarn::HelpIdData& labelGpsLongitude = zarn::gui::wx::helpId("LapTimingSetupPanel/labelGpsLongitude");
    zarn::HelpIdData& channelGpsLongitude = zarn::gui::wx::helpId("LapTimingSetupPanel/channelGpsLongitude");
    zarn::HelpIdData& labelGpsLatitude = zarn::gui::wx::helpId("LapTimingSetupPanel/labelGpsLatitude");
    zarn::HelpIdData& channelGpsLatitude = zarn::gui::wx::helpId("LapTimingSetupPanel/channelGpsLatitude");
    zarn::HelpIdData& labelGpsCourse = zarn::gui::wx::helpId("LapTimingSetupPanel/labelGpsCourse");
    zarn::HelpIdData& channelGpsCourse = zarn::gui::wx::helpId("LapTimingSetupPanel/channelGpsCourse");
    zarn::HelpIdData& labelTrackWidth = zarn::gui::wx::helpId("LapTimingSetupPanel/labelTrackWidth");
    zarn::HelpIdData& editTrackWidth = zarn::gui::wx::helpId("LapTimingSetupPanel/editTrackWidth");
};

// The owner name also occurs as the last part of "ScreensTabPanel/LayoutLockedWarning". That text
// is a single record reached as screensTabPanel.layoutLockedWarning, while the root member
// layoutLockedWarning is this object.
struct LayoutLockedWarningHelpIds {
    zarn::HelpIdData& lockButton = zarn::gui::wx::helpId("LayoutLockedWarning/lockButton");
};

// The root member is lEDRuleDialog, because only the first letter of the owner is lowered. Inside
// the struct the members ledMask and ledMaskWarning follow texts that already start with a small
// led.
struct LEDRuleDialogHelpIds {
    zarn::HelpIdData& nameLabel = zarn::gui::wx::helpId("LEDRuleDialog/nameLabel");
    zarn::HelpIdData& name = zarn::gui::wx::helpId("LEDRuleDialog/name");
    zarn::HelpIdData& priorityLabel = zarn::gui::wx::helpId("LEDRuleDialog/priorityLabel");
    zarn::HelpIdData& priority = zarn::gui::wx::helpId("LEDRuleDialog/priority");
    zarn::HelpIdData& ledMaskLabel = zarn::gui::wx::helpId("LEDRuleDialog/ledMaskLabel");
    zarn::HelpIdData& ledMask = zarn::gui::wx::helpId("LEDRuleDialog/ledMask    ");
    zarn::HelpIdData& ledMaskWarning = zarn::gui::wx::helpId("LEDRuleDialog/ledMaskWarning");
    zarn::HelpIdData& conditionsLabel = zarn::gui::wx::helpId("LEDRuleDialog/conditionsLabel");
    zarn::HelpIdData& conditionsGrid = zarn::gui::wx::helpId("LEDRuleDialog/conditionsGrid");
    zarn::HelpIdData& propertiesForm = zarn::gui::wx::helpId("LEDRuleDialog/propertiesForm");
    zarn::HelpIdData& ok = zarn::gui::wx::helpId("LEDRuleDialog/ok");
};

// Groups and single rules have different owners, LEDRuleGroupDialog and LEDRuleDialog. Both
// declare nameLabel, name and ok, so the path has to name the right dialog.
struct LEDRuleGroupDialogHelpIds {
    zarn::HelpIdData& nameLabel = zarn::gui::wx::helpId("LEDRuleGroupDialog/nameLabel");
    zarn::HelpIdData& name = zarn::gui::wx::helpId("LEDRuleGroupDialog/name");
    zarn::HelpIdData& screensLabel = zarn::gui::wx::helpId("LEDRuleGroupDialog/screensLabel");
    zarn::HelpIdData& screensGrid = zarn::gui::wx::helpId("LEDRuleGroupDialog/screensGrid");
    zarn::HelpIdData& ok = zarn::gui::wx::helpId("LEDRuleGroupDialog/ok");
    zarn::HelpIdData& cancel = zarn::gui::wx::helpId("LEDRuleGroupDialog/cancel");
};

// These texts use underscores between words, and the members take them over unchanged:
// "LEDRulesSetup/add_group" is lEDRulesSetup.add_group. Rewriting the members in the style of the
// rest would leave the text as the only trace of the link.
struct LEDRulesSetupHelpIds {
    zarn::HelpIdData& priority_group_cycle_time_label = zarn::gui::wx::helpId("LEDRulesSetup/priority_group_cycle_time_label");
    zarn::HelpIdData& priority_group_cycle_time = zarn::gui::wx::helpId("LEDRulesSetup/priority_group_cycle_time");
    zarn::HelpIdData& add_group = zarn::gui::wx::helpId("LEDRulesSetup/add_group");
    zarn::HelpIdData& add_rule = zarn::gui::wx::helpId("LEDRulesSetup/add_rule");
    zarn::HelpIdData& edit = zarn::gui::wx::helpId("LEDRulesSetup/edit");
    zarn::HelpIdData& remove = zarn::gui::wx::helpId("LEDRulesSetup/remove");
    zarn::HelpIdData& tree = zarn::gui::wx::helpId("LEDRulesSetup/tree");
};

// The brightness and flash records carry their section as a prefix. The shift light ones after
// shiftLightsDiv do not: channel, startValue and incrementValue are bare names. The same six names
// from channelLabel to incrementValue also occur in ShiftLightSetupPanel.
struct LEDSetupPanelHelpIds {
    zarn::HelpIdData& brightnessDiv = zarn::gui::wx::helpId("LEDSetupPanel/brightnessDiv");
    zarn::HelpIdData& brightnessChannelLabel = zarn::gui::wx::helpId("LEDSetupPanel/brightnessChannelLabel");
    zarn::HelpIdData& brightnessChannel = zarn::gui::wx::helpId("LEDSetupPanel/brightnessChannel");
    zarn::HelpIdData& brightnessMinLabel = zarn::gui::wx::helpId("LEDSetupPanel/brightnessMinLabel");
    zarn::HelpIdData& brightnessMin = zarn::gui::wx::helpId("LEDSetupPanel/brightnessMin");
    zarn::HelpIdData& brightnessMaxLabel = zarn::gui::wx::helpId("LEDSetupPanel/brightnessMaxLabel");
    zarn::HelpIdData& brightnessMax = zarn::gui::wx::helpId("LEDSetupPanel/brightnessMax");
    zarn::HelpIdData& ledsDiv = zarn::gui::wx::helpId("LEDSetupPanel/ledsDiv");
    zarn::HelpIdData& ledsGrid = zarn::gui::wx::helpId("LEDSetupPanel/ledsGrid");
    zarn::HelpIdData& ledProperties = zarn::gui::wx::helpId("LEDSetupPanel/ledProperties");
    zarn::HelpIdData& flashDiv = zarn::gui::wx::helpId("LEDSetupPanel/flashDiv");
    zarn::HelpIdData& flashChannelLabel = zarn::gui::wx::helpId("LEDSetupPanel/flashChannelLabel");
    zarn::HelpIdData& flashChannel = zarn::gui::wx::helpId("LEDSetupPanel/flashChannel");
    zarn::HelpIdData& shiftLightsDiv = zarn::gui::wx::helpId("LEDSetupPanel/shiftLightsDiv");
    zarn::HelpIdData& channelLabel = zarn::gui::wx::helpId("LEDSetupPanel/channelLabel");
    zarn::HelpIdData& channel = zarn::gui::wx::helpId("LEDSetupPanel/channel");
    zarn::HelpIdData& startLabel = zarn::gui::wx::helpId("LEDSetupPanel/startLabel");
    zarn::HelpIdData& startValue = zarn::gui::wx::helpId("LEDSetupPanel/startValue");
    zarn::HelpIdData& incrementLabel = zarn::gui::wx::helpId("LEDSetupPanel/incrementLabel");
    zarn::HelpIdData& incrementValue = zarn::gui::wx::helpId("LEDSetupPanel/incrementValue");
    zarn::HelpIdData& calculateButton = zarn::gui::wx::helpId("LEDSetupPanel/calculateButton");
    // One record, "LEDSetupPanel/ledRulesSetup". The root object lEDRulesSetup differs from this
    // name only in the case of two letters, so the path lEDSetupPanel.ledRulesSetup and the path
    // lEDRulesSetup are easy to mix up when reading.
    zarn::HelpIdData& ledRulesSetup = zarn::gui::wx::helpId("LEDSetupPanel/ledRulesSetup");
};

// The last part ledsGrid also exists in LEDSetupPanel, and propertiesForm in LEDRuleDialog. Each
// is a different record, as the owner is part of the text.
struct LEDStatesDialogHelpIds {
    zarn::HelpIdData& ledsGrid = zarn::gui::wx::helpId("LEDStatesDialog/ledsGrid");
    zarn::HelpIdData& propertiesForm = zarn::gui::wx::helpId("LEDStatesDialog/propertiesForm");
    zarn::HelpIdData& ok = zarn::gui::wx::helpId("LEDStatesDialog/ok");
};

// Holds a single button record. ColourMapPicker also has a record with the last part button, so
// the owner has to be named in both cases.
struct LEDStatesPickerHelpIds {
    zarn::HelpIdData& button = zarn::gui::wx::helpId("LEDStatesPicker/button");
};

// Both last parts have a capital, "LoggerChannelModel/Channel" and "LoggerChannelModel/Rate".
// CanTransmitSignalsModel writes its channel with a small letter, although the member name is the
// same.
struct LoggerChannelModelHelpIds {
    zarn::HelpIdData& channel = zarn::gui::wx::helpId("LoggerChannelModel/Channel");
    zarn::HelpIdData& rate = zarn::gui::wx::helpId("LoggerChannelModel/Rate");
};

// Word order changes inside the trigger block: triggerSingleLabel puts the kind last,
// triggerLabelStart and triggerLabelStop put it in the middle. The channel members follow the same
// split, as in triggerSingleChannel and triggerChannelStart.
struct LoggerTabHelpIds {
    zarn::HelpIdData& channelsGrid = zarn::gui::wx::helpId("LoggerTab/channelsGrid");
    zarn::HelpIdData& triggerBox = zarn::gui::wx::helpId("LoggerTab/triggerBox");
    zarn::HelpIdData& triggerSingleLabel = zarn::gui::wx::helpId("LoggerTab/triggerSingleLabel");
    zarn::HelpIdData& triggerSingleChannel = zarn::gui::wx::helpId("LoggerTab/triggerSingleChannel");
    zarn::HelpIdData& triggerLabelStart = zarn::gui::wx::helpId("LoggerTab/triggerLabelStart");
    zarn::HelpIdData& triggerChannelStart = zarn::gui::wx::helpId("LoggerTab/triggerChannelStart");
    zarn::HelpIdData& triggerLabelStop = zarn::gui::wx::helpId("LoggerTab/triggerLabelStop");
    zarn::HelpIdData& triggerChannelStop = zarn::gui::wx::helpId("LoggerTab/triggerChannelStop");
    zarn::HelpIdData& triggerLogAlways = zarn::gui::wx::helpId("LoggerTab/triggerLogAlways");
    // Carries no trigger prefix although it follows triggerLogAlways. The four logSetup records
    // after it, Save, Load, Merge and Clear, share the box record logSetupBox.
    zarn::HelpIdData& loopLogging = zarn::gui::wx::helpId("LoggerTab/loopLogging");
    zarn::HelpIdData& logSetupBox = zarn::gui::wx::helpId("LoggerTab/logSetupBox");
    zarn::HelpIdData& logSetupSave = zarn::gui::wx::helpId("LoggerTab/logSetupSave");
    zarn::HelpIdData& logSetupLoad = zarn::gui::wx::helpId("LoggerTab/logSetupLoad");
    zarn::HelpIdData& logSetupMerge = zarn::gui::wx::helpId("LoggerTab/logSetupMerge");
    zarn::HelpIdData& logSetupClear = zarn::gui::wx::helpId("LoggerTab/logSetupClear");
    zarn::HelpIdData& runTimeLabel = zarn::gui::wx::helpId("LoggerTab/runTimeLabel");
};

// The two last columns join a side and a colour in one word, LeftYellow and RightRed.
// LogicEditorPageChannel speaks of triggerLeftLed and triggerRightLed, which are separate
// identifiers.
struct LogicChannelsModelHelpIds {
    zarn::HelpIdData& name = zarn::gui::wx::helpId("LogicChannelsModel/Name");
    zarn::HelpIdData& type = zarn::gui::wx::helpId("LogicChannelsModel/Type");
    zarn::HelpIdData& leftYellow = zarn::gui::wx::helpId("LogicChannelsModel/LeftYellow");
    zarn::HelpIdData& rightRed = zarn::gui::wx::helpId("LogicChannelsModel/RightRed");
};

// The member logic is "LogicConditionModel/Logic". The last parts Input and Condition are not the
// conditionGrid records, which belong to the two LogicEditorPage owners.
struct LogicConditionModelHelpIds {
    zarn::HelpIdData& input = zarn::gui::wx::helpId("LogicConditionModel/Input");
    zarn::HelpIdData& condition = zarn::gui::wx::helpId("LogicConditionModel/Condition");
    zarn::HelpIdData& limit = zarn::gui::wx::helpId("LogicConditionModel/Limit");
    zarn::HelpIdData& logic = zarn::gui::wx::helpId("LogicConditionModel/Logic");
};

// The names channelNameLabel and channelName are also declared for ChannelEditor. The texts of the
// two LogicEditorPage structs do not belong here, since their owner names run on without a slash.
struct LogicEditorHelpIds {
    zarn::HelpIdData& channelNameLabel = zarn::gui::wx::helpId("LogicEditor/channelNameLabel");
    zarn::HelpIdData& channelName = zarn::gui::wx::helpId("LogicEditor/channelName");
    zarn::HelpIdData& noChannelSelectedLabel = zarn::gui::wx::helpId("LogicEditor/noChannelSelectedLabel");
};

// Here the kind comes first, as in labelPreDelay and editPreDelay. The latch records differ:
// latchResetLabel pairs with latchResetChannel, and latchLabel has no partner called latch.
struct LogicEditorPageChannelHelpIds {
    zarn::HelpIdData& conditionBox = zarn::gui::wx::helpId("LogicEditorPageChannel/conditionBox");
    zarn::HelpIdData& conditionGrid = zarn::gui::wx::helpId("LogicEditorPageChannel/conditionGrid");
    zarn::HelpIdData& timeoutsBox = zarn::gui::wx::helpId("LogicEditorPageChannel/timeoutsBox");
    zarn::HelpIdData& labelPreDelay = zarn::gui::wx::helpId("LogicEditorPageChannel/labelPreDelay");
    zarn::HelpIdData& editPreDelay = zarn::gui::wx::helpId("LogicEditorPageChannel/editPreDelay");
    zarn::HelpIdData& labelRetriggerTime = zarn::gui::wx::helpId("LogicEditorPageChannel/labelRetriggerTime");
    zarn::HelpIdData& editRetriggerTime = zarn::gui::wx::helpId("LogicEditorPageChannel/editRetriggerTime");
    zarn::HelpIdData& latchingDivider = zarn::gui::wx::helpId("LogicEditorPageChannel/latchingDivider");
    zarn::HelpIdData& latchLabel = zarn::gui::wx::helpId("LogicEditorPageChannel/latchLabel");
    zarn::HelpIdData& latchResetLabel = zarn::gui::wx::helpId("LogicEditorPageChannel/latchResetLabel");
    zarn::HelpIdData& latchResetChannel = zarn::gui::wx::helpId("LogicEditorPageChannel/latchResetChannel");
    zarn::HelpIdData& ledNotificationBox = zarn::gui::wx::helpId("LogicEditorPageChannel/ledNotificationBox");
    zarn::HelpIdData& triggerLeftLed = zarn::gui::wx::helpId("LogicEditorPageChannel/triggerLeftLed");
    zarn::HelpIdData& triggerRightLed = zarn::gui::wx::helpId("LogicEditorPageChannel/triggerRightLed");
};

// Three times, OnTime, OffTime and MinOnTime, each have a label and an edit record. The grid after
// messagesBox is named conditionGrid, as on the channel page, and not messagesGrid.
struct LogicEditorPageNotificationHelpIds {
    zarn::HelpIdData& messagesBox = zarn::gui::wx::helpId("LogicEditorPageNotification/messagesBox");
    zarn::HelpIdData& conditionGrid = zarn::gui::wx::helpId("LogicEditorPageNotification/conditionGrid");
    zarn::HelpIdData& timeoutsBox = zarn::gui::wx::helpId("LogicEditorPageNotification/timeoutsBox");
    zarn::HelpIdData& labelOnTime = zarn::gui::wx::helpId("LogicEditorPageNotification/labelOnTime");
    zarn::HelpIdData& editOnTime = zarn::gui::wx::helpId("LogicEditorPageNotification/editOnTime");
    zarn::HelpIdData& labelOffTime = zarn::gui::wx::helpId("LogicEditorPageNotification/labelOffTime");
    zarn::HelpIdData& editOffTime = zarn::gui::wx::helpId("LogicEditorPageNotification/editOffTime");
    zarn::HelpIdData& labelMinOnTime = zarn::gui::wx::helpId("LogicEditorPageNotification/labelMinOnTime");
    zarn::HelpIdData& editMinOnTime = zarn::gui::wx::helpId("LogicEditorPageNotification/editMinOnTime");
};

// Two prefixes divide the 46 members, lane and channel; addLane, addChannel, removeSelected,
// moveUp and moveDown carry neither. A setting that exists on both levels has two records, and the
// names are not always parallel.
struct LogLaneConfigHelpIds {
    zarn::HelpIdData& laneDivider = zarn::gui::wx::helpId("LogLaneConfig/laneDivider");
    zarn::HelpIdData& channelDivider = zarn::gui::wx::helpId("LogLaneConfig/channelDivider");
    zarn::HelpIdData& addLane = zarn::gui::wx::helpId("LogLaneConfig/addLane");
    zarn::HelpIdData& addChannel = zarn::gui::wx::helpId("LogLaneConfig/addChannel");
    zarn::HelpIdData& removeSelected = zarn::gui::wx::helpId("LogLaneConfig/removeSelected");
    zarn::HelpIdData& moveUp = zarn::gui::wx::helpId("LogLaneConfig/moveUp");
    zarn::HelpIdData& moveDown = zarn::gui::wx::helpId("LogLaneConfig/moveDown");
    zarn::HelpIdData& laneShowLegend = zarn::gui::wx::helpId("LogLaneConfig/laneShowLegend");
    zarn::HelpIdData& laneShowLayer = zarn::gui::wx::helpId("LogLaneConfig/laneShowLayer");
    zarn::HelpIdData& laneShowDelta = zarn::gui::wx::helpId("LogLaneConfig/laneShowDelta");
    zarn::HelpIdData& laneMultiAxis = zarn::gui::wx::helpId("LogLaneConfig/laneMultiAxis");
    // The lane side keeps the word Range in its limits, so this switch goes with laneAutoRangeMin
    // and laneAutoRangeMax. The channel side drops it: channelAutoRange goes with channelAutoMin
    // and channelAutoMax. The user range follows the same split.
    zarn::HelpIdData& laneAutoRange = zarn::gui::wx::helpId("LogLaneConfig/laneAutoRange");
    zarn::HelpIdData& laneAutoRangeMinLabel = zarn::gui::wx::helpId("LogLaneConfig/laneAutoRangeMinLabel");
    zarn::HelpIdData& laneAutoRangeMin = zarn::gui::wx::helpId("LogLaneConfig/laneAutoRangeMin");
    zarn::HelpIdData& laneAutoRangeMaxLabel = zarn::gui::wx::helpId("LogLaneConfig/laneAutoRangeMaxLabel");
    zarn::HelpIdData& laneAutoRangeMax = zarn::gui::wx::helpId("LogLaneConfig/laneAutoRangeMax");
    zarn::HelpIdData& laneUserRange = zarn::gui::wx::helpId("LogLaneConfig/laneUserRange");
    zarn::HelpIdData& laneUserRangeMinLabel = zarn::gui::wx::helpId("LogLaneConfig/laneUserRangeMinLabel");
    zarn::HelpIdData& laneUserRangeMin = zarn::gui::wx::helpId("LogLaneConfig/laneUserRangeMin");
    zarn::HelpIdData& laneUserRangeMaxLabel = zarn::gui::wx::helpId("LogLaneConfig/laneUserRangeMaxLabel");
    zarn::HelpIdData& laneUserRangeMax = zarn::gui::wx::helpId("LogLaneConfig/laneUserRangeMax");
    zarn::HelpIdData& channelLabel = zarn::gui::wx::helpId("LogLaneConfig/channelLabel");
    zarn::HelpIdData& channelPicker = zarn::gui::wx::helpId("LogLaneConfig/channelPicker");
    zarn::HelpIdData& channelColour = zarn::gui::wx::helpId("LogLaneConfig/channelColour");
    // A record apart from channelColour. The lane side has no colour records at all.
    zarn::HelpIdData& channelColourOverride = zarn::gui::wx::helpId("LogLaneConfig/channelColourOverride");
    zarn::HelpIdData& channelDrawAxis = zarn::gui::wx::helpId("LogLaneConfig/channelDrawAxis");
    zarn::HelpIdData& channelAutoRange = zarn::gui::wx::helpId("LogLaneConfig/channelAutoRange");
    zarn::HelpIdData& channelAutoMinLabel = zarn::gui::wx::helpId("LogLaneConfig/channelAutoMinLabel");
    zarn::HelpIdData& channelAutoMin = zarn::gui::wx::helpId("LogLaneConfig/channelAutoMin");
    zarn::HelpIdData& channelAutoMaxLabel = zarn::gui::wx::helpId("LogLaneConfig/channelAutoMaxLabel");
    zarn::HelpIdData& channelAutoMax = zarn::gui::wx::helpId("LogLaneConfig/channelAutoMax");
    zarn::HelpIdData& channelUserRange = zarn::gui::wx::helpId("LogLaneConfig/channelUserRange");
    zarn::HelpIdData& channelUserMinLabel = zarn::gui::wx::helpId("LogLaneConfig/channelUserMinLabel");
    zarn::HelpIdData& channelUserMin = zarn::gui::wx::helpId("LogLaneConfig/channelUserMin");
    zarn::HelpIdData& channelUserMaxLabel = zarn::gui::wx::helpId("LogLaneConfig/channelUserMaxLabel");
    zarn::HelpIdData& channelUserMax = zarn::gui::wx::helpId("LogLaneConfig/channelUserMax");
    // Height, offset and column of the axis each have a Label partner, which makes six records
    // with the prefix channelAxis. The switch channelDrawAxis stands further up and has the words
    // in another order.
    zarn::HelpIdData& channelAxisHeightLabel = zarn::gui::wx::helpId("LogLaneConfig/channelAxisHeightLabel");
    zarn::HelpIdData& channelAxisHeight = zarn::gui::wx::helpId("LogLaneConfig/channelAxisHeight");
    zarn::HelpIdData& channelAxisOffsetLabel = zarn::gui::wx::helpId("LogLaneConfig/channelAxisOffsetLabel");
    zarn::HelpIdData& channelAxisOffset = zarn::gui::wx::helpId("LogLaneConfig/channelAxisOffset");
    zarn::HelpIdData& channelAxisColumnLabel = zarn::gui::wx::helpId("LogLaneConfig/channelAxisColumnLabel");
    zarn::HelpIdData& channelAxisColumn = zarn::gui::wx::helpId("LogLaneConfig/channelAxisColumn");
    zarn::HelpIdData& channelShowChartLines = zarn::gui::wx::helpId("LogLaneConfig/channelShowChartLines");
    zarn::HelpIdData& channelHighlightLimits = zarn::gui::wx::helpId("LogLaneConfig/channelHighlightLimits");
    zarn::HelpIdData& channelShowLimitBounds = zarn::gui::wx::helpId("LogLaneConfig/channelShowLimitBounds");
    zarn::HelpIdData& channelProperties = zarn::gui::wx::helpId("LogLaneConfig/channelProperties");
};

// Seven of the ten records start with show and use the plural, as in showLayers and showLegends.
// LogLaneConfig has laneShowLayer and laneShowLegend in the singular for a lane, so these are
// different identifiers for options with similar names.
struct LogViewOptionsPanelHelpIds {
    zarn::HelpIdData& trackGlobalViewRange = zarn::gui::wx::helpId("LogViewOptionsPanel/trackGlobalViewRange");
    zarn::HelpIdData& highlightNonPrimaryAreas = zarn::gui::wx::helpId("LogViewOptionsPanel/highlightNonPrimaryAreas");
    zarn::HelpIdData& showSamplePoints = zarn::gui::wx::helpId("LogViewOptionsPanel/showSamplePoints");
    zarn::HelpIdData& showLapStrip = zarn::gui::wx::helpId("LogViewOptionsPanel/showLapStrip");
    zarn::HelpIdData& showSegmentStrip = zarn::gui::wx::helpId("LogViewOptionsPanel/showSegmentStrip");
    zarn::HelpIdData& showLayers = zarn::gui::wx::helpId("LogViewOptionsPanel/showLayers");
    zarn::HelpIdData& showLegends = zarn::gui::wx::helpId("LogViewOptionsPanel/showLegends");
    zarn::HelpIdData& showViewBox = zarn::gui::wx::helpId("LogViewOptionsPanel/showViewBox");
    zarn::HelpIdData& showMarkers = zarn::gui::wx::helpId("LogViewOptionsPanel/showMarkers");
    zarn::HelpIdData& marginSize = zarn::gui::wx::helpId("LogViewOptionsPanel/marginSize");
};

// The last part labelInfo also occurs in NightModeSetupPanel and PageSelectSetupPanel. The second
// record keeps the word Sizer from its text, so it is not found by looking for a name that ends in
// Picker.
struct LowSideDriverSetupPanelHelpIds {
    zarn::HelpIdData& labelInfo = zarn::gui::wx::helpId("LowSideDriverSetupPanel/labelInfo");
    zarn::HelpIdData& channelPickerSizer = zarn::gui::wx::helpId("LowSideDriverSetupPanel/channelPickerSizer");
};

// Differs from MathsEditor by one letter in the owner. The two have no last part in common, so a
// wrong owner shows up as a compile error when the member path is used, but not when a text is
// typed by hand.
struct MathEditorHelpIds {
    zarn::HelpIdData& name = zarn::gui::wx::helpId("MathEditor/name");
    zarn::HelpIdData& units = zarn::gui::wx::helpId("MathEditor/units");
    zarn::HelpIdData& resample = zarn::gui::wx::helpId("MathEditor/resample");
    zarn::HelpIdData& resampleMillisec = zarn::gui::wx::helpId("MathEditor/resampleMillisec");
    // The two scale limits are scaleMin and scaleMax, while their labels are minLabel and maxLabel
    // without the word scale.
    zarn::HelpIdData& autoScale = zarn::gui::wx::helpId("MathEditor/autoScale");
    zarn::HelpIdData& minLabel = zarn::gui::wx::helpId("MathEditor/minLabel");
    zarn::HelpIdData& scaleMin = zarn::gui::wx::helpId("MathEditor/scaleMin");
    zarn::HelpIdData& maxLabel = zarn::gui::wx::helpId("MathEditor/maxLabel");
    zarn::HelpIdData& scaleMax = zarn::gui::wx::helpId("MathEditor/scaleMax");
    zarn::HelpIdData& formatLabel = zarn::gui::wx::helpId("MathEditor/formatLabel");
    zarn::HelpIdData& format = zarn::gui::wx::helpId("MathEditor/format");
    zarn::HelpIdData& toolbar = zarn::gui::wx::helpId("MathEditor/toolbar");
    zarn::HelpIdData& scriptPanel = zarn::gui::wx::helpId("MathEditor/scriptPanel");
    zarn::HelpIdData& errors = zarn::gui::wx::helpId("MathEditor/errors");
    zarn::HelpIdData& ok = zarn::gui::wx::helpId("MathEditor/ok");
    zarn::HelpIdData& cancel = zarn::gui::wx::helpId("MathEditor/cancel");
    zarn::HelpIdData& apply = zarn::gui::wx::helpId("MathEditor/apply");
    // Three records deal with inserting: selectInsertList, insertList and insertButton. The first
    // is not a variant of the second, but an identifier of its own.
    zarn::HelpIdData& selectInsertList = zarn::gui::wx::helpId("MathEditor/selectInsertList");
    zarn::HelpIdData& insertList = zarn::gui::wx::helpId("MathEditor/insertList");
    zarn::HelpIdData& insertButton = zarn::gui::wx::helpId("MathEditor/insertButton");
};

// Note the s in the owner. Its two last parts, code and scriptStatus, are also declared for
// ChannelEditorPageMath. The text "qmr/txk/ScalingEditorPageMath/mathsEditor" is another single
// record and does not refer to this struct.
struct MathsEditorHelpIds {
    zarn::HelpIdData& code = zarn::gui::wx::helpId("MathsEditor/code");
    zarn::HelpIdData& scriptStatus = zarn::gui::wx::helpId("MathsEditor/scriptStatus");
};

// Uses deleteButton with addButton, where ChannelList says removeButton. The names box and grid
// are so common among the owners that they are useful only with the owner in front.
struct MonitorSetupPanelHelpIds {
    zarn::HelpIdData& box = zarn::gui::wx::helpId("MonitorSetupPanel/box");
    zarn::HelpIdData& grid = zarn::gui::wx::helpId("MonitorSetupPanel/grid");
    zarn::HelpIdData& deleteButton = zarn::gui::wx::helpId("MonitorSetupPanel/deleteButton");
    zarn::HelpIdData& addButton = zarn::gui::wx::helpId("MonitorSetupPanel/addButton");
};

// The channel record is channelNightMode, with the kind first. The night values of screen and
// lights are in BrightnessSetupPanelHelpIds and do not share records with this panel.
struct NightModeSetupPanelHelpIds {
    zarn::HelpIdData& box = zarn::gui::wx::helpId("NightModeSetupPanel/box");
    zarn::HelpIdData& labelInfo = zarn::gui::wx::helpId("NightModeSetupPanel/labelInfo");
    zarn::HelpIdData& channelNightMode = zarn::gui::wx::helpId("NightModeSetupPanel/channelNightMode");
};

// Here Label is a column name and not a suffix for captions: label, labelInput and
// labelInputFormat are three columns of their own. Rules that pair a name with its Label partner
// do not apply to this struct.
struct NotificationMessageModelHelpIds {
    zarn::HelpIdData& input = zarn::gui::wx::helpId("NotificationMessageModel/Input");
    zarn::HelpIdData& label = zarn::gui::wx::helpId("NotificationMessageModel/Label");
    zarn::HelpIdData& labelInput = zarn::gui::wx::helpId("NotificationMessageModel/LabelInput");
    zarn::HelpIdData& labelInputFormat = zarn::gui::wx::helpId("NotificationMessageModel/LabelInputFormat");
};

// The owner is spelled Obd, while the import dialog and the actions use Obdii, as in
// "actions/scanVehicleObdii". A text search for Obdii therefore does not find these records.
struct ObdScanHelpIds {
    zarn::HelpIdData& scanButton = zarn::gui::wx::helpId("ObdScan/scanButton");
    zarn::HelpIdData& closeOk = zarn::gui::wx::helpId("ObdScan/closeOk");
    zarn::HelpIdData& closeError = zarn::gui::wx::helpId("ObdScan/closeError");
    zarn::HelpIdData& cancel = zarn::gui::wx::helpId("ObdScan/cancel");
};

// Holds the display box only; the buttons are in ObdScanHelpIds, whose owner lacks the word
// Options.
struct ObdScanOptionsHelpIds {
    zarn::HelpIdData& displayBox = zarn::gui::wx::helpId("ObdScanOptions/displayBox");
};

// Label names are built in two ways: labelSpeedInput and labelOdometerSpeed put the word first,
// tripFuelInputLabel and tripDistanceLabel put it last. The distance pair also differs in its
// stem, as the field is tripDistanceInput.
struct OdometerSetupPanelHelpIds {
    zarn::HelpIdData& speedDivider = zarn::gui::wx::helpId("OdometerSetupPanel/speedDivider");
    zarn::HelpIdData& labelSpeedInput = zarn::gui::wx::helpId("OdometerSetupPanel/labelSpeedInput");
    zarn::HelpIdData& speedInput = zarn::gui::wx::helpId("OdometerSetupPanel/speedInput");
    zarn::HelpIdData& odometerDivider = zarn::gui::wx::helpId("OdometerSetupPanel/odometerDivider");
    zarn::HelpIdData& labelOdometerSpeed = zarn::gui::wx::helpId("OdometerSetupPanel/labelOdometerSpeed");
    zarn::HelpIdData& odometerSpeed = zarn::gui::wx::helpId("OdometerSetupPanel/odometerSpeed");
    zarn::HelpIdData& tripDivider = zarn::gui::wx::helpId("OdometerSetupPanel/tripDivider");
    zarn::HelpIdData& tripFuelInputLabel = zarn::gui::wx::helpId("OdometerSetupPanel/tripFuelInputLabel");
    zarn::HelpIdData& tripFuelInput = zarn::gui::wx::helpId("OdometerSetupPanel/tripFuelInput");
    zarn::HelpIdData& tripDistanceLabel = zarn::gui::wx::helpId("OdometerSetupPanel/tripDistanceLabel");
    zarn::HelpIdData& tripDistanceInput = zarn::gui::wx::helpId("OdometerSetupPanel/tripDistanceInput");
    zarn::HelpIdData& tripOptionsDivider = zarn::gui::wx::helpId("OdometerSetupPanel/tripOptionsDivider");
    zarn::HelpIdData& tripOption = zarn::gui::wx::helpId("OdometerSetupPanel/tripOption");
};

// The two time fields end in Edit. The OnChange page of the channel editor declares the same stems
// without that ending, so initialDelayEdit here corresponds in name to initialDelay there.
struct OnChangeTriggerEditorHelpIds {
    zarn::HelpIdData& grid = zarn::gui::wx::helpId("OnChangeTriggerEditor/grid");
    zarn::HelpIdData& editButton = zarn::gui::wx::helpId("OnChangeTriggerEditor/editButton");
    zarn::HelpIdData& initialDelayLabel = zarn::gui::wx::helpId("OnChangeTriggerEditor/initialDelayLabel");
    zarn::HelpIdData& initialDelayEdit = zarn::gui::wx::helpId("OnChangeTriggerEditor/initialDelayEdit");
    zarn::HelpIdData& revertTimeoutLabel = zarn::gui::wx::helpId("OnChangeTriggerEditor/revertTimeoutLabel");
    zarn::HelpIdData& revertTimeoutEdit = zarn::gui::wx::helpId("OnChangeTriggerEditor/revertTimeoutEdit");
};

// Its owner name starts with OnChangeTriggerEditor but has no slash after it. The path is
// onChangeTriggerEditorPopup.ok, and the editor struct has no popup member.
struct OnChangeTriggerEditorPopupHelpIds {
    zarn::HelpIdData& ok = zarn::gui::wx::helpId("OnChangeTriggerEditorPopup/ok");
    zarn::HelpIdData& cancel = zarn::gui::wx::helpId("OnChangeTriggerEditorPopup/cancel");
};

// Each choice and its field are named with a different word order: pageSelectUseChannel goes with
// channelPageSelect, pageSelectUseCanID with pageSelectCanID. The analogue choice has no field
// record. The button source has a CAN ID choice only.
struct PageSelectSetupPanelHelpIds {
    zarn::HelpIdData& labelInfo = zarn::gui::wx::helpId("PageSelectSetupPanel/labelInfo");
    zarn::HelpIdData& pageSelectUseAnalogue = zarn::gui::wx::helpId("PageSelectSetupPanel/pageSelectUseAnalogue");
    zarn::HelpIdData& pageSelectUseChannel = zarn::gui::wx::helpId("PageSelectSetupPanel/pageSelectUseChannel");
    zarn::HelpIdData& channelPageSelect = zarn::gui::wx::helpId("PageSelectSetupPanel/channelPageSelect");
    zarn::HelpIdData& pageSelectUseCanID = zarn::gui::wx::helpId("PageSelectSetupPanel/pageSelectUseCanID");
    zarn::HelpIdData& pageSelectCanID = zarn::gui::wx::helpId("PageSelectSetupPanel/pageSelectCanID");
    zarn::HelpIdData& buttonSourceDivider = zarn::gui::wx::helpId("PageSelectSetupPanel/buttonSourceDivider");
    zarn::HelpIdData& buttonSourceUseCanID = zarn::gui::wx::helpId("PageSelectSetupPanel/buttonSourceUseCanID");
    zarn::HelpIdData& buttonSourceCanID = zarn::gui::wx::helpId("PageSelectSetupPanel/buttonSourceCanID");
    zarn::HelpIdData& canChannelDivider = zarn::gui::wx::helpId("PageSelectSetupPanel/canChannelDivider");
    zarn::HelpIdData& useCan1 = zarn::gui::wx::helpId("PageSelectSetupPanel/useCan1");
    zarn::HelpIdData& useCan2 = zarn::gui::wx::helpId("PageSelectSetupPanel/useCan2");
};

// Channels and layers each have a number record with a label, numChannels and numLayers. The
// commands are bare verbs, load, save and generate, without the ending Button.
struct PaletteDialogHelpIds {
    zarn::HelpIdData& numChannelsLabel = zarn::gui::wx::helpId("PaletteDialog/numChannelsLabel");
    zarn::HelpIdData& numChannels = zarn::gui::wx::helpId("PaletteDialog/numChannels");
    zarn::HelpIdData& showBrightness = zarn::gui::wx::helpId("PaletteDialog/showBrightness");
    zarn::HelpIdData& load = zarn::gui::wx::helpId("PaletteDialog/load");
    zarn::HelpIdData& save = zarn::gui::wx::helpId("PaletteDialog/save");
    zarn::HelpIdData& generate = zarn::gui::wx::helpId("PaletteDialog/generate");
    zarn::HelpIdData& numLayersLabel = zarn::gui::wx::helpId("PaletteDialog/numLayersLabel");
    zarn::HelpIdData& numLayers = zarn::gui::wx::helpId("PaletteDialog/numLayers");
    zarn::HelpIdData& layerConfigPanel = zarn::gui::wx::helpId("PaletteDialog/layerConfigPanel");
};

// The texts carry no channel number. A window with several channel rows that binds by these
// identifiers uses the same six records for each row, so help that differs between rows would need
// further identifiers.
struct PduTabChannelHelpIds {
    zarn::HelpIdData& label = zarn::gui::wx::helpId("PduTabChannel/label");
    zarn::HelpIdData& mode = zarn::gui::wx::helpId("PduTabChannel/mode");
    zarn::HelpIdData& input = zarn::gui::wx::helpId("PduTabChannel/input");
    zarn::HelpIdData& currentLimit = zarn::gui::wx::helpId("PduTabChannel/currentLimit");
    zarn::HelpIdData& currentUnits = zarn::gui::wx::helpId("PduTabChannel/currentUnits");
    zarn::HelpIdData& retry = zarn::gui::wx::helpId("PduTabChannel/retry");
};

// The members inputLabel, limitLabel and retryLabel have no fields beside them here. The names
// input, currentLimit and retry are found in PduTabChannelHelpIds; limit and currentLimit do not
// match exactly.
struct PduTabPageHelpIds {
    zarn::HelpIdData& modeDivider = zarn::gui::wx::helpId("PduTabPage/modeDivider");
    zarn::HelpIdData& modeOff = zarn::gui::wx::helpId("PduTabPage/modeOff");
    zarn::HelpIdData& modeMonitor = zarn::gui::wx::helpId("PduTabPage/modeMonitor");
    zarn::HelpIdData& modeControl = zarn::gui::wx::helpId("PduTabPage/modeControl");
    zarn::HelpIdData& canDivider = zarn::gui::wx::helpId("PduTabPage/canDivider");
    zarn::HelpIdData& canPortLabel = zarn::gui::wx::helpId("PduTabPage/canPortLabel");
    zarn::HelpIdData& canPort = zarn::gui::wx::helpId("PduTabPage/canPort");
    zarn::HelpIdData& canRx1Label = zarn::gui::wx::helpId("PduTabPage/canRx1Label");
    zarn::HelpIdData& canRx1Value = zarn::gui::wx::helpId("PduTabPage/canRx1Value");
    zarn::HelpIdData& canRx2Label = zarn::gui::wx::helpId("PduTabPage/canRx2Label");
    zarn::HelpIdData& canRx2Value = zarn::gui::wx::helpId("PduTabPage/canRx2Value");
    zarn::HelpIdData& canTxLimitLabel = zarn::gui::wx::helpId("PduTabPage/canTxLimitLabel");
    zarn::HelpIdData& canTxLimitValue = zarn::gui::wx::helpId("PduTabPage/canTxLimitValue");
    zarn::HelpIdData& channelsDivider = zarn::gui::wx::helpId("PduTabPage/channelsDivider");
    zarn::HelpIdData& inputLabel = zarn::gui::wx::helpId("PduTabPage/inputLabel");
    zarn::HelpIdData& limitLabel = zarn::gui::wx::helpId("PduTabPage/limitLabel");
    zarn::HelpIdData& retryLabel = zarn::gui::wx::helpId("PduTabPage/retryLabel");
};

// The names pageSelect and pages are two records. The text "actions/preferences" is a third one
// and belongs to the actions.
struct PreferencesDialogHelpIds {
    zarn::HelpIdData& pageSelect = zarn::gui::wx::helpId("PreferencesDialog/pageSelect");
    zarn::HelpIdData& pages = zarn::gui::wx::helpId("PreferencesDialog/pages");
};

// The root member programClock is this object with four records. The path actions.programClock is
// a single record for "actions/programClock", so the same member name means two different types,
// depending on the path.
struct ProgramClockHelpIds {
    zarn::HelpIdData& program = zarn::gui::wx::helpId("ProgramClock/program");
    zarn::HelpIdData& closeOk = zarn::gui::wx::helpId("ProgramClock/closeOk");
    zarn::HelpIdData& closeError = zarn::gui::wx::helpId("ProgramClock/closeError");
    zarn::HelpIdData& cancel = zarn::gui::wx::helpId("ProgramClock/cancel");
};

// Has the lone displayBox of the other Options owners. Its path is programClockOptions.displayBox,
// next to and not inside programClock.
struct ProgramClockOptionsHelpIds {
    zarn::HelpIdData& displayBox = zarn::gui::wx::helpId("ProgramClockOptions/displayBox");
};

// The text "txk/PropertyForm/noPropertiesLabel" has the same last part. A form bound without the
// txk/ step uses the record declared here.
struct PropertyFormHelpIds {
    zarn::HelpIdData& noPropertiesLabel = zarn::gui::wx::helpId("PropertyForm/noPropertiesLabel");
};

// The qmr part is small in the text and in the root member qmr_FunctionTableModel, but has a
// capital in the type name. No text has qmr as its direct owner, so there is no qmr object to hold
// this struct.
struct QmrFunctionTableModelHelpIds {
    zarn::HelpIdData& input = zarn::gui::wx::helpId("qmr/FunctionTableModel/Input");
    zarn::HelpIdData& output = zarn::gui::wx::helpId("qmr/FunctionTableModel/Output");
};

// The numbers 1 to 4 appear only in filter1 to filter4. The details filterChannel, filterMin,
// filterMax and filterHold exist once, so a window that shows them for each of the four filters
// has one record per detail and not four.
struct QmrLogMapBuilderOptionsHelpIds {
    zarn::HelpIdData& channels = zarn::gui::wx::helpId("qmr/LogMapBuilderOptions/channels");
    zarn::HelpIdData& xChannel = zarn::gui::wx::helpId("qmr/LogMapBuilderOptions/xChannel");
    zarn::HelpIdData& yChannel = zarn::gui::wx::helpId("qmr/LogMapBuilderOptions/yChannel");
    zarn::HelpIdData& valueChannel = zarn::gui::wx::helpId("qmr/LogMapBuilderOptions/valueChannel");
    zarn::HelpIdData& options = zarn::gui::wx::helpId("qmr/LogMapBuilderOptions/options");
    zarn::HelpIdData& valueLatency = zarn::gui::wx::helpId("qmr/LogMapBuilderOptions/valueLatency");
    zarn::HelpIdData& valueMin = zarn::gui::wx::helpId("qmr/LogMapBuilderOptions/valueMin");
    zarn::HelpIdData& valueMax = zarn::gui::wx::helpId("qmr/LogMapBuilderOptions/valueMax");
    zarn::HelpIdData& windowSize = zarn::gui::wx::helpId("qmr/LogMapBuilderOptions/windowSize");
    zarn::HelpIdData& filter1 = zarn::gui::wx::helpId("qmr/LogMapBuilderOptions/filter1");
    zarn::HelpIdData& filter2 = zarn::gui::wx::helpId("qmr/LogMapBuilderOptions/filter2");
    zarn::HelpIdData& filter3 = zarn::gui::wx::helpId("qmr/LogMapBuilderOptions/filter3");
    zarn::HelpIdData& filter4 = zarn::gui::wx::helpId("qmr/LogMapBuilderOptions/filter4");
    zarn::HelpIdData& filterChannel = zarn::gui::wx::helpId("qmr/LogMapBuilderOptions/filterChannel");
    zarn::HelpIdData& filterMin = zarn::gui::wx::helpId("qmr/LogMapBuilderOptions/filterMin");
    zarn::HelpIdData& filterMax = zarn::gui::wx::helpId("qmr/LogMapBuilderOptions/filterMax");
    zarn::HelpIdData& filterHold = zarn::gui::wx::helpId("qmr/LogMapBuilderOptions/filterHold");
};

// An owner with two slashes gives two underscores at the root:
// qmr_txk_CalculateScalarDialog.inputA is "qmr/txk/CalculateScalarDialog/inputA". The plain
// calculateScalarDialog.inputA has the same type of record and would compile in its place, so
// check the prefix when copying code.
struct QmrTxkCalculateScalarDialogHelpIds {
    zarn::HelpIdData& inputLabel = zarn::gui::wx::helpId("qmr/txk/CalculateScalarDialog/inputLabel");
    zarn::HelpIdData& outputLabel = zarn::gui::wx::helpId("qmr/txk/CalculateScalarDialog/outputLabel");
    zarn::HelpIdData& inputA = zarn::gui::wx::helpId("qmr/txk/CalculateScalarDialog/inputA");
    zarn::HelpIdData& outputA = zarn::gui::wx::helpId("qmr/txk/CalculateScalarDialog/outputA");
    zarn::HelpIdData& inputB = zarn::gui::wx::helpId("qmr/txk/CalculateScalarDialog/inputB");
    zarn::HelpIdData& outputB = zarn::gui::wx::helpId("qmr/txk/CalculateScalarDialog/outputB");
    zarn::HelpIdData& infoLabel = zarn::gui::wx::helpId("qmr/txk/CalculateScalarDialog/infoLabel");
    zarn::HelpIdData& ok = zarn::gui::wx::helpId("qmr/txk/CalculateScalarDialog/ok");
    zarn::HelpIdData& cancel = zarn::gui::wx::helpId("qmr/txk/CalculateScalarDialog/cancel");
};

// The twin of FunctionTableEditorPanelHelpIds under the longer prefix. A new option in both panels
// needs a member and a text in each struct.
struct QmrTxkFunctionTableEditorPanelHelpIds {
    zarn::HelpIdData& interpolate = zarn::gui::wx::helpId("qmr/txk/FunctionTableEditorPanel/interpolate");
    zarn::HelpIdData& isSigned = zarn::gui::wx::helpId("qmr/txk/FunctionTableEditorPanel/isSigned");
};

// The three last parts are those of ChannelEditorPageNonLinear. The type name leaves out the
// slashes and so reads as one word, while the root member qmr_txk_ScalingEditorPageFunction still
// shows where they were.
struct QmrTxkScalingEditorPageFunctionHelpIds {
    zarn::HelpIdData& box = zarn::gui::wx::helpId("qmr/txk/ScalingEditorPageFunction/box");
    zarn::HelpIdData& tableEditor = zarn::gui::wx::helpId("qmr/txk/ScalingEditorPageFunction/tableEditor");
    zarn::HelpIdData& chart = zarn::gui::wx::helpId("qmr/txk/ScalingEditorPageFunction/chart");
};

// Minimum and maximum of the input range have a label and a field record each. No scalar or offset
// records are declared here, in contrast to ChannelEditorPageLinear.
struct QmrTxkScalingEditorPageLinearHelpIds {
    zarn::HelpIdData& box = zarn::gui::wx::helpId("qmr/txk/ScalingEditorPageLinear/box");
    zarn::HelpIdData& calculate = zarn::gui::wx::helpId("qmr/txk/ScalingEditorPageLinear/calculate");
    zarn::HelpIdData& chart = zarn::gui::wx::helpId("qmr/txk/ScalingEditorPageLinear/chart");
    zarn::HelpIdData& inputRangeMinimumLabel = zarn::gui::wx::helpId("qmr/txk/ScalingEditorPageLinear/inputRangeMinimumLabel");
    zarn::HelpIdData& inputRangeMinimum = zarn::gui::wx::helpId("qmr/txk/ScalingEditorPageLinear/inputRangeMinimum");
    zarn::HelpIdData& inputRangeMaximumLabel = zarn::gui::wx::helpId("qmr/txk/ScalingEditorPageLinear/inputRangeMaximumLabel");
    zarn::HelpIdData& inputRangeMaximum = zarn::gui::wx::helpId("qmr/txk/ScalingEditorPageLinear/inputRangeMaximum");
};

// The member mathsEditor is a single record at the end of a three-slash text. The root object
// mathsEditor is a MathsEditorHelpIds and holds the records for the parts of that editor.
struct QmrTxkScalingEditorPageMathHelpIds {
    zarn::HelpIdData& box = zarn::gui::wx::helpId("qmr/txk/ScalingEditorPageMath/box");
    zarn::HelpIdData& mathsEditor = zarn::gui::wx::helpId("qmr/txk/ScalingEditorPageMath/mathsEditor");
};

// The label selectedLabel goes with selectedName, so the field ending is Name here. The last part
// sensorList is declared once more for qmr/txk/SensorLibraryPanel, which is a separate owner.
struct QmrTxkScalingEditorPageSensorLibraryHelpIds {
    zarn::HelpIdData& box = zarn::gui::wx::helpId("qmr/txk/ScalingEditorPageSensorLibrary/box");
    zarn::HelpIdData& selectedLabel = zarn::gui::wx::helpId("qmr/txk/ScalingEditorPageSensorLibrary/selectedLabel");
    zarn::HelpIdData& selectedName = zarn::gui::wx::helpId("qmr/txk/ScalingEditorPageSensorLibrary/selectedName");
    zarn::HelpIdData& libraryButton = zarn::gui::wx::helpId("qmr/txk/ScalingEditorPageSensorLibrary/libraryButton");
    zarn::HelpIdData& sensorList = zarn::gui::wx::helpId("qmr/txk/ScalingEditorPageSensorLibrary/sensorList");
};

// Declares tableEditor where ChannelEditorPageText has a grid with its own add and remove buttons.
// Only box is common to the two.
struct QmrTxkScalingEditorPageTextHelpIds {
    zarn::HelpIdData& box = zarn::gui::wx::helpId("qmr/txk/ScalingEditorPageText/box");
    zarn::HelpIdData& tableEditor = zarn::gui::wx::helpId("qmr/txk/ScalingEditorPageText/tableEditor");
};

// The owner ends in SensorLibraryPanel, against ScalingEditorPageSensorLibrary for the page. Both
// have a sensorList, so the path has to say whether the panel or the page is meant.
struct QmrTxkSensorLibraryPanelHelpIds {
    zarn::HelpIdData& sensorList = zarn::gui::wx::helpId("qmr/txk/SensorLibraryPanel/sensorList");
    zarn::HelpIdData& infoLabel = zarn::gui::wx::helpId("qmr/txk/SensorLibraryPanel/infoLabel");
    zarn::HelpIdData& nameLabel = zarn::gui::wx::helpId("qmr/txk/SensorLibraryPanel/nameLabel");
    zarn::HelpIdData& nameEdit = zarn::gui::wx::helpId("qmr/txk/SensorLibraryPanel/nameEdit");
};

// The owner is a small "screen". The root member screen is this object, whereas
// screenEditor.screen and simulatorTab.screen are single records with other texts.
struct ScreenHelpIds {
    zarn::HelpIdData& screenId = zarn::gui::wx::helpId("screen/screenId");
    zarn::HelpIdData& name = zarn::gui::wx::helpId("screen/name");
    zarn::HelpIdData& colour = zarn::gui::wx::helpId("screen/colour");
    zarn::HelpIdData& enabled = zarn::gui::wx::helpId("screen/enabled");
    zarn::HelpIdData& tags = zarn::gui::wx::helpId("screen/tags");
    zarn::HelpIdData& favourite = zarn::gui::wx::helpId("screen/favourite");
    zarn::HelpIdData& splashDuration = zarn::gui::wx::helpId("screen/splashDuration");
    // This and onChangeTriggers are properties of the screen. The records for the editors of
    // similar name are in AlarmTriggerEditorHelpIds and OnChangeTriggerEditorHelpIds.
    zarn::HelpIdData& alarmTriggers = zarn::gui::wx::helpId("screen/alarmTriggers");
    zarn::HelpIdData& onChangeTriggers = zarn::gui::wx::helpId("screen/onChangeTriggers");
    // Six records start with default. The background one is shortened to Bg, while the gauge
    // record is written backgroundColour, so the gauge name with default in front does not give
    // this text.
    zarn::HelpIdData& defaultBgColour = zarn::gui::wx::helpId("screen/defaultBgColour");
    zarn::HelpIdData& defaultLineColour = zarn::gui::wx::helpId("screen/defaultLineColour");
    zarn::HelpIdData& defaultFillColour = zarn::gui::wx::helpId("screen/defaultFillColour");
    zarn::HelpIdData& defaultTextColour = zarn::gui::wx::helpId("screen/defaultTextColour");
    zarn::HelpIdData& defaultWarningColour = zarn::gui::wx::helpId("screen/defaultWarningColour");
    zarn::HelpIdData& defaultFont = zarn::gui::wx::helpId("screen/defaultFont");
};

// These texts have a capital after the slash, as in "ScreenEditor/ZoomFit". The five zoom names
// occur again below ZoomControls with the same last parts, so a zoom control can be bound to
// either owner and the text decides which help it has.
struct ScreenEditorHelpIds {
    zarn::HelpIdData& screen = zarn::gui::wx::helpId("ScreenEditor/Screen");
    zarn::HelpIdData& prevPage = zarn::gui::wx::helpId("ScreenEditor/PrevPage");
    zarn::HelpIdData& pageButton = zarn::gui::wx::helpId("ScreenEditor/PageButton");
    zarn::HelpIdData& nextPage = zarn::gui::wx::helpId("ScreenEditor/NextPage");
    zarn::HelpIdData& snapEnable = zarn::gui::wx::helpId("ScreenEditor/SnapEnable");
    zarn::HelpIdData& snapSize = zarn::gui::wx::helpId("ScreenEditor/SnapSize");
    zarn::HelpIdData& zoomFit = zarn::gui::wx::helpId("ScreenEditor/ZoomFit");
    zarn::HelpIdData& zoomText = zarn::gui::wx::helpId("ScreenEditor/ZoomText");
    zarn::HelpIdData& zoomOut = zarn::gui::wx::helpId("ScreenEditor/ZoomOut");
    zarn::HelpIdData& zoomSlider = zarn::gui::wx::helpId("ScreenEditor/ZoomSlider");
    zarn::HelpIdData& zoomIn = zarn::gui::wx::helpId("ScreenEditor/ZoomIn");
};

// The record libraryPanel stands for the text "ScreenLibraryDialog/libraryPanel" as a whole. The
// single controls of the panel have the owner ScreenLibraryPanel and their own struct.
struct ScreenLibraryDialogHelpIds {
    zarn::HelpIdData& libraryPanel = zarn::gui::wx::helpId("ScreenLibraryDialog/libraryPanel");
    zarn::HelpIdData& busyIndicator = zarn::gui::wx::helpId("ScreenLibraryDialog/busyIndicator");
    zarn::HelpIdData& clearCache = zarn::gui::wx::helpId("ScreenLibraryDialog/clearCache");
    zarn::HelpIdData& ok = zarn::gui::wx::helpId("ScreenLibraryDialog/ok");
    zarn::HelpIdData& cancel = zarn::gui::wx::helpId("ScreenLibraryDialog/cancel");
};

// Sorting and tag filter each have a Label and a Selector record. The three switches start with
// hide, in contrast to names such as showUnusedScreens in ScreensPickerDialog, so their sense is
// the other way round.
struct ScreenLibraryPanelHelpIds {
    zarn::HelpIdData& sortingLabel = zarn::gui::wx::helpId("ScreenLibraryPanel/sortingLabel");
    zarn::HelpIdData& sortingSelector = zarn::gui::wx::helpId("ScreenLibraryPanel/sortingSelector");
    zarn::HelpIdData& tagFilterLabel = zarn::gui::wx::helpId("ScreenLibraryPanel/tagFilterLabel");
    zarn::HelpIdData& tagFilterSelector = zarn::gui::wx::helpId("ScreenLibraryPanel/tagFilterSelector");
    zarn::HelpIdData& hideDuplicates = zarn::gui::wx::helpId("ScreenLibraryPanel/hideDuplicates");
    zarn::HelpIdData& hideFullSetupFiles = zarn::gui::wx::helpId("ScreenLibraryPanel/hideFullSetupFiles");
    zarn::HelpIdData& hideDefaultPages = zarn::gui::wx::helpId("ScreenLibraryPanel/hideDefaultPages");
    zarn::HelpIdData& itemGrid = zarn::gui::wx::helpId("ScreenLibraryPanel/itemGrid");
};

// The owner has Screens in the plural. Its selectAll is separate from actions/selectAll and
// alarmTriggerEditor/selectAll.
struct ScreensPickerDialogHelpIds {
    zarn::HelpIdData& showUnusedScreens = zarn::gui::wx::helpId("ScreensPickerDialog/showUnusedScreens");
    zarn::HelpIdData& selectAll = zarn::gui::wx::helpId("ScreensPickerDialog/selectAll");
    zarn::HelpIdData& ok = zarn::gui::wx::helpId("ScreensPickerDialog/ok");
    zarn::HelpIdData& cancel = zarn::gui::wx::helpId("ScreensPickerDialog/cancel");
};

// The last part has a capital L in the text, "ScreensTabPanel/LayoutLockedWarning", and a small
// one in the member.
struct ScreensTabPanelHelpIds {
    zarn::HelpIdData& layoutLockedWarning = zarn::gui::wx::helpId("ScreensTabPanel/LayoutLockedWarning");
};

// Frame and view are two owners. The path setupCheckFrame.view is one record, while setupCheckView
// is the object that holds the records for grid and refresh.
struct SetupCheckFrameHelpIds {
    zarn::HelpIdData& view = zarn::gui::wx::helpId("SetupCheckFrame/view");
};

// The last part grid says nothing by itself, as many owners have one; always give it together with
// SetupCheckView.
struct SetupCheckViewHelpIds {
    zarn::HelpIdData& grid = zarn::gui::wx::helpId("SetupCheckView/grid");
    zarn::HelpIdData& refresh = zarn::gui::wx::helpId("SetupCheckView/refresh");
};

// The word Setup occurs twice in the owner, once as part of SetupName and once as part of
// SetupPanel, and both belong to the text.
struct SetupNameSetupPanelHelpIds {
    zarn::HelpIdData& setupNameInfo = zarn::gui::wx::helpId("SetupNameSetupPanel/setupNameInfo");
    zarn::HelpIdData& setupNameEdit = zarn::gui::wx::helpId("SetupNameSetupPanel/setupNameEdit");
};

// Repeats the six names from channelLabel to incrementValue that LEDSetupPanel also has. The
// button differs, populateButton here and calculateButton there, and only this struct of the two
// has a valuesGrid.
struct ShiftLightSetupPanelHelpIds {
    zarn::HelpIdData& box = zarn::gui::wx::helpId("ShiftLightSetupPanel/box");
    zarn::HelpIdData& channelLabel = zarn::gui::wx::helpId("ShiftLightSetupPanel/channelLabel");
    zarn::HelpIdData& channel = zarn::gui::wx::helpId("ShiftLightSetupPanel/channel");
    zarn::HelpIdData& valuesGrid = zarn::gui::wx::helpId("ShiftLightSetupPanel/valuesGrid");
    zarn::HelpIdData& startLabel = zarn::gui::wx::helpId("ShiftLightSetupPanel/startLabel");
    zarn::HelpIdData& startValue = zarn::gui::wx::helpId("ShiftLightSetupPanel/startValue");
    zarn::HelpIdData& incrementLabel = zarn::gui::wx::helpId("ShiftLightSetupPanel/incrementLabel");
    zarn::HelpIdData& incrementValue = zarn::gui::wx::helpId("ShiftLightSetupPanel/incrementValue");
    zarn::HelpIdData& populateButton = zarn::gui::wx::helpId("ShiftLightSetupPanel/populateButton");
};

// Two columns, both with a capital in the text. The last part Value is shared with BitStringModel,
// under a different owner.
struct SimChannelsModelHelpIds {
    zarn::HelpIdData& channel = zarn::gui::wx::helpId("SimChannelsModel/Channel");
    zarn::HelpIdData& value = zarn::gui::wx::helpId("SimChannelsModel/Value");
};

// Three switches start with show, and showPredefinedChannels is longer than the showPredefined of
// the channel list and the receive tab. The member channels is one record and no collection.
struct SimulatorTabHelpIds {
    zarn::HelpIdData& channels = zarn::gui::wx::helpId("SimulatorTab/channels");
    zarn::HelpIdData& showPredefinedChannels = zarn::gui::wx::helpId("SimulatorTab/showPredefinedChannels");
    zarn::HelpIdData& showUsedOnly = zarn::gui::wx::helpId("SimulatorTab/showUsedOnly");
    zarn::HelpIdData& showWatchedOnly = zarn::gui::wx::helpId("SimulatorTab/showWatchedOnly");
    zarn::HelpIdData& connectToDA = zarn::gui::wx::helpId("SimulatorTab/connectToDA");
    zarn::HelpIdData& beaconPin = zarn::gui::wx::helpId("SimulatorTab/beaconPin");
    zarn::HelpIdData& start = zarn::gui::wx::helpId("SimulatorTab/start");
    zarn::HelpIdData& stop = zarn::gui::wx::helpId("SimulatorTab/stop");
    zarn::HelpIdData& firmwareSelector = zarn::gui::wx::helpId("SimulatorTab/firmwareSelector");
    zarn::HelpIdData& screen = zarn::gui::wx::helpId("SimulatorTab/screen");
};

// Each of from, to and units has a Label partner, which gives three pairs and no other member.
struct SpeedTimerDialogHelpIds {
    zarn::HelpIdData& unitsLabel = zarn::gui::wx::helpId("SpeedTimerDialog/unitsLabel");
    zarn::HelpIdData& units = zarn::gui::wx::helpId("SpeedTimerDialog/units");
    zarn::HelpIdData& fromLabel = zarn::gui::wx::helpId("SpeedTimerDialog/fromLabel");
    zarn::HelpIdData& from = zarn::gui::wx::helpId("SpeedTimerDialog/from");
    zarn::HelpIdData& toLabel = zarn::gui::wx::helpId("SpeedTimerDialog/toLabel");
    zarn::HelpIdData& to = zarn::gui::wx::helpId("SpeedTimerDialog/to");
};

// The case of the last part changes between the two texts, "SetupCheck" and "attachedDisplay".
// Both members start small, so read the literal before typing a text.
struct StatusBarHelpIds {
    zarn::HelpIdData& setupCheck = zarn::gui::wx::helpId("StatusBar/SetupCheck");
    zarn::HelpIdData& attachedDisplay = zarn::gui::wx::helpId("StatusBar/attachedDisplay");
};

// The owner is TagsDefinitionDialog, with the plural Tags as in TagsEditor.
struct TagsDefinitionDialogHelpIds {
    zarn::HelpIdData& grid = zarn::gui::wx::helpId("TagsDefinitionDialog/grid");
};

// Owner and last part use different numbers, TagsEditor and tagPicker. The text "screen/tags" is
// the record of the screen property and not of this editor.
struct TagsEditorHelpIds {
    zarn::HelpIdData& tagPicker = zarn::gui::wx::helpId("TagsEditor/tagPicker");
};

// The largest editor struct besides the gauge and font ones, with all 41 records flat. Long
// prefixes take the place of groups: seventeen names start with performanceTimer and seven are
// trigger labels. Nesting them would change the texts, since a path step stands for a slash.
struct TimerEditorHelpIds {
    zarn::HelpIdData& name = zarn::gui::wx::helpId("TimerEditor/name");
    zarn::HelpIdData& typeBox = zarn::gui::wx::helpId("TimerEditor/typeBox");
    zarn::HelpIdData& typePerformance = zarn::gui::wx::helpId("TimerEditor/typePerformance");
    zarn::HelpIdData& typeStopwatch = zarn::gui::wx::helpId("TimerEditor/typeStopwatch");
    zarn::HelpIdData& typeCountDown = zarn::gui::wx::helpId("TimerEditor/typeCountDown");
    zarn::HelpIdData& initialValueBox = zarn::gui::wx::helpId("TimerEditor/initialValueBox");
    // Hours, minutes, seconds and milliseconds each have a Label and a field, eight records in
    // all. The adjustDelta pair after them follows the same scheme.
    zarn::HelpIdData& hoursLabel = zarn::gui::wx::helpId("TimerEditor/hoursLabel");
    zarn::HelpIdData& hours = zarn::gui::wx::helpId("TimerEditor/hours");
    zarn::HelpIdData& minutesLabel = zarn::gui::wx::helpId("TimerEditor/minutesLabel");
    zarn::HelpIdData& minutes = zarn::gui::wx::helpId("TimerEditor/minutes");
    zarn::HelpIdData& secondsLabel = zarn::gui::wx::helpId("TimerEditor/secondsLabel");
    zarn::HelpIdData& seconds = zarn::gui::wx::helpId("TimerEditor/seconds");
    zarn::HelpIdData& millisecondsLabel = zarn::gui::wx::helpId("TimerEditor/millisecondsLabel");
    zarn::HelpIdData& milliseconds = zarn::gui::wx::helpId("TimerEditor/milliseconds");
    zarn::HelpIdData& adjustDeltaLabel = zarn::gui::wx::helpId("TimerEditor/adjustDeltaLabel");
    zarn::HelpIdData& adjustDelta = zarn::gui::wx::helpId("TimerEditor/adjustDelta");
    zarn::HelpIdData& performanceTimerSetupDiv = zarn::gui::wx::helpId("TimerEditor/performanceTimerSetupDiv");
    zarn::HelpIdData& performanceTimerQuickSetupButton = zarn::gui::wx::helpId("TimerEditor/performanceTimerQuickSetupButton");
    zarn::HelpIdData& performanceTimerInputLabel = zarn::gui::wx::helpId("TimerEditor/performanceTimerInputLabel");
    zarn::HelpIdData& performanceTimerInput = zarn::gui::wx::helpId("TimerEditor/performanceTimerInput");
    zarn::HelpIdData& performanceTimerInputUnitsLabel = zarn::gui::wx::helpId("TimerEditor/performanceTimerInputUnitsLabel");
    zarn::HelpIdData& performanceTimerInputUnits = zarn::gui::wx::helpId("TimerEditor/performanceTimerInputUnits");
    zarn::HelpIdData& performanceTimerStartWhen = zarn::gui::wx::helpId("TimerEditor/performanceTimerStartWhen");
    zarn::HelpIdData& performanceTimerStartComparator = zarn::gui::wx::helpId("TimerEditor/performanceTimerStartComparator");
    zarn::HelpIdData& performanceTimerStartLimit = zarn::gui::wx::helpId("TimerEditor/performanceTimerStartLimit");
    // The additional condition exists only on the start side, as three records that begin with
    // performanceTimerStartAND. The stop side has StopWhen, StopComparator and StopLimit and no
    // AND counterpart.
    zarn::HelpIdData& performanceTimerStartAND = zarn::gui::wx::helpId("TimerEditor/performanceTimerStartAND");
    zarn::HelpIdData& performanceTimerStartANDInput = zarn::gui::wx::helpId("TimerEditor/performanceTimerStartANDInput");
    zarn::HelpIdData& performanceTimerStartANDCondition = zarn::gui::wx::helpId("TimerEditor/performanceTimerStartANDCondition");
    zarn::HelpIdData& performanceTimerStopWhen = zarn::gui::wx::helpId("TimerEditor/performanceTimerStopWhen");
    zarn::HelpIdData& performanceTimerValueOperation = zarn::gui::wx::helpId("TimerEditor/performanceTimerValueOperation");
    zarn::HelpIdData& performanceTimerValueUnits = zarn::gui::wx::helpId("TimerEditor/performanceTimerValueUnits");
    zarn::HelpIdData& performanceTimerStopComparator = zarn::gui::wx::helpId("TimerEditor/performanceTimerStopComparator");
    zarn::HelpIdData& performanceTimerStopLimit = zarn::gui::wx::helpId("TimerEditor/performanceTimerStopLimit");
    zarn::HelpIdData& triggersBox = zarn::gui::wx::helpId("TimerEditor/triggersBox");
    // The seven trigger records are labels only; no field records such as triggerStart are
    // declared, as in the channel editor pages.
    zarn::HelpIdData& triggerStartLabel = zarn::gui::wx::helpId("TimerEditor/triggerStartLabel");
    zarn::HelpIdData& triggerStopLabel = zarn::gui::wx::helpId("TimerEditor/triggerStopLabel");
    zarn::HelpIdData& triggerResetLabel = zarn::gui::wx::helpId("TimerEditor/triggerResetLabel");
    zarn::HelpIdData& triggerStopUntilResetLabel = zarn::gui::wx::helpId("TimerEditor/triggerStopUntilResetLabel");
    zarn::HelpIdData& triggerToggleLabel = zarn::gui::wx::helpId("TimerEditor/triggerToggleLabel");
    zarn::HelpIdData& triggerIncreaseLabel = zarn::gui::wx::helpId("TimerEditor/triggerIncreaseLabel");
    zarn::HelpIdData& triggerDecreaseLabel = zarn::gui::wx::helpId("TimerEditor/triggerDecreaseLabel");
};

// The last part channels also occurs in SimulatorTab and in the log map options below qmr/. The
// path timersTab.channels is the record of this owner.
struct TimersTabHelpIds {
    zarn::HelpIdData& channels = zarn::gui::wx::helpId("TimersTab/channels");
};

// Spelled TrackDb in the owner, but trackDB in "actions/trackDB". A search that respects case
// finds only one of the two.
struct TrackDbDialogHelpIds {
    zarn::HelpIdData& grid = zarn::gui::wx::helpId("TrackDbDialog/grid");
    zarn::HelpIdData& checkAll = zarn::gui::wx::helpId("TrackDbDialog/checkAll");
    zarn::HelpIdData& openFile = zarn::gui::wx::helpId("TrackDbDialog/openFile");
    zarn::HelpIdData& explore = zarn::gui::wx::helpId("TrackDbDialog/explore");
    zarn::HelpIdData& readDisplay = zarn::gui::wx::helpId("TrackDbDialog/readDisplay");
    zarn::HelpIdData& programDisplay = zarn::gui::wx::helpId("TrackDbDialog/programDisplay");
};

// The capital run UI at the end of the owner is kept in the root member triggerButtonSelectorUI.
// The text says UI as well.
struct TriggerButtonSelectorUIHelpIds {
    zarn::HelpIdData& label = zarn::gui::wx::helpId("TriggerButtonSelectorUI/label");
    zarn::HelpIdData& triggerTypeStrip = zarn::gui::wx::helpId("TriggerButtonSelectorUI/triggerTypeStrip");
};

// Two divider records and no button records are declared for this dialog.
struct TriggerSelectorDialogHelpIds {
    zarn::HelpIdData& buttonsDivider = zarn::gui::wx::helpId("TriggerSelectorDialog/buttonsDivider");
    zarn::HelpIdData& channelsDivider = zarn::gui::wx::helpId("TriggerSelectorDialog/channelsDivider");
};

// The first part is TXK in capitals. Other texts have txk in small letters, and the C++ names keep
// the difference: tXK_CanFrameModel against txk_PropertyForm and qmr_txk_SensorLibraryPanel. In
// this model Id and Dlc are written with one capital, so the members are id and dlc and not iD.
struct TXKCanFrameModelHelpIds {
    zarn::HelpIdData& name = zarn::gui::wx::helpId("TXK/CanFrameModel/Name");
    zarn::HelpIdData& id = zarn::gui::wx::helpId("TXK/CanFrameModel/Id");
    zarn::HelpIdData& protocol = zarn::gui::wx::helpId("TXK/CanFrameModel/Protocol");
    zarn::HelpIdData& dlc = zarn::gui::wx::helpId("TXK/CanFrameModel/Dlc");
    zarn::HelpIdData& info = zarn::gui::wx::helpId("TXK/CanFrameModel/Info");
    zarn::HelpIdData& logging = zarn::gui::wx::helpId("TXK/CanFrameModel/Logging");
};

// Compared with CanSignalsModelHelpIds, Address and Units occur only here, while Signal, ID,
// CanFD, Conversion, BaseUnits and Filter occur only there. The root path
// tXK_CanSignalsModel.startBit and the path canSignalsModel.startBit give different records.
struct TXKCanSignalsModelHelpIds {
    zarn::HelpIdData& address = zarn::gui::wx::helpId("TXK/CanSignalsModel/Address");
    zarn::HelpIdData& oBDIISignal = zarn::gui::wx::helpId("TXK/CanSignalsModel/OBDIISignal");
    zarn::HelpIdData& oBDIIRequestRate = zarn::gui::wx::helpId("TXK/CanSignalsModel/OBDIIRequestRate");
    zarn::HelpIdData& startBit = zarn::gui::wx::helpId("TXK/CanSignalsModel/StartBit");
    zarn::HelpIdData& length = zarn::gui::wx::helpId("TXK/CanSignalsModel/Length");
    zarn::HelpIdData& valueType = zarn::gui::wx::helpId("TXK/CanSignalsModel/ValueType");
    zarn::HelpIdData& byteOrder = zarn::gui::wx::helpId("TXK/CanSignalsModel/ByteOrder");
    zarn::HelpIdData& multiplex = zarn::gui::wx::helpId("TXK/CanSignalsModel/Multiplex");
    zarn::HelpIdData& signed_ = zarn::gui::wx::helpId("TXK/CanSignalsModel/Signed");
    zarn::HelpIdData& scalar = zarn::gui::wx::helpId("TXK/CanSignalsModel/Scalar");
    zarn::HelpIdData& offset = zarn::gui::wx::helpId("TXK/CanSignalsModel/Offset");
    zarn::HelpIdData& reciprocal = zarn::gui::wx::helpId("TXK/CanSignalsModel/Reciprocal");
    zarn::HelpIdData& units = zarn::gui::wx::helpId("TXK/CanSignalsModel/Units");
    zarn::HelpIdData& initialValue = zarn::gui::wx::helpId("TXK/CanSignalsModel/InitialValue");
};

// Three records with the same names as in ImportDbcDialogHelpIds. The root member is
// tXK_ImportDbcDialog, which keeps the prefix visible where it is used.
struct TXKImportDbcDialogHelpIds {
    zarn::HelpIdData& tree = zarn::gui::wx::helpId("TXK/ImportDbcDialog/tree");
    zarn::HelpIdData& ok = zarn::gui::wx::helpId("TXK/ImportDbcDialog/ok");
    zarn::HelpIdData& cancel = zarn::gui::wx::helpId("TXK/ImportDbcDialog/cancel");
};

// The prefix is a small txk here, in the text and in the root member txk_PropertyForm. The struct
// has showParentsCheckbox in addition to the label that PropertyFormHelpIds also declares.
struct TxkPropertyFormHelpIds {
    zarn::HelpIdData& showParentsCheckbox = zarn::gui::wx::helpId("txk/PropertyForm/showParentsCheckbox");
    zarn::HelpIdData& noPropertiesLabel = zarn::gui::wx::helpId("txk/PropertyForm/noPropertiesLabel");
};

// Only a Name column is declared. The panel records for the sensor library have the prefix
// "qmr/txk/" and not "TXK/".
struct TXKSensorLibraryModelHelpIds {
    zarn::HelpIdData& name = zarn::gui::wx::helpId("TXK/SensorLibraryModel/Name");
};

// Five buttons and the list of fonts. All button names end in Button, including okButton, so a
// plain ok is not declared here. The menu entry "actions/uniqueFonts" has its own record.
struct UniqueFontsDialogHelpIds {
    zarn::HelpIdData& fonts = zarn::gui::wx::helpId("UniqueFontsDialog/fonts");
    zarn::HelpIdData& editButton = zarn::gui::wx::helpId("UniqueFontsDialog/editButton");
    zarn::HelpIdData& copyButton = zarn::gui::wx::helpId("UniqueFontsDialog/copyButton");
    zarn::HelpIdData& pasteButton = zarn::gui::wx::helpId("UniqueFontsDialog/pasteButton");
    zarn::HelpIdData& findButton = zarn::gui::wx::helpId("UniqueFontsDialog/findButton");
    zarn::HelpIdData& okButton = zarn::gui::wx::helpId("UniqueFontsDialog/okButton");
};

// The path actions.unitPreferences and the record channelEditor.unitPreferencesButton lead to
// other identifiers; only texts that start with UnitPreferencesDialog/ belong here.
struct UnitPreferencesDialogHelpIds {
    zarn::HelpIdData& grid = zarn::gui::wx::helpId("UnitPreferencesDialog/grid");
    zarn::HelpIdData& autoApply = zarn::gui::wx::helpId("UnitPreferencesDialog/autoApply");
    zarn::HelpIdData& preset = zarn::gui::wx::helpId("UnitPreferencesDialog/preset");
};

// Adds a file name label and a picker to the closing trio and upload. The picker ends in
// filenamePicker, while the graphic panel calls its value record plain filename.
struct UploadFirmwareHelpIds {
    zarn::HelpIdData& upload = zarn::gui::wx::helpId("UploadFirmware/upload");
    zarn::HelpIdData& closeOk = zarn::gui::wx::helpId("UploadFirmware/closeOk");
    zarn::HelpIdData& closeError = zarn::gui::wx::helpId("UploadFirmware/closeError");
    zarn::HelpIdData& cancel = zarn::gui::wx::helpId("UploadFirmware/cancel");
    zarn::HelpIdData& filenameLabel = zarn::gui::wx::helpId("UploadFirmware/filenameLabel");
    zarn::HelpIdData& filenamePicker = zarn::gui::wx::helpId("UploadFirmware/filenamePicker");
};

// Shares upload, closeOk, closeError and cancel with UploadFirmwareHelpIds. The last record,
// uploadOriginal, is a separate identifier and not a variant found through upload.
struct UploadSetupHelpIds {
    zarn::HelpIdData& upload = zarn::gui::wx::helpId("UploadSetup/upload");
    zarn::HelpIdData& closeOk = zarn::gui::wx::helpId("UploadSetup/closeOk");
    zarn::HelpIdData& closeError = zarn::gui::wx::helpId("UploadSetup/closeError");
    zarn::HelpIdData& cancel = zarn::gui::wx::helpId("UploadSetup/cancel");
    zarn::HelpIdData& uploadOriginal = zarn::gui::wx::helpId("UploadSetup/uploadOriginal");
};

// Holds the same five last parts as the zoom records of ScreenEditor, all with a capital Z in the
// text. The path zoomControls.zoomFit is independent of screenEditor.zoomFit.
struct ZoomControlsHelpIds {
    zarn::HelpIdData& zoomFit = zarn::gui::wx::helpId("ZoomControls/ZoomFit");
    zarn::HelpIdData& zoomText = zarn::gui::wx::helpId("ZoomControls/ZoomText");
    zarn::HelpIdData& zoomOut = zarn::gui::wx::helpId("ZoomControls/ZoomOut");
    zarn::HelpIdData& zoomSlider = zarn::gui::wx::helpId("ZoomControls/ZoomSlider");
    zarn::HelpIdData& zoomIn = zarn::gui::wx::helpId("ZoomControls/ZoomIn");
};

// A struct that is missing here is never built by registerHelpIdentifiers, so its helpId calls do
// not run; a new owner needs both a definition above and a member here. The reference returned to
// callers is const, but that does not reach through the reference members: the HelpIdData records
// can still be changed. Objects can be copied, yet not assigned, because references cannot be
// bound again.
struct HelpIdentifiers {
    // The members are built from top to bottom, and each finishes its own records, nested groups
    // included, before the next begins. The lookup for property descriptors is installed only
    // after the last of them, so it starts with all these records already requested.
    ActionsHelpIds actions;
    AlarmTriggerEditorHelpIds alarmTriggerEditor;
    AppMainFrameHelpIds appMainFrame;
    BitStringModelHelpIds bitStringModel;
    BrightnessInputSetupPanelHelpIds brightnessInputSetupPanel;
    BrightnessSetupPanelHelpIds brightnessSetupPanel;
    CalculateScalarDialogHelpIds calculateScalarDialog;
    CanPortPanelHelpIds canPortPanel;
    CanReceiveTabHelpIds canReceiveTab;
    CanRequestModelHelpIds canRequestModel;
    CanRequestTabHelpIds canRequestTab;
    CanSignalsModelHelpIds canSignalsModel;
    CanTransmitModelHelpIds canTransmitModel;
    CanTransmitSignalsModelHelpIds canTransmitSignalsModel;
    CanTransmitTabHelpIds canTransmitTab;
    ChannelEditorHelpIds channelEditor;
    ChannelEditorPageAudioControlHelpIds channelEditorPageAudioControl;
    ChannelEditorPageBitmaskHelpIds channelEditorPageBitmask;
    ChannelEditorPageCalibrationFactorHelpIds channelEditorPageCalibrationFactor;
    ChannelEditorPageCaseHelpIds channelEditorPageCase;
    ChannelEditorPageDifferentialHelpIds channelEditorPageDifferential;
    ChannelEditorPageDistanceCountdownHelpIds channelEditorPageDistanceCountdown;
    ChannelEditorPageDistanceTripHelpIds channelEditorPageDistanceTrip;
    ChannelEditorPageEcuTextHelpIds channelEditorPageEcuText;
    ChannelEditorPageETAHelpIds channelEditorPageETA;
    ChannelEditorPageFilterHelpIds channelEditorPageFilter;
    ChannelEditorPageFreezeHelpIds channelEditorPageFreeze;
    ChannelEditorPageFuelHelpIds channelEditorPageFuel;
    ChannelEditorPageIfHelpIds channelEditorPageIf;
    ChannelEditorPageIntegratorHelpIds channelEditorPageIntegrator;
    ChannelEditorPageLibraryHelpIds channelEditorPageLibrary;
    ChannelEditorPageLinearHelpIds channelEditorPageLinear;
    ChannelEditorPageMathHelpIds channelEditorPageMath;
    ChannelEditorPageNonLinearHelpIds channelEditorPageNonLinear;
    ChannelEditorPageOnChangeHelpIds channelEditorPageOnChange;
    ChannelEditorPageTextHelpIds channelEditorPageText;
    ChannelEditorPageToggleHelpIds channelEditorPageToggle;
    // An underscore marks a slash inside the owner part: channelFilter_ParamsForm stands for
    // "ChannelFilter/ParamsForm". Groups with a parent struct, such as gauge.arc, use a member
    // step for the same purpose, so an underscore shows that no parent struct exists.
    ChannelFilterParamsFormHelpIds channelFilter_ParamsForm;
    ChannelFilterPickerDialogHelpIds channelFilter_PickerDialog;
    ChannelListHelpIds channelList;
    ChannelSelectionDialogHelpIds channelSelectionDialog;
    ChannelSelectorPanelHelpIds channelSelectorPanel;
    ChannelTypeHelpIds channelType;
    ColourMapEditorDialogHelpIds colourMapEditorDialog;
    ColourMapPickerHelpIds colourMapPicker;
    ColourMapPickerDialogHelpIds colourMapPickerDialog;
    ConfigPageSidebarHelpIds configPageSidebar;
    CreateUnitDialogHelpIds createUnitDialog;
    DeviceListHelpIds deviceList;
    DisplayTaskDialogHelpIds displayTaskDialog;
    DisplayTaskOptionsHelpIds displayTaskOptions;
    DistanceTimerDialogHelpIds distanceTimerDialog;
    DownloadSetupHelpIds downloadSetup;
    DownloadSetupOptionsHelpIds downloadSetupOptions;
    DualSelectorListHelpIds dualSelectorList;
    EventsTabHelpIds eventsTab;
    ExportSetupDialogHelpIds exportSetupDialog;
    FileInfoTabHelpIds fileInfoTab;
    FilterHelpIds filter;
    FunctionTableEditorPanelHelpIds functionTableEditorPanel;
    FunctionTableModelHelpIds functionTableModel;
    // One member brings in the whole gauge tree, the flat records and the eleven groups. The
    // groups are therefore not listed again at this level.
    GaugeHelpIds gauge;
    GaugeClassHelpIds gaugeClass;
    GaugeFontDialogHelpIds gaugeFontDialog;
    GaugeFontSelectorHelpIds gaugeFontSelector;
    GraphicBitmapPanelHelpIds graphicBitmapPanel;
    GraphicResizeDialogHelpIds graphicResizeDialog;
    GraphicSelectorEditorHelpIds graphicSelectorEditor;
    GraphicSelectorModelHelpIds graphicSelectorModel;
    GridPropertyCalculatorDialogHelpIds gridPropertyCalculatorDialog;
    ImportDbcDialogHelpIds importDbcDialog;
    ImportObdiiDialogHelpIds importObdiiDialog;
    LapTimingSetupPanelHelpIds lapTimingSetupPanel;
    LayoutLockedWarningHelpIds layoutLockedWarning;
    // Owners that start with a run of capitals lose only the first one, which gives lEDRuleDialog,
    // and further down tXK_CanFrameModel. Type names keep the capitals of the text.
    LEDRuleDialogHelpIds lEDRuleDialog;
    LEDRuleGroupDialogHelpIds lEDRuleGroupDialog;
    LEDRulesSetupHelpIds lEDRulesSetup;
    LEDSetupPanelHelpIds lEDSetupPanel;
    LEDStatesDialogHelpIds lEDStatesDialog;
    LEDStatesPickerHelpIds lEDStatesPicker;
    LoggerChannelModelHelpIds loggerChannelModel;
    LoggerTabHelpIds loggerTab;
    LogicChannelsModelHelpIds logicChannelsModel;
    LogicConditionModelHelpIds logicConditionModel;
    LogicEditorHelpIds logicEditor;
    LogicEditorPageChannelHelpIds logicEditorPageChannel;
    LogicEditorPageNotificationHelpIds logicEditorPageNotification;
    LogLaneConfigHelpIds logLaneConfig;
    LogViewOptionsPanelHelpIds logViewOptionsPanel;
    LowSideDriverSetupPanelHelpIds lowSideDriverSetupPanel;
    MathEditorHelpIds mathEditor;
    MathsEditorHelpIds mathsEditor;
    MonitorSetupPanelHelpIds monitorSetupPanel;
    NightModeSetupPanelHelpIds nightModeSetupPanel;
    NotificationMessageModelHelpIds notificationMessageModel;
    ObdScanHelpIds obdScan;
    ObdScanOptionsHelpIds obdScanOptions;
    OdometerSetupPanelHelpIds odometerSetupPanel;
    OnChangeTriggerEditorHelpIds onChangeTriggerEditor;
    OnChangeTriggerEditorPopupHelpIds onChangeTriggerEditorPopup;
    PageSelectSetupPanelHelpIds pageSelectSetupPanel;
    PaletteDialogHelpIds paletteDialog;
    PduTabChannelHelpIds pduTabChannel;
    PduTabPageHelpIds pduTabPage;
    PreferencesDialogHelpIds preferencesDialog;
    ProgramClockHelpIds programClock;
    ProgramClockOptionsHelpIds programClockOptions;
    PropertyFormHelpIds propertyForm;
    // From here to qmr_txk_SensorLibraryPanel the owners share the qmr prefix. Several repeat an
    // owner found without it, such as FunctionTableModel and CalculateScalarDialog, and the prefix
    // in the member name is what tells the two apart at the place of use.
    QmrFunctionTableModelHelpIds qmr_FunctionTableModel;
    QmrLogMapBuilderOptionsHelpIds qmr_LogMapBuilderOptions;
    QmrTxkCalculateScalarDialogHelpIds qmr_txk_CalculateScalarDialog;
    QmrTxkFunctionTableEditorPanelHelpIds qmr_txk_FunctionTableEditorPanel;
    QmrTxkScalingEditorPageFunctionHelpIds qmr_txk_ScalingEditorPageFunction;
    QmrTxkScalingEditorPageLinearHelpIds qmr_txk_ScalingEditorPageLinear;
    QmrTxkScalingEditorPageMathHelpIds qmr_txk_ScalingEditorPageMath;
    QmrTxkScalingEditorPageSensorLibraryHelpIds qmr_txk_ScalingEditorPageSensorLibrary;
    QmrTxkScalingEditorPageTextHelpIds qmr_txk_ScalingEditorPageText;
    QmrTxkSensorLibraryPanelHelpIds qmr_txk_SensorLibraryPanel;
    ScreenHelpIds screen;
    ScreenEditorHelpIds screenEditor;
    ScreenLibraryDialogHelpIds screenLibraryDialog;
    ScreenLibraryPanelHelpIds screenLibraryPanel;
    ScreensPickerDialogHelpIds screensPickerDialog;
    ScreensTabPanelHelpIds screensTabPanel;
    SetupCheckFrameHelpIds setupCheckFrame;
    SetupCheckViewHelpIds setupCheckView;
    SetupNameSetupPanelHelpIds setupNameSetupPanel;
    ShiftLightSetupPanelHelpIds shiftLightSetupPanel;
    SimChannelsModelHelpIds simChannelsModel;
    SimulatorTabHelpIds simulatorTab;
    SpeedTimerDialogHelpIds speedTimerDialog;
    StatusBarHelpIds statusBar;
    TagsDefinitionDialogHelpIds tagsDefinitionDialog;
    TagsEditorHelpIds tagsEditor;
    TimerEditorHelpIds timerEditor;
    TimersTabHelpIds timersTab;
    TrackDbDialogHelpIds trackDbDialog;
    TriggerButtonSelectorUIHelpIds triggerButtonSelectorUI;
    TriggerSelectorDialogHelpIds triggerSelectorDialog;
    // The tXK_ members and the later txk_PropertyForm differ in case because their texts do. C++
    // names are case-sensitive, so a wrong spelling in a path fails to compile, while one in a
    // typed text leads to a lookup with a different string.
    TXKCanFrameModelHelpIds tXK_CanFrameModel;
    TXKCanSignalsModelHelpIds tXK_CanSignalsModel;
    TXKImportDbcDialogHelpIds tXK_ImportDbcDialog;
    TxkPropertyFormHelpIds txk_PropertyForm;
    TXKSensorLibraryModelHelpIds tXK_SensorLibraryModel;
    UniqueFontsDialogHelpIds uniqueFontsDialog;
    UnitPreferencesDialogHelpIds unitPreferencesDialog;
    UploadFirmwareHelpIds uploadFirmware;
    UploadSetupHelpIds uploadSetup;
    ZoomControlsHelpIds zoomControls;
    // The one identifier without a slash, so it has no owner struct and is bound directly at the
    // root. It is fetched last of all. Like the other references it owns nothing, and destroying a
    // HelpIdentifiers object leaves the registry records as they are.
    zarn::HelpIdData& comApplication = zarn::gui::wx::helpId("ComApplication");
};

// Declares every identifier (once; later calls return the same records).
// Runs during static initialisation as well.
const HelpIdentifiers& registerHelpIdentifiers();

} // namespace vantic::help
