#pragma once
#include <QFont>
#include <QObject>
#include <QString>

// The four font settings of the ribbon tabs.
enum TKVXRibbonFontStyle { rfsSystem, rfsStandard, rfsLarge, rfsDefault };

// Font name and size (points) of the ribbon tabs; every setter raises
// OnChangeFont. A new one takes the system's menu font.
class TKVXRibbonFont : public QObject {
    Q_OBJECT
public:
    explicit TKVXRibbonFont(QObject* parent = nullptr);

    QString Name() const { return m_name; }
    void SetName(const QString& name);
    int Size() const { return m_size; }
    void SetSize(int points);

    // rfsSystem: the menu font again; rfsStandard: "Tahoma" 8; rfsLarge:
    // "Tahoma" 10; rfsDefault: keeps name and size. Always raises OnChangeFont.
    void SetFontStyle(TKVXRibbonFontStyle style);
    void AssignTo(TKVXRibbonFont& other) const;

    // The font as Qt draws it (regular weight).
    QFont ToFont() const;

signals:
    void OnChangeFont();

private:
    void TakeMenuFont();

    QString m_name;
    int m_size = 9;
};
