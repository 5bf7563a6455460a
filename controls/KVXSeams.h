#pragma once
#include "FileDialogs.h"
#include "Messages.h"

// The production forms of the message-box and file-dialog seams.
class QtMessageSeam : public MessageSeam {
public:
    MsgResult show(const MessageRequest& request) override;
};

class QtFileDialogSeam : public FileDialogSeam {
public:
    QString run(QObject* parent, const FileDialogRequest& request) override;
    QString runChoosingFilter(QObject* parent, const FileDialogRequest& request, int& chosenFilter) override;
};

// Turns "Desc (*.a)|*.a|Desc2 (*.b;*.c)|*.b;*.c" into Qt's ";;" filter list.
QStringList QtFilterList(const QString& filters);
