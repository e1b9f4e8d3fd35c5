#pragma once
// Why a serial port cannot be used, and what to do, in words that name the device: the
// line beside "Device unavailable, change serial port" (a second line on the command
// line; the status line's tooltip and accessible description in the window).
#include "device/PortLock.h"
#include "device/SerialLink.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace telim {

/// What is wrong with a port.
enum class PortProblem {
    NoDevice,         // no device for the port number, or no such device path
    PermissionDenied, // the user may not open it
    InUse,            // another program holds it, or a lock file no one owns refuses it
    NotSerial,        // a file or device that is not a serial line
    Other,            // anything else; the system's words say what
};

/// Where the user pointed, and what the machine offers.
struct PortChoice {
    int port = 0;             // the port number chosen (1..16), 0 when none
    std::string device;       // the device it stands for ("" when none)
    bool deviceGiven = false; // the user named the device itself (--device)
    /// The serial devices found on the machine, with the port numbers they answer to.
    std::vector<std::pair<int, std::string>> found;
};

/// What was seen of the device.
struct PortFacts {
    PortProblem problem = PortProblem::Other;
    std::string systemText;          // the system's description of the failure
    std::string group;               // the device's group (permission denied)
    std::string user;                // the user's login name
    bool groupInAccountOnly = false; // the account is in the group, this session is not
    /// Who holds it (in use): a live owner, or the lock file of an ended one that this user
    /// may not remove (staleLock), or a lock file that cannot be read.
    std::optional<PortHolder> holder;
};

/// Looks at the device after an open failed with `openErrno` (0 when unknown: then its
/// kind, permissions and holder decide). `holder` is the owner of its lock, when that
/// was what refused.
PortFacts inspectPort(const std::string& device, int openErrno,
                      const std::optional<PortHolder>& holder = std::nullopt);

/// The cause and the cure in one or two sentences.
std::string portAdvice(const PortChoice& choice, const PortFacts& facts);

/// The failure of opening the port of `choice` ("Device unavailable", code 8002), with the
/// cause and the cure as its advice.
LinkStatus portOpenFailure(const PortChoice& choice, int openErrno,
                           const std::optional<PortHolder>& holder = std::nullopt);

/// Said of a device that went away while open (a hang-up).
std::string vanishedDeviceAdvice(const std::string& device);

/// The serial devices of the machine, with their port numbers (TELIM_PORTS first, then
/// those found under /dev), that exist now.
std::vector<std::pair<int, std::string>> foundSerialDevices();

/// True when `device` is a character device of a terminal driver (a serial line), as the
/// system lists its terminal drivers; true as well when the list cannot be read.
bool isSerialLineDevice(const std::string& device);

} // namespace telim
