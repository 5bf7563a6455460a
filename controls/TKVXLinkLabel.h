#pragma once
#include <QLabel>

#include <functional>

// Opens a web or mail address with the desktop's default program and says
// whether a program took it. Tests replace the opener (SetLinkOpener, which
// always succeeds, or SetCheckedLinkOpener) so that nothing is launched;
// nullptr restores the desktop's opener. OpenLink reports nothing itself.
using TLinkOpener = std::function<void(const QString& address)>;
using TCheckedLinkOpener = std::function<bool(const QString& address)>;
void SetLinkOpener(TLinkOpener opener);
void SetCheckedLinkOpener(TCheckedLinkOpener opener);
bool OpenLink(const QString& address);

// A transparent label that looks like a link: blue, hand cursor, underlined
// while the mouse is over it. The plain link label has no action of its own:
// connect to clicked().
class TKVXLinkLabel : public QLabel {
    Q_OBJECT
public:
    explicit TKVXLinkLabel(QWidget* parent = nullptr);

    void SetFontColor(const QColor& color); // blue (16711680) at creation
    bool Over() const { return FOver; }

signals:
    void clicked();

protected:
    // Runs after clicked(); the URL and mail labels open their address.
    virtual void LinkAction() {}
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool FOver = false;
    bool FPressed = false;
};
