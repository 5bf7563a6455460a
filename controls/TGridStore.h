#pragma once
#include <QList>
#include <QString>
#include <QStringView>

#include <memory>
#include <vector>

// Base of the data objects a grid row can carry (the overview's TQSOData).
// The grid owns them: they are freed with their row.
class TGridRowObject {
public:
    virtual ~TGridRowObject() = default;
};

// Cell storage of the designer string grid: the texts of a row are packed
// into one QString (see PackedRow), so that a grid of 100,000 rows costs one
// allocation per row; the row object of column 0 sits in the row itself, other
// columns' objects in a vector that stays empty until one is attached.
class TGridStore {
public:
    int rowCount() const { return int(m_rows.size()); }
    int colCount() const { return m_cols; }
    void setRowCount(int rows); // rows removed at the end free their objects
    void setColCount(int cols);

    // Out-of-range reads answer an empty text / nullptr; writes are ignored.
    // A view stays valid until the row is written again.
    QStringView cell(int col, int row) const;
    // The row's packed texts (PackedRow), for passes over whole rows.
    const QString& packedRow(int row) const { return m_rows[size_t(row)].packed; }
    void setCell(int col, int row, const QString& text);
    // A whole row at once, packed by PackedRowBuilder.
    void setPackedRow(int row, QString packed);
    TGridRowObject* object(int col, int row) const;
    void setObject(int col, int row, std::unique_ptr<TGridRowObject> object);

    void insertRow(int pos); // an empty row at pos; the rows from pos on move down
    void removeRow(int row); // frees the row's objects
    void clearRow(int row);  // empties texts and frees objects

private:
    struct Row {
        QString packed;
        std::unique_ptr<TGridRowObject> first;
        std::vector<std::unique_ptr<TGridRowObject>> others;
    };
    bool valid(int col, int row) const
    {
        return row >= 0 && row < int(m_rows.size()) && col >= 0 && col < m_cols;
    }
    std::unique_ptr<TGridRowObject>* slot(int col, int row, bool create);
    std::vector<Row> m_rows;
    int m_cols = 0;
};
