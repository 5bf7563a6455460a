/*
 * Packs the texts of one table row into a single QString and reads them back as views into it.
 * PackedRowBuilder leaves room for the header, appends texts behind it and notes in endCell where
 * the current cell stops; take returns the row and readies the builder for the next one. The
 * readers rely on this layout, so they expect a string that came from the builder.
 */
#include "PackedRow.h"

namespace {
// [cell count][end offset of each cell, two QChars][texts]
inline int header(int cells)
{
    // For 2 cells the header takes 5 QChars. The cells "ab" and "c" then end at 7 and 8, so cell 1
    // is the range from 7 to 8.
    return 1 + 2 * cells;
}

// The low half comes first: 0x00012345 is stored as 0x2345, 0x0001.
inline quint32 readOffset(const QChar* d, int index)
{
    return quint32(d[1 + 2 * index].unicode()) | (quint32(d[2 + 2 * index].unicode()) << 16);
}

inline void writeOffset(QChar* d, int index, quint32 value)
{
    d[1 + 2 * index] = QChar(ushort(value & 0xFFFF));
    d[2 + 2 * index] = QChar(ushort(value >> 16));
}
} // namespace

namespace PackedRow {
int cellCount(const QString& packed)
{
    return packed.isEmpty() ? 0 : int(packed.at(0).unicode());
}

// The view points into `packed` and is valid only as long as that string lives unchanged. An index
// out of range gives an empty view.
QStringView cell(const QString& packed, int index)
{
    const int cells = cellCount(packed);
    if (index < 0 || index >= cells)
        return {};
    const QChar* d = packed.constData();
    const quint32 start = index == 0 ? quint32(header(cells)) : readOffset(d, index - 1);
    const quint32 end = readOffset(d, index);
    return QStringView(d + start, qsizetype(end - start));
}

QString pack(const QList<QStringView>& cells)
{
    PackedRowBuilder b(int(cells.size()));
    for (QStringView c : cells) {
        b.append(c);
        b.endCell();
    }
    return b.take();
}

QString pack(const QStringList& cells)
{
    QList<QStringView> views;
    views.reserve(cells.size());
    for (const QString& c : cells)
        views << QStringView(c);
    return pack(views);
}

QStringList unpack(const QString& packed)
{
    QStringList out;
    const int n = cellCount(packed);
    for (int i = 0; i < n; ++i)
        out << cell(packed, i).toString();
    return out;
}
} // namespace PackedRow

// The count must fit into one QChar and is at least 1, so packing an empty list gives a row with
// one empty cell.
PackedRowBuilder::PackedRowBuilder(int cells) : m_cells(qBound(1, cells, 0xFFFF))
{
    m_buffer.reserve(header(m_cells) + 256);
    reset();
}

void PackedRowBuilder::reset()
{
    // Cuts off the old texts. Old offsets may remain in the header, but take closes every cell and
    // so overwrites them.
    m_buffer.resize(header(m_cells));
    m_buffer[0] = QChar(ushort(m_cells));
    m_index = 0;
}

PackedRowBuilder& PackedRowBuilder::append(QStringView text)
{
    m_buffer.append(text);
    return *this;
}

PackedRowBuilder& PackedRowBuilder::append(QChar c)
{
    m_buffer.append(c);
    return *this;
}

PackedRowBuilder& PackedRowBuilder::appendLatin1(QLatin1StringView text)
{
    m_buffer.append(text);
    return *this;
}

PackedRowBuilder& PackedRowBuilder::appendUtf8(const char* data, qsizetype size)
{
    bool ascii = true;
    for (qsizetype i = 0; i < size && ascii; ++i)
        ascii = static_cast<unsigned char>(data[i]) < 0x80;
    if (ascii)
        m_buffer.append(QLatin1StringView(data, size));
    else
        m_buffer.append(QString::fromUtf8(data, size));
    return *this;
}

void PackedRowBuilder::endCell()
{
    // Surplus calls are ignored; another offset would be written over the texts.
    if (m_index >= m_cells)
        return;
    writeOffset(m_buffer.data(), m_index, quint32(m_buffer.size()));
    ++m_index;
}

QString PackedRowBuilder::take()
{
    // Text still open goes into the next cell; the cells after it become empty.
    while (m_index < m_cells)
        endCell();
    // A real copy of the exact length. Sharing the buffer instead would force the builder to
    // detach from it for the next row.
    QString row(m_buffer.constData(), m_buffer.size());
    reset();
    return row;
}
