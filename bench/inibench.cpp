// Times reading and writing a settings file of about 10 MB: one with many
// keys in one section and one with many sections. Both must take time in
// proportion to the file's size.
//
// Usage: kalvo_inibench
#include "IniFile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

namespace {
void run(const char* name, const QString& file, const QByteArray& content)
{
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly))
        return;
    f.write(content);
    f.close();
    QElapsedTimer t;
    t.start();
    IniFile ini(file);
    ini.load();
    const double load = double(t.nsecsElapsed()) / 1e6;
    ini.writeInteger(QStringLiteral("WINDOW"), QStringLiteral("Width"), 1000);
    const QString value = ini.readString(QStringLiteral("WINDOW"), QStringLiteral("Width"), QString());
    t.restart();
    ini.save();
    const double save = double(t.nsecsElapsed()) / 1e6;
    std::printf("%-28s %8.1f MB %10.1f ms load %10.1f ms save (%s)\n", name, double(content.size()) / 1e6, load, save,
                qPrintable(value));
}
} // namespace

int main()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Kalvo.ini"));
    QByteArray keys("[LAST]\n");
    for (int i = 0; keys.size() < 10'000'000; ++i)
        keys += "Key" + QByteArray::number(i) + "=" + QByteArray::number(i * 7) + "\n";
    run("10 MB of keys", file, keys);
    QByteArray sections;
    for (int i = 0; sections.size() < 10'000'000; ++i)
        sections += "[Section" + QByteArray::number(i) + "]\nKey=" + QByteArray::number(i) + "\n";
    run("10 MB of sections", file, sections);
    return 0;
}
