/*
 * Builds a dialog heading from two child widgets that the dialog owns: a coloured label and a
 * filled frame, one pixel high, as the line below it.
 */
#include "KalvoDialog.h"

#include "KVXLook.h"

#include <QFrame>
#include <QLabel>

QLabel* AddHeading(QDialog* dialog, const char* name, const QString& text, int y)
{
    auto* label = new QLabel(text, dialog);
    label->setObjectName(QLatin1String(name));
    label->setFont(KVXLook::Font(16));
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, KVXLook::TitleColor());
    label->setPalette(pal);
    // The width is read once, so the dialog needs its final size before the call: 369 wide gives
    // 337, 16 px free on each side.
    label->setGeometry(16, y, dialog->width() - 32, 22);
    auto* line = new QFrame(dialog);
    line->setObjectName(QLatin1String(name) + QStringLiteral("_Line"));
    line->setFrameShape(QFrame::NoFrame);
    // A frame without a shape draws nothing itself; only the filled background makes the line
    // visible.
    line->setAutoFillBackground(true);
    QPalette linePal = line->palette();
    linePal.setColor(QPalette::Window, KVXLook::TitleColor());
    line->setPalette(linePal);
    line->setGeometry(16, y + 24, dialog->width() - 32, 1);
    return label;
}
