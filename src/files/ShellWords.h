#pragma once
// Words as a POSIX shell splits a command line: blanks separate them; single quotes keep
// everything up to the next one; double quotes keep everything but a backslash, which takes
// the next character; outside quotes a backslash takes the next character. (No expansions.)
// A line's options kept as text ("--device '/dev/serial/by-id/usb-X Y'") are written with
// shellQuoted and read back with shellWords.
#include <string>
#include <vector>

namespace telim {

/// The words of `text`, quotes and backslashes taken away.
std::vector<std::string> shellWords(const std::string& text);

/// `text` as one word for a POSIX shell (quoted when it holds anything but plain characters).
std::string shellQuoted(const std::string& text);

} // namespace telim
