#pragma once
#include "TKVXLinkLabel.h"

// A link label that opens Url in the user's web browser when clicked (after
// clicked() was raised). Created with the program's web address as Url and
// caption; forms set their own caption, address, hint and font.
class TKVXUrlLabel : public TKVXLinkLabel {
    Q_OBJECT
public:
    explicit TKVXUrlLabel(QWidget* parent = nullptr);

    QString Url() const { return FUrl; }
    void SetUrl(const QString& url) { FUrl = url; }

protected:
    void LinkAction() override;

private:
    QString FUrl;
};
