#pragma once
#include <QString>

// Frequency text in MHz of a CB channel 1 to 80 ("26.965"); empty outside.
QString ChannelToFrequency(int channel);
