#pragma once
// Who else uses a device, as the system shows it: a process that has it open (from
// /proc/PID/fd: an ordinary user sees only the processes of its own, the administrator
// sees all), and the process holding a flock() on it (from /proc/locks, where every lock
// of the machine is listed).
#include "device/PortLock.h"

#include <optional>
#include <string>

namespace telim {

/// The file name of the program process `pid` runs ("" when it cannot be seen).
std::string programOfProcess(long pid);

/// Another process that has `device` open (the first one found), with its program; this
/// process is never counted.
std::optional<PortHolder> otherProcessWithOpen(const std::string& device);

/// The process holding a flock() on `device`, as /proc/locks lists it (this process too:
/// another of its lines may hold the device).
std::optional<PortHolder> flockHolderOf(const std::string& device);

/// The holder named by a line of /proc/locks when it is a FLOCK on the file `dev`:`ino`
/// (the device number of the file system the node lives on, and its inode); the line's
/// form is "1: FLOCK  ADVISORY  WRITE 6684 00:1a:3 0 EOF". Empty for any other line.
std::optional<long> flockPidFromLocksLine(const std::string& line, unsigned major, unsigned minor,
                                          unsigned long inode);

} // namespace telim
