#pragma once
#include <QString>

// Frequency text in MHz of a CB channel 1 to 80 ("26.965"); empty outside.
QString ChannelToFrequency(int channel);
// The channel (1 to 80) whose frequency a frequency text in MHz ("27.185",
// also "27,185" or "27.18500") is, or 0 for any other frequency and text.
int ChannelOfFrequency(const QString& frequency);
