#pragma once
// The factory functions of the local modem, reached in configuration mode through the service
// frames ("0", a 22-character mode command and its two checksum bytes, that block twice: 49
// bytes) and the one-character power keys.
//   power-setting command -> "P", "W", CR; power-setting mode on, the Low level selected
//   "a" / "b" / "c"       -> (power-setting mode) select the Low / Mid / High level; no answer
//   "d" / "e"             -> (power-setting mode) the selected level down / up by 1 within
//                            0..255; no answer
//   "f"                   -> (power-setting mode) the levels are stored and sent back: Low,
//                            Mid, High, CR; power-setting mode off
//   LBT command           -> the raw threshold (never 0) and CR
//   IR command            -> 255, CR; the IR calibration flag is cleared
// Keys outside the power-setting mode are ignored. Leaving the configuration mode (the line
// closed) ends the power-setting mode; levels changed but not stored are forgotten.
#include "model/Bytes.h"
#include "sim/SimLog.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace telim {

class ServiceFunctions {
public:
    static constexpr std::size_t kFrameSize = 49;
    static constexpr std::uint8_t kFramePrefix = '0';
    static constexpr int kDefaultLbtRaw = 170;
    static constexpr std::array<int, 3> kDefaultPowerLevels{10, 20, 30};

    /// The service commands this modem knows.
    enum class Command { PowerLevel, Lbt, Ir };

    /// What the functions start with.
    struct Settings {
        /// The stored Low, Mid and High power levels, 0..255 each.
        std::array<int, 3> powerLevels = kDefaultPowerLevels;
        /// The raw LBT threshold the modem measures, 1..255.
        int lbtRaw = kDefaultLbtRaw;
    };

    /// The functions with the default levels and threshold.
    ServiceFunctions();
    /// The functions with these levels and threshold (held in their ranges).
    explicit ServiceFunctions(const Settings& settings);

    /// The command of a sound service frame, or nullopt with its problems (length, the second
    /// block against the first, the checksum bytes, an unknown command) in `problems`.
    static std::optional<Command> parseFrame(const Bytes& frame,
                                             std::vector<std::string>* problems);

    /// Runs a command; returns its answer.
    Bytes run(Command command, SimLog& log);

    /// Takes a power key ('a'..'f'); returns the answer, empty when there is none.
    Bytes key(std::uint8_t key, SimLog& log);

    /// The configuration mode has ended: the power-setting mode too.
    void leave(SimLog& log);

    /// True while in power-setting mode.
    bool inPowerSetting() const { return powerSetting_; }
    /// The stored Low, Mid and High levels.
    const std::array<int, 3>& storedLevels() const { return stored_; }
    /// The levels being set (the stored ones outside the power-setting mode).
    const std::array<int, 3>& workingLevels() const { return working_; }
    /// The level the up and down keys change: 0 Low, 1 Mid, 2 High.
    int selectedLevel() const { return selected_; }
    /// The raw LBT threshold.
    int lbtRaw() const { return lbtRaw_; }
    /// True until the IR calibration flag is cleared.
    bool irCalibrationFlag() const { return irFlag_; }

    /// The levels as text ("10, 20, 30").
    static std::string levelsText(const std::array<int, 3>& levels);

private:
    std::array<int, 3> stored_;
    std::array<int, 3> working_;
    int selected_ = 0;
    int lbtRaw_;
    bool powerSetting_ = false;
    bool irFlag_ = true;
};

} // namespace telim
