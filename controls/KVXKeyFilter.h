#pragma once
#include <QChar>
#include <functional>

class QKeyEvent;
class QLineEdit;
class QObject;

// Lets a window look at every character typed into an edit before the edit
// takes it (the number fields of the dialogs). The handler gets the edit and
// the character; it drops the character by setting it to the null
// character, or replaces it. Keys that type nothing (arrows, Delete, Enter,
// Esc, Tab) never reach it; Backspace arrives as '\b' and Ctrl+letter as its
// control character, so keyboard copy and paste count as typed characters.
using TKeyPressHandler = std::function<void(QObject* sender, QChar& key)>;
void InstallKeyPress(QLineEdit* edit, TKeyPressHandler handler);

// The character a key press types; the null character when it types none.
QChar TypedChar(const QKeyEvent& event);

// The character rules of the number fields.
constexpr QChar kBackspace(8);
bool IsDigitKey(QChar key);     // Backspace, 0 to 9
bool IsFrequencyKey(QChar key); // Backspace, ".", 0 to 9 (turn "," into "." first)
bool IsReportKey(QChar key);    // Backspace, "+", "/", 0 to 9

// The number-field rules with their information messages, as the QSO editor
// and the station editor use them: a refused key is dropped (set to the null
// character) and its message shown; the frequency rule turns "," into ".".
void DigitKeyPress(QChar& key);
void FrequencyKeyPress(QChar& key);
void ReportKeyPress(QChar& key);
