#pragma once
#include <QLineEdit>

// A line edit for a value made of parts joined by a separator (a date
// "dd.MM.yyyy", a time "HH:mm"). The value can be typed whole, with or
// without separators, over a selection, with Backspace, or pasted. While
// the text reads as a value, that is the field's value; leaving the field
// (or Enter) takes it, or puts back the value from before when the text
// reads as none, and shows it in its display form. Focus that arrives by
// the keyboard or the opening of the dialog selects the whole text, and so
// does the first click after it, so typing replaces it; later clicks place
// the cursor. Up and Down step the part under the cursor and select it.
// A text that gives way to the value from before is not dropped silently:
// the field shows a red frame and says so in its tool tip until the next
// typing.
class TKVXSectionEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TKVXSectionEdit(QWidget* parent = nullptr);

    // The display form of the value in effect, with the cursor at its start.
    void ShowValue();
    // Takes what is typed when it reads as a value, then shows the value.
    void Commit();
    // Whether the last text typed was refused and the value kept.
    bool Refused() const { return FRefused; }

protected:
    // The text read as a value: true when it is one; the derived class then
    // keeps it and tells its listeners when it changed. Called when the
    // typing ends, not on every key, so a passing reading never sticks.
    virtual bool Interpret(const QString& text) = 0;
    virtual QString Shown() const = 0;
    // Steps the part `section` (0 = the first) of the value in effect.
    virtual void StepSection(int section, int steps) = 0;
    // The characters that may be typed besides the digits, the separator of
    // the display form first.
    virtual QString Separators() const = 0;
    // The tool tip after a refused text; the value shown is that in effect.
    virtual QString RefusedText(const QString& text) const;
    // Sets up the filter of typed and pasted characters; called by the
    // derived constructor, once Separators() can answer.
    void SetAllowedLength(int maxChars);

    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void SetRefused(bool refused, const QString& text = QString());
    void Step(int steps);
    void SelectAllFromStart();
    bool FSelectOnPress = false;
    bool FRefused = false;
    QString FToolTip; // the tool tip from before a refusal
};
