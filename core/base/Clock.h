#pragma once
#include <QDateTime>

// The one source of "now". Tests pin it to a fixed moment.
QDateTime Now();
void SetClockOverride(const QDateTime& fixed); // an invalid value restores the real clock
