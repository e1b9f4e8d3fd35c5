/*
 * Builds column widths from the header and every row, then pads each cell. For example, widths 3
 * and 5 with cells "ab" and "c" print as "ab   c".
 */
#include "cli/TextTable.h"

#include <algorithm>
#include <ostream>

namespace telim {

void TextTable::addRow(Row row) {
    // Each row matches the header's length, so widths[i] is valid in print.
    row.resize(header_.size());
    rows_.push_back(std::move(row));
}

void TextTable::print(std::ostream& out) const {
    std::vector<std::size_t> widths;
    for (const auto& h : header_)
        widths.push_back(h.size());
    for (const auto& row : rows_)
        for (std::size_t i = 0; i < row.size(); ++i)
            widths[i] = std::max(widths[i], row[i].size());

    auto printRow = [&](const Row& row) {
        std::string line;
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (i > 0) line.append(2, ' ');
            line += row[i];
            line.append(widths[i] - row[i].size(), ' ');
        }
        // An all-blank line makes find_last_not_of return npos; npos + 1 wraps to 0, which erases
        // the whole line.
        line.erase(line.find_last_not_of(' ') + 1);
        out << line << "\n";
    };
    printRow(header_);
    for (const auto& row : rows_)
        printRow(row);
}

} // namespace telim
