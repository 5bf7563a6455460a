-- A small logbook for the screenshots: a year of contacts of one station
-- near Kassel, local rounds and a few DX contacts.
BEGIN;
INSERT INTO QSO (QSO_ID,Datum,Zeit,Dauer,Kanal,Frequenz,Mode,DX,QSL,Flagge,Bemerkung) VALUES
 ('QS000001','2026-03-14','19:05:00',12,9,'27.065',1,0,1,13,'Erste Runde mit der neuen Antenne'),
 ('QS000002','2026-04-02','20:40:00',25,24,'27.235',1,0,0,13,'Mittwochsrunde'),
 ('QS000003','2026-05-17','14:12:00',8,38,'27.385',3,1,1,42,'Überreichweite, starkes QSB'),
 ('QS000004','2026-05-17','14:31:00',6,38,'27.385',3,1,0,24,'Sporadic-E'),
 ('QS000005','2026-06-06','11:02:00',15,19,'27.185',1,0,0,13,'Mobil auf der A7'),
 ('QS000006','2026-06-21','18:47:00',4,34,'27.345',2,1,1,53,'Contest-Wochenende'),
 ('QS000007','2026-07-09','21:15:00',30,24,'27.235',1,0,0,13,'Fieldday am Herkules'),
 ('QS000008','2026-08-01','09:58:00',10,28,'27.285',0,0,0,13,NULL),
 ('QS000009','2026-08-15','16:20:00',7,38,'27.385',3,1,0,40,'QSL per Post angefragt'),
 ('QS000010','2026-09-12','20:05:00',18,9,'27.065',1,0,1,13,'Notrufkanal-Übung'),
 ('QS000011','2026-10-03','15:44:00',5,36,'27.365',2,1,0,50,NULL),
 ('QS000012','2026-11-20','19:30:00',22,24,'27.235',1,0,0,13,'Mittwochsrunde');
INSERT INTO Transmitter (Transmitter_ID,QSO_ID,Station,Operator,QTH,Land,Position,RST,Funkgeraet,Mikrofon,Antenne,Power,Adresse) VALUES
 ('TM000001','QS000001','13AT210','Jürgen','Baunatal','Deutschland','JO41RG','59','Stabo xm 4082','Handmikrofon','GP 5/8','4 W',NULL),
 ('TM000002','QS000002','13KS017','Monika','Vellmar','Deutschland','JO41SI','57','President Johnny','Handmikrofon','Boomerang','4 W',NULL),
 ('TM000003','QS000003','35AT107','Franz','Linz','Österreich','JN78DH','55','Yaesu FT-891','Tischmikrofon','Beam 3 Elemente','12 W',NULL),
 ('TM000004','QS000004','1AT044','Marco','Bologna','Italien','JN54QL','53','Lafayette Zeus','Tischmikrofon','Dipol','12 W',NULL),
 ('TM000005','QS000005','13KS052','Dieter','Melsungen','Deutschland','JO41XD','58','Albrecht AE 6110','Handmikrofon','Mobilstrahler','4 W',NULL),
 ('TM000006','QS000006','30AT350','Carlos','Valencia','Spanien','IM99SL','55','Icom IC-7300','Tischmikrofon','Vertikal','12 W',NULL),
 ('TM000007','QS000007','13KS003','Heinz','Kassel','Deutschland','JO41SH','59','Team TS-6M','Handmikrofon','GP 1/2','4 W',NULL),
 ('TM000008','QS000008','13KS088','Anna','Fuldatal','Deutschland','JO41TJ','56','Midland Alan 42','Handmikrofon','Handfunk','4 W',NULL),
 ('TM000009','QS000009','19AT512','Pieter','Utrecht','Niederlande','JO22PC','55','Kenwood TS-590','Tischmikrofon','Moxon','12 W',NULL),
 ('TM000010','QS000010','13KS041','Bernd','Hann. Münden','Deutschland','JO41PK','59','Stabo xh 9082','Handmikrofon','GP 5/8','4 W',NULL),
 ('TM000011','QS000011','15AT222','Urs','Basel','Schweiz','JN37TN','53','Yaesu FT-857','Tischmikrofon','Dipol','12 W',NULL),
 ('TM000012','QS000012','13KS017','Monika','Vellmar','Deutschland','JO41SI','57','President Johnny','Handmikrofon','Boomerang','4 W',NULL);
INSERT INTO Receiver (Receiver_ID,QSO_ID,Station,Operator,QTH,Land,Position,RST,Funkgeraet,Mikrofon,Antenne,Power,Adresse)
 SELECT 'RC' || substr(QSO_ID,3), QSO_ID, '13KS100', 'Klaus', 'Kassel', 'Deutschland', 'JO41SH',
        CASE WHEN DX = 1 THEN '55' ELSE '59' END, 'Stabo xm 4082', 'Tischmikrofon', 'GP 5/8', '4 W', NULL FROM QSO;
INSERT INTO Cards (Card_ID,QSO_ID,Front,Back) SELECT 'CA' || substr(QSO_ID,3), QSO_ID, NULL, NULL FROM QSO;
COMMIT;
