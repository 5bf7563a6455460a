#include "KalvoDialog.h"

#include "TPanel_QSO.h"

#include <QFrame>
#include <QLabel>
#include <QScreen>

void SetupFixedDialog(QDialog* dialog, const QString& caption, const QSize& clientSize)
{
    dialog->setWindowTitle(caption);
    dialog->setFixedSize(clientSize);
    dialog->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint);
    dialog->setFont(KalvoLook::Font(13));
    dialog->setAutoFillBackground(true);
    QPalette pal = dialog->palette();
    pal.setColor(QPalette::Window, KalvoLook::WindowColor());
    dialog->setPalette(pal);
    if (QScreen* screen = dialog->screen()) {
        const QRect area = screen->availableGeometry();
        dialog->move(area.center() - QPoint(clientSize.width() / 2, clientSize.height() / 2));
    }
}

QLabel* AddHeading(QDialog* dialog, const char* name, const QString& text, int y)
{
    auto* label = new QLabel(text, dialog);
    label->setObjectName(QLatin1String(name));
    label->setFont(KalvoLook::Font(16));
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, KalvoLook::TitleColor());
    label->setPalette(pal);
    label->setGeometry(16, y, dialog->width() - 32, 22);
    auto* line = new QFrame(dialog);
    line->setObjectName(QLatin1String(name) + QStringLiteral("_Line"));
    line->setFrameShape(QFrame::NoFrame);
    line->setAutoFillBackground(true);
    QPalette linePal = line->palette();
    linePal.setColor(QPalette::Window, KalvoLook::TitleColor());
    line->setPalette(linePal);
    line->setGeometry(16, y + 24, dialog->width() - 32, 1);
    return label;
}
