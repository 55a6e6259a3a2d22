#pragma once
// The CAN transmit section of a logger setup: per bus a list of messages,
// each a list of signals, each optionally split into named bit masks. Every
// object stays linked to its store item by bookmark, so the next save updates
// the same item; destroying a linked object deletes its item. The stf file
// unlinks them all before its session goes.

#include <cstdint>
#include <map>
#include <memory>

#include "opalite/Session.h"
#include "zarn/base/String.h"
#include "zarn/model/DequeModel.h"
#include "zarn/model/ModelTraits.h"

namespace qmr {

// The link of an object to its store item.
class CanTxItemRef {
public:
    CanTxItemRef() = default;
    CanTxItemRef(const CanTxItemRef&) = delete;
    CanTxItemRef& operator=(const CanTxItemRef&) = delete;
    // Deletes a linked item that is still attached; the bookmark goes in any case.
    ~CanTxItemRef();

    void bind(OP5_ITEM item);
    // The bookmark goes; the session is kept.
    void unbind();
    bool isLinked() const noexcept { return session_.handle() != nullptr && bookmark_ >= 0; }
    // Null when not linked or the item is gone.
    OP5_ITEM item() const;
    int32_t bookmark() const noexcept { return bookmark_; }

private:
    Opalite5::Session session_{OP5_SESSION(nullptr)};
    int32_t bookmark_ = -1;
};

class CanTxSubSignalBase {
public:
    zarn::String name;
    uint64_t mask = 0;
};

class CanTxSubSignal : public CanTxSubSignalBase {
public:
    virtual ~CanTxSubSignal() = default;
    void load(OP5_ITEM item);
    void save(OP5_ITEM item);
    void unbind() { link.unbind(); }
    // "0x03: Low": the mask in 2, 4, 8 or 16 digits by its size.
    zarn::String text() const;

    CanTxItemRef link;
};

struct CanTxSubSignalModelTraits : zarn::ModelTraits<std::shared_ptr<CanTxSubSignal>> {
    CanTxSubSignalModelTraits();
};
using CanTxSubSignalModel = zarn::DequeModel<std::shared_ptr<CanTxSubSignal>, CanTxSubSignalModelTraits>;

class CanTxSignalBase {
public:
    zarn::String name;
    uint16_t id = 0;
    uint8_t startBit = 0;
    uint8_t length = 0;
    uint8_t dataType = 1;
    bool littleEndian = false;
};

class CanTxSignal : public CanTxSignalBase {
public:
    virtual ~CanTxSignal();
    void load(OP5_ITEM item);
    void save(OP5_ITEM item);
    void unbind();
    // The sub-signals' texts joined by "\r\n".
    zarn::String subSignalsText() const;

    CanTxSubSignalModel subSignals;
    CanTxItemRef link;
};

struct CanTxSignalModelTraits : zarn::ModelTraits<std::shared_ptr<CanTxSignal>> {
    CanTxSignalModelTraits();
};
using CanTxSignalModel = zarn::DequeModel<std::shared_ptr<CanTxSignal>, CanTxSignalModelTraits>;

class CanTxMessage {
public:
    virtual ~CanTxMessage();
    void load(OP5_ITEM item);
    void save(OP5_ITEM item);
    void unbind();

    // Bits 0-28 the identifier; bit 29 an extended one.
    uint32_t canId = 0;
    uint8_t dlc = 0;
    uint16_t periodMs = 100;
    CanTxSignalModel signals;
    CanTxItemRef link;
};

struct CanTxMessageModelTraits : zarn::ModelTraits<std::shared_ptr<CanTxMessage>> {
    CanTxMessageModelTraits();
};
using CanTxMessageModel = zarn::DequeModel<std::shared_ptr<CanTxMessage>, CanTxMessageModelTraits>;

class CanTxChannel {
public:
    virtual ~CanTxChannel();
    void load(OP5_ITEM item);
    void save(OP5_ITEM item);
    void unbind();

    uint8_t bus = 0;
    CanTxMessageModel messages;
    CanTxItemRef link;
};

class CanTxSetup {
public:
    CanTxSetup() = default;
    CanTxSetup(const CanTxSetup&) = delete;
    CanTxSetup& operator=(const CanTxSetup&) = delete;

    // Replaces the section by what the equipment item holds.
    void load(OP5_ITEM equipment);
    void save(OP5_ITEM equipment);
    // The bus's channel, made empty when there is none.
    std::shared_ptr<CanTxChannel>& channel(uint8_t bus);
    // Every object forgets its item; the objects stay.
    void unbindAll();
    // Unbinds, then drops every channel without touching an item.
    void clear();

    bool enabled = false;
    std::map<uint8_t, std::shared_ptr<CanTxChannel>> channels;
};

// The identifier stored as VID_EXT_CAN_CODE (extended) or VID_CANCODE, the other deleted.
void writeCanTxIdentifier(OP5_ITEM item, uint32_t canId);
// False, canId unchanged, when neither value has its width.
bool readCanTxIdentifier(OP5_ITEM item, uint32_t& canId);

} // namespace qmr
