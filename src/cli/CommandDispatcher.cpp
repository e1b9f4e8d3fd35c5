#include "cli/CommandDispatcher.h"

#include <algorithm>
#include <ostream>

namespace telim {

void CommandDispatcher::add(std::string name, std::string usage, std::string summary,
                            Handler handler) {
    commands_.push_back(
        {std::move(name), std::move(usage), std::move(summary), std::move(handler)});
}

const CommandDispatcher::Command* CommandDispatcher::find(const std::string& name) const {
    const auto it = std::find_if(commands_.begin(), commands_.end(),
                                 [&](const Command& c) { return c.name == name; });
    return it == commands_.end() ? nullptr : &*it;
}

int CommandDispatcher::run(const Args& args, std::ostream& out, std::ostream& err) const {
    if (args.empty()) {
        printUsage(err);
        return kUsage;
    }
    const std::string& name = args.front();
    if (name == "help" || name == "--help" || name == "-h") {
        printUsage(out);
        return kOk;
    }
    const Command* command = find(name);
    if (command == nullptr) {
        err << program_ << ": unknown command '" << name << "'\n";
        printUsage(err);
        return kUsage;
    }
    return command->handler(Args(args.begin() + 1, args.end()), out, err);
}

void CommandDispatcher::printUsage(std::ostream& out) const {
    out << "usage:\n";
    std::size_t width = 0;
    std::vector<std::string> lines;
    for (const auto& c : commands_) {
        lines.push_back(program_ + " " + c.name + (c.usage.empty() ? "" : " " + c.usage));
        width = std::max(width, lines.back().size());
    }
    for (std::size_t i = 0; i < commands_.size(); ++i)
        out << "  " << lines[i] << std::string(width - lines[i].size() + 3, ' ')
            << commands_[i].summary << "\n";
}

std::string CommandDispatcher::usageOf(const std::string& name) const {
    const Command* c = find(name);
    if (c == nullptr) return "";
    return "usage: " + program_ + " " + c->name + (c->usage.empty() ? "" : " " + c->usage);
}

} // namespace telim
