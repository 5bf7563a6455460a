#pragma once
#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

// The texts of one table row packed into a single QString: first, for every
// cell, the offset of its end as two QChars (low and high 16 bits), then the
// texts one after another. A grid of 100,000 rows keeps one allocation per
// row this way instead of one per cell.
namespace PackedRow {
int cellCount(const QString& packed);
QStringView cell(const QString& packed, int index); // empty beyond the stored cells
QString pack(const QList<QStringView>& cells);
QString pack(const QStringList& cells);
QStringList unpack(const QString& packed);
} // namespace PackedRow

// Builds packed rows cell by cell, reusing its buffer from row to row.
class PackedRowBuilder {
public:
    explicit PackedRowBuilder(int cells);
    void reset(); // starts a new row
    PackedRowBuilder& append(QStringView text);
    PackedRowBuilder& append(QChar c);
    PackedRowBuilder& appendLatin1(QLatin1StringView text);
    PackedRowBuilder& appendUtf8(const char* data, qsizetype size);
    void endCell();
    // The finished row in an allocation of its own size; starts a new row.
    QString take();

private:
    char16_t* reserve(qsizetype extra); // room for `extra` more characters
    std::vector<char16_t> m_buffer;     // the row being built, header first
    qsizetype m_size = 0;
    int m_cells;
    int m_index = 0;
};
