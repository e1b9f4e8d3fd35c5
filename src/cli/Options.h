#pragma once
// A small command-line option reader for telimctl's sub-commands: options that take a
// value ("--port 3" or "--port=3"), flags ("--json"), and positional arguments.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace telim {

class Options {
public:
    /// Reads `args`; `valued` and `flags` list the known options (with their dashes).
    Options(const std::vector<std::string>& args, std::set<std::string> valued,
            std::set<std::string> flags);
    /// Empty when the arguments were understood; otherwise what was wrong.
    const std::string& error() const { return error_; }
    bool has(const std::string& name) const { return values_.count(name) != 0; }
    std::optional<std::string> value(const std::string& name) const;
    /// The value as an integer in [lo, hi]; nullopt when absent; sets error() when malformed.
    std::optional<int> integer(const std::string& name, int lo, int hi);
    const std::vector<std::string>& positional() const { return positional_; }

private:
    std::map<std::string, std::string> values_;
    std::vector<std::string> positional_;
    std::string error_;
};

} // namespace telim
