/*
 * Lets the user look through the logbook of one snapshot and copy single contacts from it into the
 * current logbook. The constructor extracts the snapshot's logbook into a temporary folder, opens
 * and upgrades that copy, and hands it to an overview panel with settings of its own. The outcome
 * is kept in m_opened, which Show() reads before it runs the window and on which the take-over
 * depends. A take-over reads the contact from the copy, puts back missing card pictures and only
 * then writes to the current logbook.
 */
#include "TDLG_SnapshotView.h"

#include "Clock.h"
#include "Help.h"
#include "KVXLook.h"
#include "Logging.h"
#include "Messages.h"
#include "QSORecord.h"
#include "TKVXMenuDesigner.h"
#include "TPanel_QSO.h"
#include "TVistaQuadButton.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
// The snapshot's time is shown in local time. An invalid time formats as an empty string, which
// leaves just the words before it.
QString SnapshotTitle(const SnapshotInfo& snapshot)
{
    return QStringLiteral("Sicherung vom ") + snapshot.made.toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm"));
}

// "mit Adler vom 01.12.2026 10:01", as the messages name a contact.
QString ContactText(const ContactValues& v)
{
    QString text;
    // A blank station name drops the whole "mit" part, so the text then starts with "vom" and
    // still fits the messages it is put into.
    if (!v.transmitter.Station.trimmed().isEmpty())
        text += QStringLiteral("mit „%1“ ").arg(v.transmitter.Station.trimmed());
    return text +
           QStringLiteral("vom %1 %2")
               .arg(v.qso.datum.toString(QStringLiteral("dd.MM.yyyy")), v.qso.zeit.toString(QStringLiteral("HH:mm")));
}
} // namespace

TDLG_SnapshotView::TDLG_SnapshotView(Logbook& logbook, const Settings& settings, const Locations& locations,
                                     const QString& folder, const SnapshotInfo& snapshot, QWidget* parent)
    : QDialog(parent)
    , m_logbook(logbook)
    , m_locations(locations)
    , m_folder(folder)
    , m_snapshot(snapshot)
    , m_viewSettings(settings.values())
{
    setObjectName(QStringLiteral("DLG_SnapshotView"));
    KVXLook::AddHelpKey(this, HelpSnapshots);
    setWindowTitle(SnapshotTitle(snapshot));
    // setWindowFlags() replaces the whole set, so each title bar element the window needs is named
    // here, including the maximize button.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    setFont(KVXLook::Font(13));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, KVXLook::WindowColor());
    setPalette(pal);
    resize(1000, 640);
    // A constructor cannot return a failure, so it is kept in m_opened. The controls are built in
    // either case, which lets the code below and the destructor rely on Panel_QSO.
    m_opened = OpenSnapshot();
    CreateControls();
    if (m_opened) {
        QSOFilter filter;
        filter.searchColumn = m_viewSettings.values().LastSearch;
        // Every contact of the snapshot, whatever period the overview shows.
        filter.period = Period::All;
        filter.sort = m_viewSettings.values().LastSort;
        // The filter is set before LoadQSOList(), so that the first load already uses the search
        // column, period and sort order chosen here.
        Panel_QSO->RestoreFilter(filter);
        Panel_QSO->ApplyOptions();
        Panel_QSO->LoadQSOList();
    } else {
        Panel_QSO->ShowNoLogbook();
    }
    UpdateButtons();
}

// Members are destroyed after this body, and child widgets only later, in the base class
// destructor. Left to its parent, the panel would outlive m_snapshotLogbook and m_viewSettings,
// with which it was constructed. Deleting it here also takes it off the parent's list of children,
// so it is not deleted twice.
TDLG_SnapshotView::~TDLG_SnapshotView()
{
    // The overview may still read the copy in the background: it goes
    // before the copy's logbook is closed.
    delete Panel_QSO;
    Panel_QSO = nullptr;
}

// Each step needs the one before: a temporary folder, the extracted file, the opened logbook, the
// upgrade. The first failure is returned and ends up in m_opened.
Result TDLG_SnapshotView::OpenSnapshot()
{
    if (!m_dir.isValid())
        return Result::Fail(QStringLiteral("Für das Ansehen der Sicherung konnte kein temporärer Ordner angelegt "
                                           "werden."));
    const QString copy = m_dir.filePath(QStringLiteral("Kalvo.db"));
    SnapshotManifest manifest;
    Result result = ExtractSnapshotLogbook(m_snapshot.fileName, copy, &manifest);
    if (!result)
        return result;
    // PictureFor() searches this manifest, so it must be the one read together with the logbook.
    // It is taken over only after a successful extraction.
    m_snapshot.manifest = manifest;
    result = m_snapshotLogbook.open(copy, Logbook::OpenMode::Existing);
    if (!result)
        return result;
    // A snapshot of an older version is brought up to date, on the copy only.
    return m_snapshotLogbook.upgrade();
}

void TDLG_SnapshotView::CreateControls()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 12);
    layout->setSpacing(8);

    Label_Info = new QLabel(this);
    Label_Info->setObjectName(QStringLiteral("Label_Info"));
    Label_Info->setTextFormat(Qt::PlainText);
    Label_Info->setWordWrap(true);
    Label_Info->setContentsMargins(16, 10, 16, 0);
    Label_Info->setText(QStringLiteral("Nur zum Ansehen: Hier wird nichts geändert. Die gewählte Verbindung "
                                       "holt „Verbindung übernehmen“ in das aktuelle Logbuch zurück."));
    layout->addWidget(Label_Info);

    KVXMenuDesigner1 = new TKVXMenuDesigner(this);
    KVXMenuDesigner1->setObjectName(QStringLiteral("KVXMenuDesigner1"));
    KVXMenuDesigner1->SetMenuDesign(mdMODERN);
    // The panel gets the snapshot's logbook and m_viewSettings, not the current logbook or the
    // program's settings. The menu designer has to exist first because it is passed in here.
    Panel_QSO = new TPanel_QSO(m_snapshotLogbook, m_viewSettings, KVXMenuDesigner1, this);
    Panel_QSO->SetToolBarVisible(false);
    layout->addWidget(Panel_QSO, 1);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(16, 0, 16, 0);
    buttons->setSpacing(8);
    const QString key = QKeySequence(Qt::CTRL | Qt::Key_Return).toString(QKeySequence::NativeText);
    Button_TakeOver =
        KVXLook::FlatButton(this, "Button_TakeOver", QStringLiteral("Verbindung ü&bernehmen"), QRect(0, 0, 180, 30),
                            QStringLiteral("Die gewählte Verbindung in das aktuelle Logbuch kopieren (%1)").arg(key));
    Button_TakeOver->setFixedSize(180, 30);
    Button_Close = KVXLook::FlatButton(this, "Button_Close", QStringLiteral("&Schließen"), QRect(0, 0, 90, 30));
    Button_Close->setFixedSize(90, 30);
    Button_Close->SetCancel(true);
    buttons->addStretch(1);
    buttons->addWidget(Button_TakeOver);
    buttons->addWidget(Button_Close);
    layout->addLayout(buttons);

    auto* takeOver = new QAction(this);
    takeOver->setObjectName(QStringLiteral("Action_TakeOver"));
    // Return and the Enter key of the number pad are different keys in Qt, so both are listed. The
    // tooltip names only the first.
    takeOver->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    addAction(takeOver);

    // The shortcut does not go through the button and still fires when that is disabled, so the
    // handler checks m_opened itself.
    connect(takeOver, &QAction::triggered, this, &TDLG_SnapshotView::Button_TakeOverClick);
    connect(Button_TakeOver, &TVistaQuadButton::clicked, this, &TDLG_SnapshotView::Button_TakeOverClick);
    connect(Button_Close, &TVistaQuadButton::clicked, this, &TDLG_SnapshotView::Button_CloseClick);
}

void TDLG_SnapshotView::UpdateButtons()
{
    Button_TakeOver->setEnabled(m_opened.ok());
}

// Runs the window from the stack: exec() returns only when it is closed, and the temporary copy
// goes with it. If the snapshot could not be opened, only the message appears and the window is
// never shown.
void TDLG_SnapshotView::Show(Logbook& logbook, const Settings& settings, const Locations& locations,
                             const QString& folder, const SnapshotInfo& snapshot, QWidget* parent)
{
    TDLG_SnapshotView view(logbook, settings, locations, folder, snapshot, parent);
    if (!view.opened()) {
        ShowError(view.opened().message());
        return;
    }
    view.exec();
}

Result TDLG_SnapshotView::PictureFor(const QString& link, QString& placedAt, int& restored)
{
    // Set first, so that a link which needs no restoring, or has no match in the manifest, comes
    // back unchanged.
    placedAt = link;
    if (link.isEmpty() || QFileInfo::exists(link))
        return Result::Ok();
    for (const SnapshotPicture& picture : m_snapshot.manifest.pictures) {
        if (picture.link != link)
            continue;
        // The picture may end up at another path than the link names, which is why the caller must
        // store placedAt and not the link. The counter rises only on success.
        Result result =
            RestoreSnapshotPicture(m_folder, m_snapshot.manifest, picture, m_locations.QSLCardsDir, &placedAt);
        if (result)
            ++restored;
        return result;
    }
    // The picture was already missing when the snapshot was taken: the
    // link stays as it was.
    return Result::Ok();
}

void TDLG_SnapshotView::Button_TakeOverClick()
{
    if (!m_opened)
        return;
    const QString qsoId = Panel_QSO->GetSelectedQSOID();
    if (qsoId.isEmpty()) {
        ShowInformation(QStringLiteral("Bitte wählen Sie zuerst die Verbindung, die übernommen werden soll."));
        return;
    }
    const QDateTime now = Now();
    ContactValues values;
    QString transmitterId;
    QString receiverId;
    // Each read runs only if the one before succeeded, so a single check below reports the first
    // failure, and nothing has been written by then.
    Result result = LoadQSOValues(m_snapshotLogbook, qsoId, now, values.qso);
    if (result)
        result =
            LoadStationValues(m_snapshotLogbook, StationTable::Transmitter, qsoId, transmitterId, values.transmitter);
    if (result)
        result = LoadStationValues(m_snapshotLogbook, StationTable::Receiver, qsoId, receiverId, values.receiver);
    if (result)
        result = LoadCardPaths(m_snapshotLogbook, qsoId, values.front, values.back);
    if (!result) {
        ShowError(result.message());
        return;
    }
    const QString contact = ContactText(values);

    // Only found matters here; the values read into present are not used. A contact that does not
    // exist sets found to false, whereas a failed read ends the take-over. The test goes by
    // identifier, not by content.
    QSOValues present;
    bool found = false;
    result = LoadQSOValues(m_logbook, qsoId, now, present, &found);
    if (!result) {
        ShowError(result.message());
        return;
    }
    if (found && ShowConfirmation(QStringLiteral("Die Verbindung %1 ist im aktuellen Logbuch noch vorhanden.\n\n"
                                                 "Soll sie trotzdem übernommen werden? Sie wird als weitere "
                                                 "Verbindung hinzugefügt; die vorhandene bleibt unverändert.")
                                      .arg(contact)) != MsgResult::Yes)
        return;

    int restored = 0;
    {
        BusyCursor busy;
        // PictureFor() takes the link by reference, so the results go into strings of their own
        // and replace the links only after both calls. This happens before SaveContact(), so that
        // the contact is stored with the final paths.
        QString front;
        QString back;
        result = PictureFor(values.front, front, restored);
        if (result)
            result = PictureFor(values.back, back, restored);
        values.front = front;
        values.back = back;
    }
    if (!result) {
        ShowError(result.message());
        return;
    }
    ContactIds ids; // empty: the contact gets new identifiers
    result = SaveContact(m_logbook, ids, values);
    if (!result) {
        ShowError(result.message());
        return;
    }
    // SaveContact() has filled ids by now, so the log line links the snapshot's identifier with
    // the new one.
    qCInfo(lcBackup) << "contact" << qsoId << "taken over from" << m_snapshot.fileName << "as" << ids.qso;
    QString text = QStringLiteral("Die Verbindung %1 wurde in das aktuelle Logbuch übernommen.").arg(contact);
    // Front and back make at most two pictures. With 0, because the files were still there or no
    // match was found, nothing is added to the message.
    if (restored == 1)
        text += QStringLiteral("\nIhr Kartenbild wurde aus der Sicherung zurückgelegt.");
    else if (restored > 1)
        text += QStringLiteral("\nIhre %1 Kartenbilder wurden aus der Sicherung zurückgelegt.").arg(restored);
    ShowInformation(text);
}

void TDLG_SnapshotView::Button_CloseClick()
{
    reject();
}
