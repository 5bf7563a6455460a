/*
 * Joins a failure sentence and its trimmed reason across a blank line.
 */
#include "Result.h"

QString WithReason(const QString& what, const QString& reason)
{
    const QString trimmed = reason.trimmed();
    if (trimmed.isEmpty())
        return what;
    return what + QStringLiteral("\n\n") + trimmed;
}
