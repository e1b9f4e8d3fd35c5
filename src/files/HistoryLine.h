#pragma once
// The line an entry of the history came from: a port by its number (1..16), a device by its
// path, or unknown. It is read from what a user types ("3", "--port 3", "/dev/ttyUSB0",
// "--device /dev/ttyUSB0", "--device '/dev/odd name'") and from the text an entry keeps,
// and written as the options that name the line again, quoted for a shell
// ("--device '/dev/odd name' --port-number 4").
//
// Two lines are the same when they are the same port, or the same device (the path lexically
// normal: "/dev//ttyUSB0/" is "/dev/ttyUSB0"), or both unknown; how they were written and a
// --port-number given along do not count.
#include <optional>
#include <string>

namespace telim {

class HistoryLine {
public:
    static constexpr int kFirstPort = 1;
    static constexpr int kLastPort = 16;

    /// An unknown line: the entry cannot tell where it came from.
    HistoryLine() = default;

    /// Port `number`, with the --port-number given along with it, if any; unknown when the
    /// number is not a port (1..16).
    static HistoryLine onPort(int number, std::optional<int> portNumberOption = std::nullopt);
    /// The device at `path`, with the --port-number given along with it (the port the device
    /// stands for), if any; unknown for an empty path.
    static HistoryLine onDevice(const std::string& path,
                                std::optional<int> portNumberOption = std::nullopt);
    /// The line a user names: a port number ("3", "03"), a path ("/dev/ttyUSB0", taken as it
    /// is, blanks and all), or options as a shell splits them ("--port 3", "--port=3",
    /// "--device '/dev/odd name'", with "--port-number N" beside them). nullopt when the text
    /// names no port or device, a port outside 1..16, or more than one line.
    static std::optional<HistoryLine> parse(const std::string& text);
    /// The line an entry keeps as `text`: read as parse reads it (unknown when it names no
    /// line), and written back as `text` exactly.
    static HistoryLine stored(const std::string& text);

    /// True for a port, false for a device or an unknown line.
    bool isPort() const { return kind_ == Kind::Port; }
    /// True for a device, false for a port or an unknown line.
    bool isDevice() const { return kind_ == Kind::Device; }
    /// True when the line cannot be told.
    bool isUnknown() const { return kind_ == Kind::Unknown; }
    /// The port number (1..16); nullopt unless a port.
    std::optional<int> port() const;
    /// The device's path as given; "" unless a device.
    const std::string& device() const { return device_; }
    /// The --port-number given along with the line; nullopt when none was.
    std::optional<int> portNumberOption() const { return portNumberOption_; }

    /// The line as the user names it on the command line and as an entry keeps it:
    /// "--port 3", "--device /dev/ttyUSB0", "--device '/dev/odd name' --port-number 4"; the
    /// kept text of a stored line; "" for a line never named.
    const std::string& text() const { return text_; }
    /// The line's part of an entry's name: "port3", "dev-ttyUSB0" (the path's letters,
    /// digits, '.', '_' and '+', a dash for every run of anything else, at most 120
    /// characters), "device" for a path without any; for an unknown line the same taken from
    /// its text, "line" when that holds none.
    std::string nameTag() const;

    /// True when both name the same port or the same device, or both are unknown.
    bool operator==(const HistoryLine& other) const;
    /// True when they name different lines.
    bool operator!=(const HistoryLine& other) const { return !(*this == other); }

private:
    enum class Kind { Unknown, Port, Device };

    Kind kind_ = Kind::Unknown;
    int port_ = 0;
    std::string device_;
    std::string normalDevice_; // the path as compared
    std::optional<int> portNumberOption_;
    std::string text_;
};

} // namespace telim
