#include "HelpWindow.h"

#include "Help.h"

#include <QApplication>
#include <QEvent>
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
    m_browser->setObjectName(QStringLiteral("Browser_Help"));
    m_browser->setAccessibleName(QStringLiteral("Hilfetext"));
    m_browser->setOpenExternalLinks(true);
}

void HelpWindow::showContext(const QString& fileName, int context)
{
    // Qt blocks every window that is not the modal dialog's own.
    attachTo(QApplication::activeModalWidget());
    QUrl url = QUrl::fromLocalFile(fileName);
    if (m_browser->source().adjusted(QUrl::RemoveFragment) != url)
        m_browser->setSource(url);
    m_browser->scrollToAnchor(HelpAnchor(context));
    show();
    raise();
    activateWindow();
    m_browser->setFocus();
}

void HelpWindow::attachTo(QWidget* owner)
{
    if (owner == this || parentWidget() == owner)
        return;
    if (parentWidget())
        parentWidget()->removeEventFilter(this);
    const bool shown = isVisible();
    const QRect place = geometry();
    setParent(owner, windowFlags()); // hides the window
    if (owner)
        owner->installEventFilter(this);
    if (shown) {
        setGeometry(place);
        show();
    }
}

void HelpWindow::followModalDialog()
{
    if (isVisible())
        attachTo(QApplication::activeModalWidget());
}

bool HelpWindow::event(QEvent* event)
{
    // A dialog opened while help is shown: the help goes with it. Not while
    // Qt is still blocking the windows, hence queued.
    if (event->type() == QEvent::WindowBlocked)
        QMetaObject::invokeMethod(this, &HelpWindow::followModalDialog, Qt::QueuedConnection);
    return QDialog::event(event);
}

bool HelpWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The owning dialog closes (and may be freed right after): the help
    // moves on at once to the modal dialog that is left, or stands alone.
    if (watched == parentWidget() && event->type() == QEvent::Hide && !event->spontaneous()) {
        QWidget* next = QApplication::activeModalWidget();
        attachTo(next == watched ? nullptr : next);
    }
    return QDialog::eventFilter(watched, event);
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
