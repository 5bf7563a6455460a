#pragma once
#include <QString>
#include <QStringView>

// Stored and typed texts are shown as they are, never as markup: a logbook
// value like <img src="..."> would otherwise make Qt load a picture, and
// <b> or <a> would change the look.

// A tool tip that shows `text` literally. Qt renders a tool tip as rich
// text when it looks like markup, so such a text is escaped and wrapped in
// a paragraph that keeps its line breaks; other texts stay as they are.
QString PlainToolTip(const QString& text);

// How many characters of one value a row hint shows at most.
constexpr int HintValueLength = 300;

// A value as a row hint shows it: cut after HintValueLength characters with
// "…", so that a long remark cannot keep the hint's layout busy.
QString HintValue(QStringView value);
