#pragma once
#include "Adif.h"
#include "Channels.h"
#include "QSORecord.h"

#include <QStringList>
#include <QTimeZone>

// Between an ADIF record and a contact's values.
//
// The counter station (Transmitter) is CALL, NAME, QTH, COUNTRY, GRIDSQUARE,
// RST_RCVD, RIG, RX_PWR and ADDRESS; the own station (Receiver) is
// STATION_CALLSIGN (or OPERATOR), MY_NAME, MY_CITY, MY_COUNTRY,
// MY_GRIDSQUARE, RST_SENT, MY_RIG, MY_ANTENNA and TX_PWR. The reports follow
// the overview, which titles the counter station's report "(RX)" and the
// own station's "(TX)": the counter station's row holds the report we
// received from it (RST_RCVD), the own station's row the report we sent
// (RST_SENT). ANT_AZ, ANT_EL and ANT_PATH describe where the logging
// station's antenna pointed, not the counter station's antenna, and are not
// taken.
//
// Values without an ADIF field travel in application fields:
// APP_KALVO_CHANNEL, _DX, _FLAG, _MICROPHONE, _ANTENNA (counter station),
// _MY_MICROPHONE and _MY_ADDRESS. Where the ADIF field cannot carry a value
// exactly (a frequency that is no number, a local time that does not exist
// in UTC, a country name the table turns into another spelling, a channel
// that does not match the frequency), the writer adds the value as it is in
// an application field of the column (APP_KALVO_FREQ, _TIME, _COUNTRY ...),
// which the reader prefers; so an export read back gives the same contact.
// Card paths are not written: they mean nothing on another computer.

// How times are read and written. ADIF times are UTC and Kalvo's are the
// user's: with `utc` set they are converted between UTC and `zone`; without
// it they are taken as they stand (for files that hold local times).
struct AdifTimes {
    bool utc = true;
    QTimeZone zone = QTimeZone::systemTimeZone();
};

// One record read as a contact.
struct AdifContact {
    ContactValues contact;
    // Why the record cannot be imported (German); empty when it can.
    QString fault;
    // The fields that were not taken (each name once, in the record's order;
    // empty fields are not named).
    QStringList notTaken;
    // What the preview tells of a record that can be imported: a mode
    // Kalvo does not have, text read as Windows-1252 (German).
    QStringList notes;
    // Whether the record carries own-station data (a call, name, place,
    // rig ...) beside the report; without it the import fills the own
    // station as a new contact gets it.
    bool ownStation = false;
};

AdifContact ContactFromAdif(const AdifRecord& record, const AdifTimes& times);

// The record of a contact: the ADIF fields, then the application fields.
// BAND is never written (ADIF has no 11-metre band); FREQ comes from the
// frequency, or from the channel when only that is known.
AdifRecord ContactToAdif(const ContactValues& contact, const AdifTimes& times);

// The German country name of an ADIF country ("Fed. Rep. of Germany",
// "Austria", or already German), the list's item with its blank; other
// names as they stand.
QString CountryFromAdif(const QString& country);
// The English name of a country of the list, else the text as it stands.
QString CountryToAdif(const QString& land);

// The frequency text as Kalvo writes it ("27.185", at least three
// decimals) for an ADIF number in MHz; empty when it is none.
QString FrequencyText(const QString& mhz);

// The preview's notes on a record.
// "Betriebsart „FT8“ unbekannt: als FM übernommen, „FT8“ steht in der Bemerkung"
QString UnknownModeNote(const QString& mode);
// "Betriebsart fehlt: als FM übernommen"
QString MissingModeNote();
// "Text als Windows-1252 gelesen"
QString Windows1252Note();
// The remark with the line "Betriebsart: FT8" added.
QString WithModeRemark(const QString& remark, const QString& mode);

// "Datensatz 3: <reason>"
QString AdifFaultText(int recordNumber, const QString& reason);
