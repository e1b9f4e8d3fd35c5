#pragma once
// The outcome of writing a file: success, or the system's description of the error.
#include <string>

namespace telim {

struct FileWriteResult {
    bool ok = true;
    /// The system's error description ("No such file or directory"); empty on success.
    std::string description;

    /// A successful write.
    static FileWriteResult success() { return {}; }
    /// A failed write with the system's description of error number `errorNumber`.
    static FileWriteResult failure(int errorNumber);
    /// A failed write with this description.
    static FileWriteResult failure(std::string description) {
        return {false, std::move(description)};
    }

    /// The message box text of a failed save: the description, ".  Protected disk ?".
    std::string messageBoxText() const { return description + ".  Protected disk ?"; }
    /// The message box title of a failed save: the description itself.
    const std::string& title() const { return description; }
};

} // namespace telim
