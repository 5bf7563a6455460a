/*
 * Builds the about box with fixed positions: symbol, program name, version, description, two
 * contact links and an OK button. The constructor does all the work; the file's text() helper
 * makes the plain labels, and the static functions supply the strings for the version and the
 * links. The widgets are children of the dialog, which deletes them with itself.
 */
#include "TDLG_Info.h"

#include "Help.h"
#include "KVXLook.h"
#include "KalvoDialog.h"
#include "TKVXMailLabel.h"
#include "TKVXUrlLabel.h"
#include "TVistaQuadButton.h"

#include <QLabel>

namespace {
QLabel* text(QDialog* parent, const char* name, const QString& caption, const QRect& r, int pixelSize,
             const QColor& color)
{
    auto* l = new QLabel(caption, parent);
    l->setObjectName(QLatin1String(name));
    l->setFont(KVXLook::Font(pixelSize));
    // Changes only the text colour in a copy of the label's palette; the other colours stay as
    // they were.
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, color);
    l->setPalette(pal);
    l->setGeometry(r);
    return l;
}
} // namespace

QString TDLG_Info::MakerMail()
{
    return QStringLiteral("info@kalvo-funk.de");
}

QString TDLG_Info::MakerWebSite()
{
    return QStringLiteral("https://www.kalvo-funk.de");
}

QString TDLG_Info::VersionText()
{
    return QStringLiteral("Version ") + QStringLiteral("1.4") + QStringLiteral(" (64-bit)");
}

TDLG_Info::TDLG_Info(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("DLG_Info"));
    KVXLook::AddHelpKey(this, HelpMain);
    KVXLook::SetupDialog(this, QStringLiteral("Information"), QSize(465, 371));
    const QColor dark(0x22, 0x22, 0x22);

    auto* symbol = new QLabel(this);
    symbol->setObjectName(QStringLiteral("Image_Symbol"));
    // A picture that cannot be loaded gives a null pixmap: the label then stays empty and nothing
    // else moves, since every position is fixed.
    symbol->setPixmap(QPixmap(QStringLiteral(":/icons/kalvo.png")));
    symbol->setGeometry(16, 16, 96, 96);

    text(this, "Label_AppTitle", QStringLiteral("Kalvo"), QRect(132, 18, 300, 36), 27, KVXLook::TitleColor());
    text(this, "Label_Version", VersionText(), QRect(134, 58, 300, 22), 16, dark);
    // The program runs on Linux desktops; the label names the system it was built for.
    text(this, "Label_BS", QStringLiteral("Für Linux-Desktops"), QRect(134, 84, 300, 20), 13, dark);
    // The line break is part of the text, as the label does not wrap by itself. 134 + 315 = 449
    // leaves a margin of 16 in the 465 wide dialog, the same as beside the OK button.
    text(this, "Label_Description",
         QStringLiteral("Logbuch für den CB-Funk im 11-Meter-Band:\nVerbindungen, Stationen, Karte und QSL-Karten."),
         QRect(134, 130, 315, 40), 13, dark);

    text(this, "Label_Mail", QStringLiteral("E-Mail:"), QRect(134, 196, 70, 20), 13, dark);
    auto* mail = new TKVXMailLabel(this);
    mail->setObjectName(QStringLiteral("MailLabel_Maker"));
    // Caption and target both come from MakerMail(), so that the address shown and the one used
    // cannot differ. The web link below follows the same rule with MakerWebSite().
    mail->setText(MakerMail());
    mail->SetMailAdress(MakerMail());
    mail->setGeometry(210, 196, 240, 20);

    text(this, "Label_Internet", QStringLiteral("Internet:"), QRect(134, 222, 70, 20), 13, dark);
    auto* url = new TKVXUrlLabel(this);
    url->setObjectName(QStringLiteral("UrlLabel_Maker"));
    url->setText(MakerWebSite());
    url->SetUrl(MakerWebSite());
    url->setGeometry(210, 222, 240, 20);

    Button_OK = new TVistaQuadButton(this);
    Button_OK->setObjectName(QStringLiteral("Button_OK"));
    Button_OK->SetStyle(TVistaQuadButton::sFlatBlue);
    Button_OK->SetCaption(QStringLiteral("OK"));
    // One button takes both the default and the cancel role, as there is nothing here to discard.
    Button_OK->SetDefault(true);
    Button_OK->SetCancel(true);
    Button_OK->setGeometry(365, 325, 84, 30);
    connect(Button_OK, &TVistaQuadButton::clicked, this, &QDialog::accept);
}
