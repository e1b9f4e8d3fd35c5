/*
 * Simulates the local modem's service functions. parseFrame checks a 49-byte service frame: the
 * prefix byte, then a 24-byte block of 22 text bytes and two checksum bytes, sent twice. It maps
 * the text to a Command. run answers a command, key handles the one-character power keys, and
 * leave ends the power-setting mode. The shared state is stored_ (the kept levels) and working_ (a
 * copy edited in power-setting mode), plus selected_, powerSetting_ and irFlag_. Keys do nothing
 * until run(Command::PowerLevel) has turned the power-setting mode on.
 */
#include "sim/ServiceFunctions.h"

#include "device/ServiceFrame.h"

#include <algorithm>
#include <cstdio>

namespace telim {

namespace {

// Carriage return that ends every non-empty answer.
constexpr std::uint8_t kCr = 13;
// Indexed by selected_, which key keeps at 0..2.
constexpr const char* kLevelNames[3] = {"Low", "Mid", "High"};

// Keeps a level within a byte, so the static_cast<std::uint8_t> in the 'f' answer never wraps: -1
// becomes 0 and 256 becomes 255.
int clampLevel(int level) {
    return std::clamp(level, 0, 255);
}

} // namespace

ServiceFunctions::ServiceFunctions() : ServiceFunctions(Settings{}) {}

ServiceFunctions::ServiceFunctions(const Settings& settings)
    : lbtRaw_(std::clamp(settings.lbtRaw, 1, 255)) {
    for (std::size_t i = 0; i < 3; ++i)
        stored_[i] = clampLevel(settings.powerLevels[i]);
    // Working levels start equal to the stored ones, so leave finds nothing to forget until a key
    // changes them.
    working_ = stored_;
}

std::optional<ServiceFunctions::Command>
ServiceFunctions::parseFrame(const Bytes& frame, std::vector<std::string>* problems) {
    // problems may be null; the reasons are then dropped, but the result is the same.
    auto problem = [&](std::string p) {
        if (problems) problems->push_back(std::move(p));
    };
    // A wrong size returns before any indexing, because the block offsets below reach index 48 and
    // need all 49 bytes.
    if (frame.size() != kFrameSize || frame[0] != kFramePrefix) {
        problem("service frame of " + std::to_string(frame.size()) +
                " bytes, expected \"0\" and two 24-byte blocks (49)");
        return std::nullopt;
    }
    // The first block is frame[1..24] and the second is frame[25..48]; in a block the text is
    // bytes 0..21 and the checksum is bytes 22 and 23.
    constexpr std::size_t kBlock = 24;
    constexpr std::size_t kText = 22;
    bool sound = true;
    // Only the first differing byte is reported, as a 1-based position: for i = 0 the index is 25,
    // reported as byte 26.
    for (std::size_t i = 0; i < kBlock; ++i) {
        if (frame[1 + i] != frame[1 + kBlock + i]) {
            problem("service frame: the second block differs from the first at byte " +
                    std::to_string(2 + kBlock + i) + " (" + hex2(frame[1 + kBlock + i]) +
                    ", expected " + hex2(frame[1 + i]) + ")");
            sound = false;
            break;
        }
    }
    // The checksum covers only the first block's text; the second block is held to it by the
    // comparison above.
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < kText; ++i)
        sum += frame[1 + i];
    const auto check = serviceChecksum(sum);
    if (frame[1 + kText] != check[0] || frame[2 + kText] != check[1]) {
        problem("service frame: checksum bytes " + hex2(frame[1 + kText]) + " " +
                hex2(frame[2 + kText]) + ", expected " + hex2(check[0]) + " " + hex2(check[1]));
        sound = false;
    }
    // The command is matched even after a block or checksum problem, so an unknown command is
    // reported along with the others.
    const std::string text = printable(frame, 1, kText);
    std::optional<Command> command;
    if (text == kPowerLevelCommand) command = Command::PowerLevel;
    if (text == kLbtCommand) command = Command::Lbt;
    if (text == kIrCommand) command = Command::Ir;
    if (!command) {
        problem("service frame: unknown command \"" + text + "\"");
        return std::nullopt;
    }
    // A known command in a frame with a block or checksum problem still gives nullopt; its
    // problems are already recorded.
    return sound ? command : std::nullopt;
}

Bytes ServiceFunctions::run(Command command, SimLog& log) {
    switch (command) {
    case Command::PowerLevel:
        // Sending the command again while in the mode logs nothing, but it still resets working_
        // to stored_ (dropping changes not stored) and selects Low again.
        if (!powerSetting_) log.trace("power-setting mode entered, Low level selected");
        powerSetting_ = true;
        working_ = stored_;
        selected_ = 0;
        return {'P', 'W', kCr};
    case Command::Lbt:
        log.trace("LBT threshold measured and stored: raw " + std::to_string(lbtRaw_));
        return {static_cast<std::uint8_t>(lbtRaw_), kCr};
    case Command::Ir:
        log.trace(irFlag_ ? "IR calibration flag cleared: a new calibration runs at the next "
                            "switch-on"
                          : "IR calibration flag cleared (it was clear already)");
        // The flag is cleared either way, and the answer is 255 and CR whether or not it was set.
        irFlag_ = false;
        return {255, kCr};
    }
    // Reached only for a value outside the three enumerators; the answer is then empty.
    return {};
}

Bytes ServiceFunctions::key(std::uint8_t k, SimLog& log) {
    const std::string name = std::string("power key \"") + static_cast<char>(k) + "\"";
    if (!powerSetting_) {
        log.trace(name + " outside the power-setting mode: ignored");
        return {};
    }
    switch (k) {
    case 'a':
    case 'b':
    case 'c':
        // 'a' selects 0 (Low), 'b' selects 1 (Mid) and 'c' selects 2 (High).
        selected_ = k - 'a';
        log.trace(name + ": " + kLevelNames[selected_] + " level selected (" +
                  std::to_string(working_[static_cast<std::size_t>(selected_)]) + ")");
        return {};
    case 'd':
    case 'e': {
        // A reference, so the clamped value is written back. 'e' at 255 stays 255 and 'd' at 0
        // stays 0.
        int& level = working_[static_cast<std::size_t>(selected_)];
        level = clampLevel(level + (k == 'e' ? 1 : -1));
        log.trace(name + ": " + kLevelNames[selected_] + " level " + std::to_string(level));
        return {};
    }
    case 'f':
        // With the default levels the answer is 10, 20, 30, 13. selected_ is kept, and the next
        // power-setting command resets it.
        stored_ = working_;
        powerSetting_ = false;
        log.trace("power levels stored (" + levelsText(stored_) + "), power-setting mode left");
        return {static_cast<std::uint8_t>(stored_[0]), static_cast<std::uint8_t>(stored_[1]),
                static_cast<std::uint8_t>(stored_[2]), kCr};
    // Any other byte, including upper-case letters, is logged and gets no answer.
    default: log.trace(name + ": not a power key, ignored"); return {};
    }
}

void ServiceFunctions::leave(SimLog& log) {
    // Outside the power-setting mode working_ already equals stored_, so there is nothing to do.
    if (!powerSetting_) return;
    // Logs only when changes are pending; in either case they are dropped below.
    if (working_ != stored_)
        log.trace("power-setting mode left without storing: levels " + levelsText(working_) +
                  " forgotten");
    powerSetting_ = false;
    // Restores the rule that workingLevels equals storedLevels outside the power-setting mode.
    working_ = stored_;
}

std::string ServiceFunctions::levelsText(const std::array<int, 3>& levels) {
    return std::to_string(levels[0]) + ", " + std::to_string(levels[1]) + ", " +
           std::to_string(levels[2]);
}

} // namespace telim
