/*
 * Gives the current time, or the fixed moment while one is valid.
 */
#include "Clock.h"

namespace {
QDateTime g_fixed;
}

QDateTime Now()
{
    return g_fixed.isValid() ? g_fixed : QDateTime::currentDateTime();
}

void SetClockOverride(const QDateTime& fixed)
{
    g_fixed = fixed;
}
