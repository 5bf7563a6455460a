#pragma once
#include <QLoggingCategory>

// One category per layer, so that a bug report can carry a log of what
// failed and what the start decided (QT_LOGGING_RULES="kalvo.*=true").
// Failures the user is told of are warnings (shown by default); decisions
// are info and details debug (shown when the rules ask for them).
Q_DECLARE_LOGGING_CATEGORY(lcDb)       // kalvo.db: opening, upgrades, statements that fail
Q_DECLARE_LOGGING_CATEGORY(lcBackup)   // kalvo.backup: backup, restore and their recovery
Q_DECLARE_LOGGING_CATEGORY(lcStart)    // kalvo.start: locations, settings, the logbook chosen
Q_DECLARE_LOGGING_CATEGORY(lcMessages) // kalvo.messages: every message shown to the user
Q_DECLARE_LOGGING_CATEGORY(lcPrint)    // kalvo.print: print jobs and PDF files
Q_DECLARE_LOGGING_CATEGORY(lcExchange) // kalvo.exchange: import and export, what became of each record
