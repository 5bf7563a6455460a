/*
 * Shows the message and file requests of the program as Qt dialogs and translates the answers
 * back. Both dialogs run modally, so a call returns only after the user has answered. Button
 * results and filter numbers are found by position, so the lists built for a dialog must keep
 * their order.
 */
#include "KVXSeams.h"

#include "TPictureFileDialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include <memory>

MsgResult QtMessageSeam::show(const MessageRequest& request)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(request.caption);
    box.setText(request.text);
    box.setTextFormat(Qt::PlainText);
    switch (request.icon) {
    case MsgIcon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case MsgIcon::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    case MsgIcon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case MsgIcon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case MsgIcon::None:
        box.setIcon(QMessageBox::NoIcon);
        break;
    }
    // Texts and results belong together by index, and the buttons are added in the same order, so
    // that the index of the clicked button also finds its result.
    const QList<QString> texts = ButtonTexts(request.buttons);
    const QList<MsgResult> results = ButtonResults(request.buttons);
    const MsgResult def = DefaultResult(request.buttons);
    QList<QPushButton*> buttons;
    for (int i = 0; i < texts.size(); ++i) {
        const auto role = results[i] == MsgResult::Cancel ? QMessageBox::RejectRole
                          : results[i] == MsgResult::No   ? QMessageBox::NoRole
                                                          : QMessageBox::AcceptRole;
        QPushButton* b = box.addButton(texts[i], role);
        buttons << b;
        if (results[i] == def)
            box.setDefaultButton(b);
    }
    box.exec();
    const int index = int(buttons.indexOf(qobject_cast<QPushButton*>(box.clickedButton())));
    if (index < 0) // closed by the window frame or Esc
        return results.contains(MsgResult::Cancel) ? MsgResult::Cancel : results.last();
    return results[index];
}

// Takes the parts in pairs of description and patterns; a last part without a partner is dropped.
// "Images|*.png;*.jpg" becomes "Images (*.png *.jpg)", and in "Desc (*.b;*.c)|*.b;*.c" the
// existing parentheses are replaced, giving "Desc (*.b *.c)".
QStringList QtFilterList(const QString& filters)
{
    const QStringList parts = filters.split(QLatin1Char('|'));
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        QString desc = parts[i];
        // Qt reads the patterns from the last parentheses of the entry.
        if (!desc.contains(QLatin1Char('(')))
            desc += QStringLiteral(" (") + patterns + QLatin1Char(')');
        else
            desc = desc.left(desc.lastIndexOf(QLatin1Char('('))) + QLatin1Char('(') + patterns + QLatin1Char(')');
        out << desc;
    }
    return out;
}

QString QtFileDialogSeam::run(QObject* parent, const FileDialogRequest& request)
{
    int chosenFilter = 0;
    return runChoosingFilter(parent, request, chosenFilter);
}

// Filter numbers count from 1 here, while the Qt list counts from 0. The request's own number is
// stored first, so chosenFilter is set even if the user cancels.
QString QtFileDialogSeam::runChoosingFilter(QObject* parent, const FileDialogRequest& request, int& chosenFilter)
{
    chosenFilter = request.filterIndex;
    std::unique_ptr<QFileDialog> made;
    // Both kinds are used through the QFileDialog base from here on, so the settings below apply
    // to either.
    if (request.picturePreview)
        made = std::make_unique<TPictureFileDialog>(qobject_cast<QWidget*>(parent), request.title, request.directory);
    else
        made = std::make_unique<QFileDialog>(qobject_cast<QWidget*>(parent), request.title, request.directory);
    QFileDialog& dialog = *made;
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (request.folder) {
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly, true);
    } else {
        dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    }
    // The program asks its own overwrite question.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    const QStringList list = QtFilterList(request.filters);
    dialog.setNameFilters(list);
    // A number outside the list, such as 0, leaves the choice of filter to the dialog.
    if (request.filterIndex >= 1 && request.filterIndex <= list.size())
        dialog.selectNameFilter(list[request.filterIndex - 1]);
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    // An empty string tells the caller that nothing was chosen.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    // The filter is found again by its text, so of two equal entries the first is reported;
    // choosing the second of two different ones gives 2.
    const int chosen = int(list.indexOf(dialog.selectedNameFilter()));
    if (chosen >= 0)
        chosenFilter = chosen + 1;
    return dialog.selectedFiles().first();
}
