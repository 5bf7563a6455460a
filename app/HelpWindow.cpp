#include "HelpWindow.h"

#include "Help.h"

#include <QPointer>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

HelpWindow::HelpWindow(QWidget* parent)
    : QDialog(parent)
    , m_browser(new QTextBrowser(this))
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Kalvo - Hilfe"));
    resize(720, 560);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    m_browser->setOpenExternalLinks(true);
}

void HelpWindow::showContext(const QString& fileName, int context)
{
    QUrl url = QUrl::fromLocalFile(fileName);
    if (m_browser->source().adjusted(QUrl::RemoveFragment) != url)
        m_browser->setSource(url);
    m_browser->scrollToAnchor(HelpAnchor(context));
    show();
    raise();
    activateWindow();
}

HelpWindow* HelpWindow::instance()
{
    static QPointer<HelpWindow> window;
    if (!window) {
        window = new HelpWindow;
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    return window;
}

void HelpWindow::install()
{
    SetHelpViewer([](const QString& fileName, int context) { instance()->showContext(fileName, context); });
}
