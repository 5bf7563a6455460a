// Draws the six pictures of the reference library (picture resources 2 to 7)
// from the tables below and writes them as JPEG files.
// Usage: refgen [out-dir] [--sheet sheet.png]   (out-dir default resources/jpg)
//
// Where the facts come from:
// - 2 spelling alphabet: ICAO Annex 10 Vol. II and ITU Radio Regulations
//   Appendix 14 (the international spelling alphabet, ICAO spellings).
// - 3 CB channels: the program's own channel table (ChannelToFrequency in
//   core/Channels.cpp), so the picture and the editors never disagree;
//   channels 1 to 40 are the CEPT channels (ECC/DEC/(11)03), 41 to 80 the
//   German extension of the Bundesnetzagentur's general assignment.
// - 4 amateur bands: the allocations of the amateur service in ITU Region 1
//   (Radio Regulations Art. 5, including WRC-15's 60 m band and WRC-19's
//   50-52 MHz); Freenet: the six channels of the Bundesnetzagentur's general
//   assignment for Freenet; PMR446: ECC/DEC/(15)05 (16 channels, 12.5 kHz).
// - 5 Q-groups: ITU Radio Regulations / ITU-R M.1172 (Q-code), shortened
//   German meanings as amateur and CB operators use them; the CB terms are
//   the common usage on the band.
// - 6 RST: the RST system (readability, strength, tone) as used in amateur
//   radio; S-meter levels after IARU Region 1 Technical Recommendation R.1
//   (S9 = 50 uV at 50 ohms = -73 dBm below 30 MHz, 6 dB per S unit).
// - 7 microphone plugs: the wiring charts of CB microphones as printed by
//   set and microphone makers; the 4-pole variants are the two widespread
//   ones, the others are typical assignments that vary between makers (the
//   picture says so).
#include "Channels.h"

#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <cstdio>
#include <vector>

namespace {

const QColor TitleBack(0x16, 0x63, 0xA7);
const QColor SectionBack(0xE3, 0xEE, 0xF8);
const QColor HeaderBack(0xF0, 0xF0, 0xF0);
const QColor StripeBack(0xF7, 0xF9, 0xFC);
const QColor GridLine(0xDA, 0xDA, 0xDA);
const QColor Ink(0x22, 0x22, 0x22);
// The same blue as TitleBack, so keys and section titles match the title band.
const QColor KeyInk(0x16, 0x63, 0xA7);
const QColor NoteInk(0x60, 0x60, 0x60);

// Free pixels left and right of the text in a cell. Row subtracts it twice both when it measures
// and when it draws; the two must agree or the text wraps differently from what was measured.
constexpr int Pad = 5;

// Set when a picture's content does not fit; nothing is written then.
bool Overflow = false;

// Sizes are in pixels, not points, so the pictures do not depend on the resolution of the screen.
QFont Roboto(int pixels, bool bold = false, bool italic = false)
{
    QFont font(QStringLiteral("Roboto"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

// Describes one table column for Header and Row. A table may have at most one column of width 0:
// Width gives each such column the whole rest, so two of them would run past the area.
struct Column {
    int width; // 0: the rest of the area
    bool key;  // bold and blue, like the letter of the alphabet
    // Horizontal alignment only; Header and Row add the vertical centring.
    Qt::Alignment align;
};

// One picture, filled from the top: a title band, sections, table rows and
// notes. Tables can sit side by side in areas of their own.
class Sheet {
public:
    // Opens the painter on the image and keeps it open until Finish, so all drawing calls must
    // come in between. The first area is the whole picture. The number serves only for the message
    // in Finish.
    Sheet(int number, const QSize& size, int rowPixels)
        : number_(number)
        , image_(size, QImage::Format_RGB32)
        , rowFont_(Roboto(rowPixels))
        , keyFont_(Roboto(rowPixels, true))
    {
        image_.fill(Qt::white);
        painter_.begin(&image_);
        painter_.setRenderHint(QPainter::TextAntialiasing);
        areaX_ = 0;
        areaW_ = size.width();
    }

    // Ignores the current area and sets the position instead of adding to it, so it has to come
    // first. The band is 30 pixels high with one line and 44 with two.
    void Title(const QString& line1, const QString& line2 = {})
    {
        const int h = line2.isEmpty() ? 30 : 44;
        painter_.fillRect(0, 0, image_.width(), h, TitleBack);
        painter_.setPen(Qt::white);
        painter_.setFont(Roboto(15, true));
        const int top = line2.isEmpty() ? 0 : 4;
        painter_.drawText(QRect(Pad + 3, top, image_.width() - 2 * Pad, line2.isEmpty() ? h : 20),
                          Qt::AlignVCenter | Qt::AlignLeft, line1);
        if (!line2.isEmpty()) {
            painter_.setFont(Roboto(12));
            painter_.drawText(QRect(Pad + 3, 23, image_.width() - 2 * Pad, 17), Qt::AlignVCenter | Qt::AlignLeft,
                              line2);
        }
        y_ = h;
    }

    // Starts a new area, given in pixels of the picture, and makes its first row unstriped. For
    // tables side by side the caller saves Y() once and passes the same value to both areas; a
    // later call with the full width joins them again.
    void Area(int x, int width, int y)
    {
        areaX_ = x;
        areaW_ = width;
        y_ = y;
        stripe_ = false;
    }
    // The first free pixel row below what has been drawn so far.
    int Y() const { return y_; }
    void Gap(int pixels) { y_ += pixels; }

    // The band is 22 pixels high, or 36 with a second line. The box of that second line begins 4
    // pixels inside the box of the first, which keeps the two lines close together.
    void Section(const QString& text, const QString& sub = {})
    {
        const int h = sub.isEmpty() ? 22 : 36;
        painter_.fillRect(areaX_, y_, areaW_, h, SectionBack);
        painter_.setPen(KeyInk);
        painter_.setFont(Roboto(13, true));
        painter_.drawText(QRect(areaX_ + Pad, y_, areaW_ - 2 * Pad, 22), Qt::AlignVCenter | Qt::AlignLeft, text);
        if (!sub.isEmpty()) {
            painter_.setPen(Ink);
            painter_.setFont(Roboto(11));
            painter_.drawText(QRect(areaX_ + Pad, y_ + 18, areaW_ - 2 * Pad, 16), Qt::AlignVCenter | Qt::AlignLeft,
                              sub);
        }
        y_ += h;
        // Each table under a new section begins with a white row again.
        stripe_ = false;
    }

    // Texts do not wrap here, unlike in Row. There may be fewer texts than columns, because
    // value() returns an empty string past the end; the table of amateur bands uses this for its
    // empty last column.
    void Header(const std::vector<Column>& columns, const QStringList& texts)
    {
        const int h = 18;
        painter_.fillRect(areaX_, y_, areaW_, h, HeaderBack);
        painter_.setPen(NoteInk);
        painter_.setFont(Roboto(11, true));
        int x = areaX_;
        for (size_t i = 0; i < columns.size(); ++i) {
            const int w = Width(columns, i);
            painter_.drawText(QRect(x + Pad, y_, w - 2 * Pad, h), int(Qt::AlignVCenter | columns[i].align),
                              texts.value(int(i)));
            x += w;
        }
        y_ += h;
        // Must follow the change of y_, since Line draws on the last pixel row above it.
        Line();
        stripe_ = false;
    }

    // A table row; every cell wraps within its column and the row is as high
    // as its highest cell.
    void Row(const std::vector<Column>& columns, const QStringList& texts, int minHeight)
    {
        // The first pass only measures. The height must be known before anything is drawn, because
        // the stripe lies under the text and every cell is centred in the full row height.
        int h = minHeight;
        for (size_t i = 0; i < columns.size(); ++i) {
            // Measured with the font that the second pass draws with; bold keys are wider and may
            // wrap earlier.
            const QFontMetrics fm(columns[i].key ? keyFont_ : rowFont_);
            const QRect r =
                fm.boundingRect(QRect(0, 0, Width(columns, i) - 2 * Pad, 1000), Qt::TextWordWrap, texts.value(int(i)));
            // The box above is 1000 pixels high, so it does not limit the measured height. A row
            // therefore grows with its text and never falls below minHeight.
            h = qMax(h, r.height() + 2);
        }
        // The stripe goes first, as it would otherwise paint over the text.
        if (stripe_)
            painter_.fillRect(areaX_, y_, areaW_, h, StripeBack);
        stripe_ = !stripe_;
        int x = areaX_;
        for (size_t i = 0; i < columns.size(); ++i) {
            const int w = Width(columns, i);
            painter_.setFont(columns[i].key ? keyFont_ : rowFont_);
            // Set anew for each cell, because the colour changes with the column and Line leaves
            // the grid colour in the painter.
            painter_.setPen(columns[i].key ? KeyInk : Ink);
            painter_.drawText(QRect(x + Pad, y_, w - 2 * Pad, h),
                              int(Qt::AlignVCenter | Qt::TextWordWrap | columns[i].align), texts.value(int(i)));
            x += w;
        }
        y_ += h;
        // The line takes the last pixel row of this table row and so adds no height.
        Line();
    }

    // Small grey text across the area, wrapped.
    void Note(const QString& text)
    {
        painter_.setFont(Roboto(10, false, true));
        painter_.setPen(NoteInk);
        // The height of 1000 only gives the text room to wrap; the height really used is measured
        // next.
        const QRect box(areaX_ + Pad, y_ + 3, areaW_ - 2 * Pad, 1000);
        // Same box, font and flags as the drawing below, otherwise the position would move on by a
        // wrong amount.
        const QRect used = painter_.boundingRect(box, Qt::TextWordWrap | Qt::AlignLeft, text);
        painter_.drawText(box, Qt::TextWordWrap | Qt::AlignLeft, text);
        y_ += used.height() + 3;
    }

    // The finished picture; content that ran over its height is reported.
    QImage Finish()
    {
        // Painting has to end before the image is handed out. Nothing more can be drawn on this
        // Sheet afterwards.
        painter_.end();
        // y_ is the first free row, so a value equal to the height still fits. Only the height is
        // checked here, not whether a long word is wider than its column.
        if (y_ > image_.height()) {
            std::fprintf(stderr, "refgen: picture %d needs %d pixels, has %d\n", number_, y_, image_.height());
            Overflow = true;
        }
        return image_;
    }

private:
    // A column of width 0 gets the area less all fixed columns. In the table of signal strengths
    // the area is 315 wide and the others take 46 and 72, so 197 remain, of which 187 are for
    // text. The result follows the current area, so one column list can serve areas of different
    // width.
    int Width(const std::vector<Column>& columns, size_t i) const
    {
        if (columns[i].width > 0)
            return columns[i].width;
        int used = 0;
        for (const Column& c : columns)
            used += c.width;
        return areaW_ - used;
    }
    // Draws on the last pixel row above y_, so callers advance y_ first. It changes the pen, which
    // is why each text sets its own colour.
    void Line()
    {
        painter_.setPen(GridLine);
        painter_.drawLine(areaX_, y_ - 1, areaX_ + areaW_ - 1, y_ - 1);
    }

    int number_;
    QImage image_;
    // Declared after image_ and so destroyed before it; a painter must not outlive the image it
    // paints on.
    QPainter painter_;
    QFont rowFont_;
    QFont keyFont_;
    int areaX_;
    int areaW_;
    // May grow beyond the image. What lies outside is cut off, and Finish reports it.
    int y_ = 0;
    // Whether the next row gets the tinted background; Row flips it each time.
    bool stripe_ = false;
};

// For literals with umlauts and signs such as µ or −. The source file must stay encoded in UTF-8.
QString U(const char* text)
{
    return QString::fromUtf8(text);
}

// --- 2: spelling alphabet -------------------------------------------------

const char* const Alphabet[26] = {"Alfa",   "Bravo",   "Charlie", "Delta",  "Echo",   "Foxtrot", "Golf",
                                  "Hotel",  "India",   "Juliett", "Kilo",   "Lima",   "Mike",    "November",
                                  "Oscar",  "Papa",    "Quebec",  "Romeo",  "Sierra", "Tango",   "Uniform",
                                  "Victor", "Whiskey", "X-ray",   "Yankee", "Zulu"};

// Two tables of 13 letters side by side: A to M on the left, N to Z on the right. Index and letter
// belong together, since 'A' + i picks the letter for Alphabet[i].
QImage DrawAlphabet()
{
    Sheet s(2, QSize(220, 350), 13);
    s.Title(U("Buchstabieralphabet"), U("(International)"));
    const std::vector<Column> cols = {{24, true, Qt::AlignLeft}, {0, false, Qt::AlignLeft}};
    // Saved before the loop so that both halves start at the same height.
    const int top = s.Y() + 4;
    for (int half = 0; half < 2; ++half) {
        s.Area(half * 110, 110, top);
        for (int i = half * 13; i < half * 13 + 13; ++i)
            s.Row(cols, {QString(QChar('A' + i)), U(Alphabet[i])}, 21);
    }
    // Y() is now the end of the right half. Both halves have 13 rows of single words, so this is
    // below the left one too. The full width is restored for the note.
    s.Area(0, 220, s.Y() + 2);
    s.Note(U("Nach ICAO und ITU, weltweit im Funkverkehr."));
    return s.Finish();
}

// --- 3: CB channels ---------------------------------------------------------

QImage DrawChannels()
{
    // Without wrapped rows each half ends at 820: title 44, gap 2, section 36, header 18 and 40
    // rows of 18. The note starts at 822, which leaves it 48 pixels including its gap of 3.
    Sheet s(3, QSize(290, 870), 12);
    s.Title(U("Kanäle und Frequenzen"), U("im CB-Funk"));
    const std::vector<Column> cols = {{50, true, Qt::AlignRight}, {0, false, Qt::AlignLeft}};
    const int top = s.Y() + 2;
    int bottom = top;
    for (int half = 0; half < 2; ++half) {
        s.Area(half * 145, 145, top);
        // Both sections have a second line and thus the same height, so the rows of the two halves
        // stay level.
        if (half == 0)
            s.Section(U("Kanal 1 – 40"), U("europaweit"));
        else
            s.Section(U("Kanal 41 – 80"), U("deutsche Erweiterung"));
        s.Header(cols, {U("Kanal"), U("MHz")});
        // Half 0 runs from 1 to 40, half 1 from 41 to 80.
        for (int ch = half * 40 + 1; ch <= half * 40 + 40; ++ch)
            s.Row(cols, {QString::number(ch), ChannelToFrequency(ch)}, 18);
        // The value of the right half is the one that remains. That is enough because both halves
        // are built with the same number of rows.
        bottom = s.Y();
    }
    s.Area(0, 290, bottom + 2);
    s.Note(U("Kanalraster 10 kHz. Kanal 23 (27.255 MHz) liegt zwischen den Kanälen 25 und 26. "
             "Die Kanäle 41 bis 80 liegen unterhalb von Kanal 1."));
    return s.Finish();
}

// --- 4: amateur radio, Freenet, PMR446 ---------------------------------------

struct Band {
    // Kept as text, so that each limit is printed with just the decimals written in the table,
    // such as 7.000 and 5.3515.
    const char* name;
    const char* from;
    const char* to;
};

const Band AmateurBands[] = {
    {"160 m", "1.810", "2.000"},     {"80 m", "3.500", "3.800"},        {"60 m", "5.3515", "5.3665"},
    {"40 m", "7.000", "7.200"},      {"30 m", "10.100", "10.150"},      {"20 m", "14.000", "14.350"},
    {"17 m", "18.068", "18.168"},    {"15 m", "21.000", "21.450"},      {"12 m", "24.890", "24.990"},
    {"10 m", "28.000", "29.700"},    {"6 m", "50.000", "52.000"},       {"2 m", "144.000", "146.000"},
    {"70 cm", "430.000", "440.000"}, {"23 cm", "1240.000", "1300.000"},
};

// Listed instead of calculated, because the step is not even: it is 12.5 kHz within each group of
// three but 37.5 kHz between the third and the fourth.
const char* const Freenet[6] = {"149.0250", "149.0375", "149.0500", "149.0875", "149.1000", "149.1125"};

// Without the note and wrapped rows the content takes 904 of the 940 pixels, so 36 remain for the
// note. One more band needs 19 of them; a longer table usually means a larger picture.
QImage DrawFrequencies()
{
    Sheet s(4, QSize(370, 940), 12);
    s.Title(U("Frequenzen"), U("Amateurfunk / Freenet / PMR"));
    s.Gap(2);
    s.Section(U("Amateurfunkbänder"), U("Bandgrenzen in MHz, ITU Region 1"));
    // The last column stays empty. It takes the 80 pixels left over, so that the two limits stand
    // close to the band instead of being spread over the width.
    const std::vector<Column> bands = {{70, true, Qt::AlignLeft},
                                       {110, false, Qt::AlignRight},
                                       {110, false, Qt::AlignRight},
                                       {0, false, Qt::AlignLeft}};
    s.Header(bands, {U("Band"), U("von"), U("bis")});
    for (const Band& b : AmateurBands)
        s.Row(bands, {U(b.name), U(b.from), U(b.to)}, 19);
    s.Note(U("In Deutschland gelten je nach Zeugnisklasse die Grenzen und Auflagen der "
             "Amateurfunkverordnung (AFuV)."));
    s.Gap(6);

    // The first two columns are as wide as those of the bands, so the numbers of all three tables
    // line up.
    const std::vector<Column> channels = {
        {70, true, Qt::AlignLeft}, {110, false, Qt::AlignRight}, {0, false, Qt::AlignLeft}};
    s.Section(U("Freenet"), U("6 Kanäle, Sprechfunk FM, Kanalabstand 12,5 kHz"));
    s.Header(channels, {U("Kanal"), U("MHz"), QString()});
    for (int i = 0; i < 6; ++i)
        s.Row(channels, {QString::number(i + 1), U(Freenet[i]), QString()}, 19);
    s.Gap(6);

    s.Section(U("PMR446"), U("16 Kanäle, 0,5 W ERP, Kanalabstand 12,5 kHz"));
    s.Header(channels, {U("Kanal"), U("MHz"), QString()});
    for (int i = 0; i < 16; ++i) {
        // 446.00625 MHz plus 12.5 kHz per channel, in tenths of a hertz.
        const qint64 decihertz = 4460062500LL + qint64(i) * 125000;
        // Whole numbers keep the decimals exact, and the value is too large for 32 bits. Channel 1
        // is 4460062500: the division gives 446, the rest 62500 divided by 100 gives 625, padded
        // to 00625, hence 446.00625. Channel 16 gives 446.19375. The padding is essential, as
        // 446.625 would be a different frequency.
        const QString mhz =
            QStringLiteral("%1.%2").arg(decihertz / 10000000).arg(decihertz % 10000000 / 100, 5, 10, QLatin1Char('0'));
        s.Row(channels, {QString::number(i + 1), mhz, QString()}, 19);
    }
    return s.Finish();
}

// --- 5: Q-groups and CB terms ------------------------------------------------

struct Term {
    // The key is printed bold in a column 62 pixels wide that does not leave much room for longer
    // words.
    const char* key;
    const char* meaning;
};

// Printed in the order of the table, which is alphabetical; a new group belongs at its place in
// the alphabet.
const Term QGroups[] = {
    {"QRA", "Name der Station"},
    {"QRB", "Entfernung zwischen den Stationen"},
    {"QRG", "Genaue Frequenz"},
    {"QRH", "Frequenzschwankungen"},
    {"QRI", "Tonqualität der Aussendung (1 gut, 2 veränderlich, 3 schlecht)"},
    {"QRK", "Verständlichkeit der Zeichen (1 bis 5)"},
    {"QRL", "Ich bin beschäftigt; fragend: Ist die Frequenz frei?"},
    {"QRM", "Störungen durch andere Stationen"},
    {"QRN", "Atmosphärische Störungen"},
    {"QRO", "Sendeleistung erhöhen"},
    {"QRP", "Sendeleistung verringern; Betrieb mit kleiner Leistung"},
    {"QRQ", "Schneller geben (Telegrafie)"},
    {"QRS", "Langsamer geben (Telegrafie)"},
    {"QRT", "Sendung einstellen, Funkbetrieb beenden"},
    {"QRU", "Ich habe nichts für Sie"},
    {"QRV", "Ich bin bereit (empfangs- und sendebereit)"},
    {"QRW", "Ich werde ... mitteilen, dass Sie ihn rufen"},
    {"QRX", "Warten Sie, ich rufe Sie wieder"},
    {"QRZ", "Wer ruft mich?"},
    {"QSA", "Stärke der Zeichen (1 bis 5)"},
    {"QSB", "Schwund (Fading) der Zeichen"},
    {"QSD", "Tastung fehlerhaft (Telegrafie)"},
    {"QSK", "Hören zwischen den eigenen Zeichen (Break-in)"},
    {"QSL", "Empfangsbestätigung; auch die QSL-Karte"},
    {"QSM", "Letzte Nachricht wiederholen"},
    {"QSO", "Funkverbindung"},
    {"QSP", "Nachricht weiterleiten an ..."},
    {"QSV", "Eine Reihe V senden (zum Abstimmen)"},
    {"QSY", "Frequenzwechsel, auf anderen Kanal gehen"},
    {"QSZ", "Jedes Wort zweimal geben"},
    {"QTC", "Nachrichten zu übermitteln"},
    {"QTH", "Standort"},
    {"QTR", "Genaue Uhrzeit"},
    {"QTX", "Ich halte meine Station für Sie empfangsbereit"},
};

// Also printed as it stands, with the words first and the number codes at the end.
const Term CbTerms[] = {
    {"Break", "Bitte um Einstieg in eine laufende Verbindung"},
    {"CQ", "Allgemeiner Anruf an alle Stationen"},
    {"DX", "Weitverbindung (große Entfernung)"},
    {"Skip", "Überreichweite durch Reflexion an der Ionosphäre"},
    {"Basis", "Feststation"},
    {"Mobil", "Station im Fahrzeug"},
    {"Eyeball", "Persönliches Treffen von Funkern"},
    {"Roger", "Verstanden"},
    {"OM", "Funker (Old Man)"},
    {"YL", "Funkerin (Young Lady)"},
    {"XYL", "Ehefrau eines Funkers"},
    {"HI", "Lachen"},
    {"WX", "Wetter"},
    {"55", "Viel Erfolg"},
    {"73", "Viele Grüße"},
    {"88", "Liebe und Küsse (Grüße an eine YL)"},
    {"99", "Verschwinde!"},
};

// The 34 groups and 17 terms need 1122 pixels at 22 each, and title, gaps and sections 112 more.
// Of the 1270 pixels 36 are left for meanings that wrap in their 328 pixels of text width; beyond
// that Finish reports an overflow.
QImage DrawQGroups()
{
    Sheet s(5, QSize(400, 1270), 12);
    s.Title(U("Q-Gruppen"), U("und Begriffe aus dem CB-Funk"));
    s.Gap(2);
    const std::vector<Column> cols = {{62, true, Qt::AlignLeft}, {0, false, Qt::AlignLeft}};
    s.Section(U("Q-Gruppen QRA bis QTX"), U("Mit nachgestelltem Fragezeichen als Frage"));
    for (const Term& t : QGroups)
        s.Row(cols, {U(t.key), U(t.meaning)}, 22);
    s.Gap(8);
    s.Section(U("Vorwiegend im CB-Funk"));
    for (const Term& t : CbTerms)
        s.Row(cols, {U(t.key), U(t.meaning)}, 22);
    return s.Finish();
}

// --- 6: RST ------------------------------------------------------------------

const char* const Readability[5] = {"Unlesbar", "Kaum lesbar, einzelne Wörter erkennbar",
                                    "Mit erheblichen Schwierigkeiten lesbar", "Praktisch ohne Schwierigkeiten lesbar",
                                    "Einwandfrei lesbar"};

// Index 0 is step 1, here and in the tables for readability and tone; DrawRst adds the 1 when it
// prints.
const char* const Strength[9] = {"Kaum hörbar", "Sehr schwach", "Schwach", "Ausreichend",  "Ziemlich gut",
                                 "Gut",         "Mäßig stark",  "Stark",   "Äußerst stark"};

const char* const Tone[9] = {"Sehr rauer, zischender Ton",
                             "Sehr rauer Wechselstromton, nicht musikalisch",
                             "Rauer, tiefer Wechselstromton, etwas musikalisch",
                             "Ziemlich rauer Wechselstromton, mäßig musikalisch",
                             "Musikalisch modulierter Ton",
                             "Modulierter Ton, leichtes Pfeifen",
                             "Fast reiner Gleichstromton, leichte Welligkeit",
                             "Guter Gleichstromton, Spur von Welligkeit",
                             "Reinster Gleichstromton"};

// Rows and sections come to 614 of the 695 pixels, so 81 remain for the two notes and for meanings
// that wrap.
QImage DrawRst()
{
    Sheet s(6, QSize(315, 695), 12);
    s.Title(U("RST-System"), U("Lesbarkeit, Signalstärke, Ton"));
    s.Gap(2);
    // Used for readability and tone. Its first column is as wide as that of the table with levels,
    // so the codes of all three parts stand in one line.
    const std::vector<Column> two = {{46, true, Qt::AlignLeft}, {0, false, Qt::AlignLeft}};
    s.Section(U("R – Lesbarkeit"));
    for (int i = 0; i < 5; ++i)
        s.Row(two, {QStringLiteral("R%1").arg(i + 1), U(Readability[i])}, 18);
    s.Gap(3);

    const std::vector<Column> three = {
        {46, true, Qt::AlignLeft}, {0, false, Qt::AlignLeft}, {72, false, Qt::AlignRight}};
    s.Section(U("S – Signalstärke"), U("6 dB je Stufe; Pegel am Empfängereingang (KW)"));
    s.Header(three, {U("Stufe"), U("Bedeutung"), U("Pegel")});
    // The level rises by 6 dB per step from -121 dBm: S1 is -121, S5 is -97 and S9 is -73. The
    // hyphen of the formatted number is replaced by a real minus sign, as the fixed texts below
    // use one.
    for (int i = 0; i < 9; ++i)
        s.Row(three,
              {QStringLiteral("S%1").arg(i + 1), U(Strength[i]),
               QStringLiteral("%1 dBm").arg(-121 + 6 * i).replace(QLatin1Char('-'), QChar(0x2212))},
              18);
    // These two rows are fixed text that continues the formula: 10 and 20 dB above -73 are -63 and
    // -53. A change of the base value has to be made here and in the note as well.
    s.Row(three, {U("S9+10"), U("10 dB über S9"), U("−63 dBm")}, 18);
    s.Row(three, {U("S9+20"), U("20 dB über S9"), U("−53 dBm")}, 18);
    // The second value follows from the first: a tenth of the voltage is 20 dB less, so -73
    // becomes -93.
    s.Note(U("S9 = 50 µV an 50 Ω = −73 dBm (IARU Region 1); über 30 MHz S9 = 5 µV = −93 dBm."));
    s.Gap(3);

    s.Section(U("T – Ton"), U("nur Amateurfunk (Telegrafie)"));
    for (int i = 0; i < 9; ++i)
        s.Row(two, {QStringLiteral("T%1").arg(i + 1), U(Tone[i])}, 18);
    s.Note(U("Beispiel: 59 im Sprechfunk, 599 in Telegrafie."));
    return s.Finish();
}

// --- 7: microphone plugs -------------------------------------------------------

QImage DrawPins()
{
    Sheet s(7, QSize(290, 650), 11);
    s.Title(U("Steckerbelegung"), U("CB-Mikrofone"));
    s.Gap(2);
    // Serves the plugs with one wiring each; the other list is for the 4-pole plug, which shows
    // two wirings beside each other.
    const std::vector<Column> two = {{32, true, Qt::AlignLeft}, {0, false, Qt::AlignLeft}};
    const std::vector<Column> three = {
        {32, true, Qt::AlignLeft}, {126, false, Qt::AlignLeft}, {0, false, Qt::AlignLeft}};
    // Least height of a row. Text that wraps makes its row higher.
    const int row = 17;

    s.Section(U("4-polig (japanisch)"), U("die beiden verbreiteten Belegungen"));
    s.Header(three, {U("Pin"), U("Uniden, President u. a."), U("Cobra")});
    s.Row(three, {U("1"), U("Modulation"), U("Abschirmung")}, row);
    s.Row(three, {U("2"), U("Abschirmung (Masse)"), U("Modulation")}, row);
    s.Row(three, {U("3"), U("Senden (TX)"), U("Senden (TX)")}, row);
    s.Row(three, {U("4"), U("Empfang (RX)"), U("Empfang (RX)")}, row);
    s.Gap(6);

    // The two 5-pole plugs side by side.
    const int top = s.Y();
    // Index 0 is pin 1 in this and the following lists. The two 5-pole lists differ only at pin 2.
    const char* const five[5] = {"Modulation", "Abschirmung", "Senden (TX)", "Empfang (RX)", "je nach Gerät"};
    const char* const din[5] = {"Modulation", "Masse", "Senden (TX)", "Empfang (RX)", "je nach Gerät"};
    s.Area(0, 144, top);
    s.Section(U("5-polig (japanisch)"));
    for (int i = 0; i < 5; ++i)
        s.Row(two, {QString::number(i + 1), U(five[i])}, row);
    // Both areas are 144 wide, and starting at 146 leaves a white gap of 2 pixels in the 290 of
    // the picture. The saved top brings the position back up beside the first plug.
    s.Area(146, 144, top);
    s.Section(U("5-polig DIN"));
    for (int i = 0; i < 5; ++i)
        s.Row(two, {QString::number(i + 1), U(din[i])}, row);
    // Goes on below the right table only. The left one must therefore not be longer, or the next
    // section would cover its end.
    s.Area(0, 290, s.Y() + 6);

    s.Section(U("6-polig (japanisch, mit Up/Down)"));
    const char* const six[6] = {"Modulation",   "Abschirmung (Masse)",  "Senden (TX)",
                                "Empfang (RX)", "Kanal abwärts (Down)", "Kanal aufwärts (Up)"};
    for (int i = 0; i < 6; ++i)
        s.Row(two, {QString::number(i + 1), U(six[i])}, row);
    s.Gap(6);

    s.Section(U("8-polig (Western, RJ45)"), U("nicht einheitlich; eine verbreitete Belegung"));
    const char* const eight[8] = {"Kanal aufwärts (Up)", "Kanal abwärts (Down)", "Masse",       "Modulation",
                                  "Senden (TX)",         "Empfang (RX)",         "Abschirmung", "+5 V"};
    for (int i = 0; i < 8; ++i)
        s.Row(two, {QString::number(i + 1), U(eight[i])}, row);
    s.Gap(4);
    s.Note(U("Die Belegung ist je nach Hersteller verschieden: vor dem Anschließen mit der "
             "Anleitung des Funkgeräts vergleichen."));
    return s.Finish();
}

// Prints the reason itself and returns false, so the caller only has to stop. The format is given
// explicitly and does not depend on the file name.
bool WriteJpeg(const QImage& image, const QString& file)
{
    QImageWriter writer(file, "jpg");
    writer.setQuality(90);
    if (!writer.write(image)) {
        std::fprintf(stderr, "refgen: cannot write %s: %s\n", qPrintable(file), qPrintable(writer.errorString()));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // Must exist before the first font or font database is used, as Qt needs it for both.
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString sheetFile;
    const int sheetAt = int(args.indexOf(QStringLiteral("--sheet")));
    if (sheetAt >= 0 && sheetAt + 1 < args.size()) {
        sheetFile = args.at(sheetAt + 1);
        // Removes the option with its value, so that the folder is found at position 0 whether it
        // came before or after.
        args.remove(sheetAt, 2);
    }
    const QString outDir = args.value(0, QStringLiteral("resources/jpg"));
    // Qt would silently take another font instead. Its letters have other widths, so lines would
    // wrap elsewhere and the fixed picture heights might no longer fit.
    if (!QFontDatabase::families().contains(QStringLiteral("Roboto"))) {
        std::fprintf(stderr, "refgen: the font Roboto is missing (apt-get install fonts-roboto)\n");
        return 1;
    }
    QDir().mkpath(outDir);

    // All pictures are drawn before the first JPEG is written, so Overflow is final by the time it
    // is tested. The order must match the numbers passed to Sheet, because the file names below
    // are counted from it.
    const QList<QImage> pictures = {DrawAlphabet(), DrawChannels(), DrawFrequencies(),
                                    DrawQGroups(),  DrawRst(),      DrawPins()};
    // Saved before Overflow is tested, so a picture that is too long can still be looked at here.
    if (!sheetFile.isEmpty()) {
        int width = 0;
        int height = 0;
        for (const QImage& picture : pictures) {
            // Each picture brings a margin of 10 on its right; the 10 added below is the one on
            // the far left. The widths add up to 1885, which makes a sheet 1955 wide and, with the
            // highest picture of 1270, 1290 high.
            width += picture.width() + 10;
            height = qMax(height, picture.height());
        }
        QImage sheet(width + 10, height + 20, QImage::Format_RGB32);
        sheet.fill(QColor(0x80, 0x80, 0x80));
        QPainter p(&sheet);
        int x = 10;
        for (const QImage& picture : pictures) {
            p.drawImage(x, 10, picture);
            x += picture.width() + 10;
        }
        // The painter is closed before the image it works on is saved.
        p.end();
        if (!sheet.save(sheetFile))
            return 1;
    }
    // Stops before the first JPEG, so that the files of an earlier run are not replaced by cut-off
    // pictures.
    if (Overflow)
        return 1;
    // The first picture is resource 2, so the files are called 2.jpg to 7.jpg.
    int number = 2;
    for (const QImage& picture : pictures) {
        // The first failure ends the run; files written before it stay in the folder.
        if (picture.isNull() || !WriteJpeg(picture, outDir + QStringLiteral("/%1.jpg").arg(number)))
            return 1;
        ++number;
    }

    return 0;
}
