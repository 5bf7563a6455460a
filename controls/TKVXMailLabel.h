#pragma once
#include "TKVXLinkLabel.h"

// A link label that opens a new message to MailAdress ("mailto:...") in the
// user's mail program when clicked (after clicked() was raised). Created with
// the program's mail address; forms set their own caption, address, hint and
// font.
class TKVXMailLabel : public TKVXLinkLabel {
    Q_OBJECT
public:
    explicit TKVXMailLabel(QWidget* parent = nullptr);

    QString MailAdress() const { return FMailAdress; }
    void SetMailAdress(const QString& address) { FMailAdress = address; }

protected:
    void LinkAction() override;

private:
    QString FMailAdress;
};
