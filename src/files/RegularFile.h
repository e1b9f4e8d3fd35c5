#pragma once
// Opening a file that the user named for reading. Only a regular file is opened (symbolic
// links are followed): a device, a pipe or a socket is refused before it is opened, so
// naming a serial port, a FIFO or /dev/zero never blocks and never touches the device.
#include <cstdio>
#include <string>

namespace telim {

struct OpenedFile {
    std::FILE* file = nullptr; ///< open for reading ("rb"); the caller closes it
    int errorNumber = 0;       ///< why it could not be opened (EISDIR for a folder)
    bool notRegular = false;   ///< it exists but is a device, a pipe or a socket
};

OpenedFile openRegularFile(const std::string& path);

/// The description of a file that is not a regular one.
inline constexpr const char* kNotRegularFileMessage =
    "Not a regular file (a device, a pipe or a socket)";

} // namespace telim
