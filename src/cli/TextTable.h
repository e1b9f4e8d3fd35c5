#pragma once
// A plain-text table for the terminal: a header row and data rows, every column as wide
// as its widest cell, two blanks between columns, cells left-aligned.
#include <iosfwd>
#include <string>
#include <vector>

namespace telim {

class TextTable {
public:
    using Row = std::vector<std::string>;

    /// A table with these column headers.
    explicit TextTable(Row header) : header_(std::move(header)) {}

    /// Appends a row; missing cells are empty, extra cells are dropped.
    void addRow(Row row);

    /// Prints the header, then the rows, each line without trailing blanks.
    void print(std::ostream& out) const;

private:
    Row header_;
    std::vector<Row> rows_;
};

} // namespace telim
