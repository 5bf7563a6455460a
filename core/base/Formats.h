#pragma once
#include <QString>

// Fixes German number, date and time formats for the whole process.
void SetupFormatSettings();

// A distance as the lists show it: "1.234 km".
QString KmText(double km);
