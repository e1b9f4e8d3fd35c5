/*
 * Splits a command line into option values and positional arguments in one pass; values are
 * converted to numbers only when asked for, and the first problem found stops the scan and stays
 * in error_.
 */
#include "cli/Options.h"

#include "model/Numbers.h"

namespace telim {

Options::Options(const std::vector<std::string>& args, std::set<std::string> valued,
                 std::set<std::string> flags) {
    bool optionsDone = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Everything after "--", a lone "-" (too short to be an option) and any word not starting
        // with a dash is positional.
        if (optionsDone || a.size() < 2 || a[0] != '-') {
            positional_.push_back(a);
            continue;
        }
        if (a == "--") {
            optionsDone = true;
            continue;
        }
        std::string name = a;
        std::optional<std::string> inlineValue;
        // For "--port=3" the name becomes "--port" and the value "3"; a value after "=" is kept
        // exactly as written.
        if (const auto eq = a.find('='); eq != std::string::npos) {
            name = a.substr(0, eq);
            inlineValue = a.substr(eq + 1);
        }
        // A flag written with "=" is not taken as a flag; unless the same name is also valued, it
        // ends up as an unknown option.
        if (flags.count(name) && !inlineValue) {
            values_[name] = "";
        } else if (valued.count(name)) {
            if (inlineValue) {
                values_[name] = *inlineValue;
            } else if (i + 1 < args.size()) {
                // The next word is taken as the value even when it starts with a dash, so "--port
                // --json" gives --port the value "--json".
                values_[name] = args[++i];
            } else {
                error_ = "option " + name + " needs a value";
                return;
            }
        } else {
            error_ = "unknown option '" + a + "'";
            return;
        }
    }
}

std::optional<std::string> Options::value(const std::string& name) const {
    auto f = values_.find(name);
    if (f == values_.end()) return std::nullopt;
    return f->second;
}

std::optional<int> Options::integer(const std::string& name, int lo, int hi) {
    auto v = value(name);
    if (!v) return std::nullopt;
    // The six-digit cap keeps std::stoi within an int; only the first error is kept, so a parse
    // error from the constructor is not replaced.
    if (!isAllDigits(*v) || v->size() > 6 || std::stoi(*v) < lo || std::stoi(*v) > hi) {
        if (error_.empty())
            error_ =
                name + " takes a number from " + std::to_string(lo) + " to " + std::to_string(hi);
        return std::nullopt;
    }
    return std::stoi(*v);
}

} // namespace telim
