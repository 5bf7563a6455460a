/*
 * Defines the logging categories declared in the header, each with warnings as the lowest level
 * enabled by default.
 */
#include "Logging.h"

Q_LOGGING_CATEGORY(lcDb, "kalvo.db", QtWarningMsg)
Q_LOGGING_CATEGORY(lcBackup, "kalvo.backup", QtWarningMsg)
Q_LOGGING_CATEGORY(lcStart, "kalvo.start", QtWarningMsg)
Q_LOGGING_CATEGORY(lcMessages, "kalvo.messages", QtWarningMsg)
Q_LOGGING_CATEGORY(lcPrint, "kalvo.print", QtWarningMsg)
Q_LOGGING_CATEGORY(lcExchange, "kalvo.exchange", QtWarningMsg)
