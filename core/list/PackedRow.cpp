/*
 * Packs the cells of a row into one QString and finds each again without splitting the text.
 * PackedRowBuilder collects the text: append adds to the current cell, endCell records where it
 * ends, and take returns the row and resets the builder for the next one. The views that cell
 * returns point into the packed string, so they hold only while it lives unchanged.
 */
#include "PackedRow.h"

namespace {
// [cell count][end offset of each cell, two QChars][texts]
inline int header(int cells)
{
    return 1 + 2 * cells;
}

inline quint32 readOffset(const QChar* d, int index)
{
    return quint32(d[1 + 2 * index].unicode()) | (quint32(d[2 + 2 * index].unicode()) << 16);
}

} // namespace

namespace PackedRow {
int cellCount(const QString& packed)
{
    return packed.isEmpty() ? 0 : int(packed.at(0).unicode());
}

QStringView cell(const QString& packed, int index)
{
    const int cells = cellCount(packed);
    if (index < 0 || index >= cells)
        return {};
    const QChar* d = packed.constData();
    // A cell starts where the one before it ends, the first right behind the header. For "ab" and
    // "c" the header takes 5 QChars and the ends are 7 and 8, so cell 1 is the one QChar at offset
    // 7.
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

// The count must fit the single 16-bit unit at the front. The lower bound turns a count of 0 into
// one empty cell.
PackedRowBuilder::PackedRowBuilder(int cells)
    : m_cells(qBound(1, cells, 0xFFFF))
{
    m_buffer.resize(size_t(header(m_cells)) + 256);
    reset();
}

void PackedRowBuilder::reset()
{
    m_size = header(m_cells);
    m_buffer[0] = char16_t(m_cells);
    m_index = 0;
}

// Makes room without moving m_size, which the caller does after writing. The pointer holds only
// until the next call, which may move the buffer.
char16_t* PackedRowBuilder::reserve(qsizetype extra)
{
    if (size_t(m_size + extra) > m_buffer.size())
        m_buffer.resize(size_t(qMax<qsizetype>(m_size + extra, qsizetype(m_buffer.size()) * 2)));
    return m_buffer.data() + m_size;
}

PackedRowBuilder& PackedRowBuilder::append(QStringView text)
{
    char16_t* out = reserve(text.size());
    std::copy(text.utf16(), text.utf16() + text.size(), out);
    m_size += text.size();
    return *this;
}

PackedRowBuilder& PackedRowBuilder::append(QChar c)
{
    *reserve(1) = c.unicode();
    ++m_size;
    return *this;
}

PackedRowBuilder& PackedRowBuilder::appendLatin1(QLatin1StringView text)
{
    char16_t* out = reserve(text.size());
    const char* in = text.data();
    for (qsizetype i = 0; i < text.size(); ++i)
        out[i] = char16_t(static_cast<unsigned char>(in[i]));
    m_size += text.size();
    return *this;
}

PackedRowBuilder& PackedRowBuilder::appendUtf8(const char* data, qsizetype size)
{
    // Most stored texts are plain ASCII: widen them in place. Both loops are
    // simple enough for the compiler to do many bytes at a time.
    unsigned char high = 0;
    for (qsizetype i = 0; i < size; ++i)
        high |= static_cast<unsigned char>(data[i]);
    if (high >= 0x80)
        return append(QString::fromUtf8(data, size));
    char16_t* out = reserve(size);
    for (qsizetype i = 0; i < size; ++i)
        out[i] = char16_t(static_cast<unsigned char>(data[i]));
    m_size += size;
    return *this;
}

void PackedRowBuilder::endCell()
{
    // Further ends are ignored, since their offsets would overwrite the first cell's text.
    if (m_index >= m_cells)
        return;
    const auto end = quint32(m_size);
    m_buffer[1 + 2 * size_t(m_index)] = char16_t(end & 0xFFFF);
    m_buffer[2 + 2 * size_t(m_index)] = char16_t(end >> 16);
    ++m_index;
}

QString PackedRowBuilder::take()
{
    // Cells not yet ended are closed here: the first gets any pending text, the rest stay empty.
    while (m_index < m_cells)
        endCell();
    QString row(reinterpret_cast<const QChar*>(m_buffer.data()), m_size);
    reset();
    return row;
}
