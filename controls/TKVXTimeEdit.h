#pragma once
#include "TKVXSectionEdit.h"

#include <QTime>

// The time field of the dialogs, shown as "HH:mm". It reads typed and
// pasted times as "14:05", "1405", "905", "9:05", "14.05" or "14" (full
// hours); Up and Down step the hour or the minute under the cursor. A time
// set with seconds keeps them until the field is edited.
class TKVXTimeEdit : public TKVXSectionEdit {
    Q_OBJECT
public:
    explicit TKVXTimeEdit(QWidget* parent = nullptr);

    // What the text reads as, else the value in effect (an unchanged text:
    // that value, with its seconds).
    QTime time() const;
    // An invalid time is ignored.
    void setTime(const QTime& time);
    QString displayFormat() const;

    // The time a text stands for; an invalid time when it stands for none.
    static QTime ParseTime(const QString& text);

signals:
    void timeChanged(const QTime& time);

protected:
    bool Interpret(const QString& text) override;
    QString Shown() const override;
    void StepSection(int section, int steps) override;
    QString Separators() const override;

private:
    void Change(const QTime& time);

    QTime FTime;
};
