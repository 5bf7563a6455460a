#pragma once
#include <QList>
#include <QString>

#include <memory>
#include <vector>

// Base of the data objects a grid row can carry (the overview's TQSOData).
// The grid owns them: they are freed with their row.
class TGridRowObject {
public:
    virtual ~TGridRowObject() = default;
};

// Cell storage of the designer string grid: one flat vector of texts per row,
// allocated on the first write to that row, and an object slot vector that
// stays empty until an object is attached. Resizing and writing a cell are
// O(1) per cell; no per-cell allocation beyond the QString itself.
class TGridStore {
public:
    int rowCount() const { return int(m_rows.size()); }
    int colCount() const { return m_cols; }
    void setRowCount(int rows); // rows removed at the end free their objects
    void setColCount(int cols);

    // Out-of-range reads answer an empty text / nullptr; writes are ignored.
    const QString& cell(int col, int row) const;
    void setCell(int col, int row, const QString& text);
    TGridRowObject* object(int col, int row) const;
    void setObject(int col, int row, std::unique_ptr<TGridRowObject> object);
    std::unique_ptr<TGridRowObject> takeObject(int col, int row);

    void insertRow(int pos); // an empty row at pos; the rows from pos on move down
    void removeRow(int row); // frees the row's objects
    void clearRow(int row);  // empties texts and frees objects

private:
    struct Row {
        QList<QString> cells;
        std::vector<std::unique_ptr<TGridRowObject>> objects;
    };
    bool valid(int col, int row) const
    {
        return row >= 0 && row < int(m_rows.size()) && col >= 0 && col < m_cols;
    }
    std::vector<Row> m_rows;
    int m_cols = 0;
};
