#pragma once
#include <QDialog>

class QTextBrowser;

// Shows the help file at a topic. The window belongs to the modal dialog
// the user works in (or to none), so that the dialog's modality does not
// block it: it scrolls, takes keys and closes with Esc or its close box
// while the dialog stays open. When that dialog closes, the help window
// moves on to the dialog below it, or stands alone.
class HelpWindow : public QDialog {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);
    void showContext(const QString& fileName, int context);
    QTextBrowser* browser() const { return m_browser; }

    // The one help window of the application, made on first use.
    static HelpWindow* instance();
    static void install(); // hands the viewer to ShowHelpContext

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Makes `owner` (a modal dialog, or nullptr) the window's owner; a shown
    // help window stays shown at its place.
    void attachTo(QWidget* owner);
    void followModalDialog();

    QTextBrowser* m_browser;
};
