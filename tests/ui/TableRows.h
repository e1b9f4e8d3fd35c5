#pragma once
// A table widget's cells as text, row by row, for comparing with what a test expects.
#include <QTableWidget>

#include <string>
#include <vector>

using Rows = std::vector<std::vector<std::string>>;

inline Rows tableRows(const QTableWidget* table) {
    Rows rows;
    for (int r = 0; r < table->rowCount(); ++r) {
        std::vector<std::string> row;
        for (int c = 0; c < table->columnCount(); ++c)
            row.push_back(table->item(r, c)->text().toStdString());
        rows.push_back(row);
    }
    return rows;
}
