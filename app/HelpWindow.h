#pragma once
#include <QDialog>

class QTextBrowser;

// Shows the help file at a topic.
class HelpWindow : public QDialog {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);
    void showContext(const QString& fileName, int context);
    QTextBrowser* browser() const { return m_browser; }

    // The one help window of the application, made on first use.
    static HelpWindow* instance();
    static void install(); // hands the viewer to ShowHelpContext

private:
    QTextBrowser* m_browser;
};
