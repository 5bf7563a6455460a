#pragma once

class QPrinter;

// Dropping a print job that was stopped half-way. Qt's CUPS printer hands
// its whole job to the queue when the painter ends and cannot abort it
// (QPrinter::abort() does nothing there), so a stopped job is sent held
// ("job-hold-until=indefinite", it never prints) and then cancelled and
// purged from the queue.

// The job that the printer sends when its painter ends is held.
void HoldJobAtEnd(QPrinter& printer);
// Cancels and purges the newest held job of this user on the printer that
// carries the printer's document name, and undoes HoldJobAtEnd. False when
// no such job was found or the queue refused.
bool DropHeldJob(QPrinter& printer);
