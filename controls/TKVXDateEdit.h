#pragma once
#include "TKVXSectionEdit.h"

#include <QDate>

class QCalendarWidget;
class QToolButton;

// The date field of the dialogs, shown as "dd.MM.yyyy". It reads typed and
// pasted dates as "20.11.2026", "20112026", "20.11.26", "201126",
// "1.2.2026" or "2026-11-20" (two-digit years by the rule of ParseUserDate
// in core/Ids.h); Up and Down step the
// day, month or year under the cursor; the button at its right end, Alt+Down
// and F4 open a calendar.
class TKVXDateEdit : public TKVXSectionEdit {
    Q_OBJECT
public:
    explicit TKVXDateEdit(QWidget* parent = nullptr);

    // What the text reads as, else the value in effect.
    QDate date() const;
    // An invalid date is ignored.
    void setDate(const QDate& date);
    QString displayFormat() const;

    // The date a text stands for; an invalid date when it stands for none.
    static QDate ParseDate(const QString& text);

    void ShowCalendar();

signals:
    void dateChanged(const QDate& date);

protected:
    bool Interpret(const QString& text) override;
    QString Shown() const override;
    void StepSection(int section, int steps) override;
    QString Separators() const override;
    QString RefusedText(const QString& text) const override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Change(const QDate& date);

    QDate FDate;
    QToolButton* Button_Kalender;
};
