/*
 * Converts between channel numbers and megahertz values, both ways from one table, so the two
 * directions cannot disagree.
 */
#include "Channels.h"

#include <QLocale>

#include <array>
#include <cmath>

namespace {
// The 80 channels of the 11-metre band. Channel 23 sits above 24 and 25,
// and 41 to 80 are the German extension below channel 1.
const char* const kFrequencies[80] = {
    "26.965", "26.975", "26.985", "27.005", "27.015", "27.025", "27.035", "27.055", "27.065", "27.075",
    "27.085", "27.105", "27.115", "27.125", "27.135", "27.155", "27.165", "27.175", "27.185", "27.205",
    "27.215", "27.225", "27.255", "27.235", "27.245", "27.265", "27.275", "27.285", "27.295", "27.305",
    "27.315", "27.325", "27.335", "27.345", "27.355", "27.365", "27.375", "27.385", "27.395", "27.405",
    "26.565", "26.575", "26.585", "26.595", "26.605", "26.615", "26.625", "26.635", "26.645", "26.655",
    "26.665", "26.675", "26.685", "26.695", "26.705", "26.715", "26.725", "26.735", "26.745", "26.755",
    "26.765", "26.775", "26.785", "26.795", "26.805", "26.815", "26.825", "26.835", "26.845", "26.855",
    "26.865", "26.875", "26.885", "26.895", "26.905", "26.915", "26.925", "26.935", "26.945", "26.955",
};
} // namespace

QString ChannelToFrequency(int channel)
{
    // The table starts at index 0, so this check also keeps the access below in bounds; other
    // numbers give an empty string.
    if (channel < 1 || channel > 80)
        return {};
    return QString::fromLatin1(kFrequencies[channel - 1]);
}

int ChannelOfFrequency(const QString& frequency)
{
    // Parsed from the table once, on the first call, and reused afterwards.
    static const std::array<double, 80> kMHz = [] {
        std::array<double, 80> a{};
        for (int channel = 1; channel <= 80; ++channel)
            a[size_t(channel - 1)] = QLocale::c().toDouble(QLatin1String(kFrequencies[channel - 1]));
        return a;
    }();
    // A decimal comma is accepted too: "27,235" becomes 27.235 and gives channel 24.
    const QString t = frequency.trimmed().replace(QLatin1Char(','), QLatin1Char('.'));
    if (t.isEmpty() || t.startsWith(QLatin1Char('+')) || t.size() > 32)
        return 0;
    bool ok = false;
    const double value = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(value))
        return 0;
    // The table is not sorted, so each entry is compared. The tolerance of 1 Hz absorbs rounding,
    // while channels lie at least 10 kHz apart, so at most one matches.
    for (size_t i = 0; i < kMHz.size(); ++i) {
        if (std::abs(kMHz[i] - value) < 1e-6)
            return int(i) + 1;
    }
    // A valid number between channels, such as 26.995, also ends here.
    return 0;
}
