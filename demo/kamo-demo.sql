-- A KAMO-like database for trying the utility out; fed to isql in code page
-- 1250. Deterministic: the same units, entries and duplicates every time.
SET SQL DIALECT 1;
SET NAMES NONE;
CREATE DATABASE :path USER 'wuxa' PASSWORD 'demo' DEFAULT CHARACTER SET NONE;

CREATE TABLE ADOSTEP (Wersja VARCHAR(20), Blokada INTEGER);
CREATE TABLE OStrukt (Id INTEGER NOT NULL, IdRodzStrukt INTEGER, SkrotNazwa VARCHAR(40));
CREATE TABLE OZatrudn (IdZatr INTEGER NOT NULL, rok INTEGER, idstan INTEGER);
CREATE INDEX OStrukt_Id ON OStrukt (Id);
CREATE INDEX OZatrudn_Stan_Rok ON OZatrudn (idstan, rok);
-- The names the structure is made of, per level; dropped at the end.
CREATE TABLE Demo_Nazwy (Poziom INTEGER, Nr INTEGER, Nazwa VARCHAR(40));
COMMIT;

INSERT INTO ADOSTEP VALUES ('kamo85', 0);

INSERT INTO Demo_Nazwy VALUES (1, 0, 'Zarząd');
INSERT INTO Demo_Nazwy VALUES (1, 1, 'Pion Produkcji');
INSERT INTO Demo_Nazwy VALUES (1, 2, 'Pion Handlowy');
INSERT INTO Demo_Nazwy VALUES (1, 3, 'Pion Techniczny');

INSERT INTO Demo_Nazwy VALUES (2, 0, 'Dział Kadr');
INSERT INTO Demo_Nazwy VALUES (2, 1, 'Dział Płac');
INSERT INTO Demo_Nazwy VALUES (2, 2, 'Księgowość');
INSERT INTO Demo_Nazwy VALUES (2, 3, 'Logistyka');
INSERT INTO Demo_Nazwy VALUES (2, 4, 'Zaopatrzenie');
INSERT INTO Demo_Nazwy VALUES (2, 5, 'Sprzedaż');
INSERT INTO Demo_Nazwy VALUES (2, 6, 'Obsługa Klienta');
INSERT INTO Demo_Nazwy VALUES (2, 7, 'Utrzymanie Ruchu');
INSERT INTO Demo_Nazwy VALUES (2, 8, 'Kontrola Jakości');
INSERT INTO Demo_Nazwy VALUES (2, 9, 'Magazyn Główny');
INSERT INTO Demo_Nazwy VALUES (2, 10, 'Transport');
INSERT INTO Demo_Nazwy VALUES (2, 11, 'Żywienie');

INSERT INTO Demo_Nazwy VALUES (3, 0, 'Zespół Północ');
INSERT INTO Demo_Nazwy VALUES (3, 1, 'Zespół Południe');
INSERT INTO Demo_Nazwy VALUES (3, 2, 'Referat Wschód');
INSERT INTO Demo_Nazwy VALUES (3, 3, 'Referat Zachód');
INSERT INTO Demo_Nazwy VALUES (3, 4, 'Sekcja Łódź');
INSERT INTO Demo_Nazwy VALUES (3, 5, 'Sekcja Gdańsk');
INSERT INTO Demo_Nazwy VALUES (3, 6, 'Sekcja Kraków');
INSERT INTO Demo_Nazwy VALUES (3, 7, 'Sekcja Poznań');

INSERT INTO Demo_Nazwy VALUES (4, 0, 'Kierownik');
INSERT INTO Demo_Nazwy VALUES (4, 1, 'Zastępca kierownika');
INSERT INTO Demo_Nazwy VALUES (4, 2, 'Specjalista ds. płac');
INSERT INTO Demo_Nazwy VALUES (4, 3, 'Starszy księgowy');
INSERT INTO Demo_Nazwy VALUES (4, 4, 'Główna księgowa');
INSERT INTO Demo_Nazwy VALUES (4, 5, 'Referent');
INSERT INTO Demo_Nazwy VALUES (4, 6, 'Młodszy referent');
INSERT INTO Demo_Nazwy VALUES (4, 7, 'Magazynier');
INSERT INTO Demo_Nazwy VALUES (4, 8, 'Kierowca wózka');
INSERT INTO Demo_Nazwy VALUES (4, 9, 'Ślusarz');
INSERT INTO Demo_Nazwy VALUES (4, 10, 'Tokarz');
INSERT INTO Demo_Nazwy VALUES (4, 11, 'Elektryk');
INSERT INTO Demo_Nazwy VALUES (4, 12, 'Inżynier procesu');
INSERT INTO Demo_Nazwy VALUES (4, 13, 'Technolog');
INSERT INTO Demo_Nazwy VALUES (4, 14, 'Pracownik ochrony');
INSERT INTO Demo_Nazwy VALUES (4, 15, 'Sprzątaczka');
INSERT INTO Demo_Nazwy VALUES (4, 16, 'Asystentka zarządu');
INSERT INTO Demo_Nazwy VALUES (4, 17, 'Kucharz');
INSERT INTO Demo_Nazwy VALUES (4, 18, 'Handlowiec');
INSERT INTO Demo_Nazwy VALUES (4, 19, 'Doradca klienta');
COMMIT;

SET TERM ^ ;

-- Four divisions, each with four departments, each with four teams, each with
-- five positions: 4 + 16 + 64 + 320 units. Every unit takes its names from a
-- window of its level's list that moves with its parent.
EXECUTE BLOCK AS
  DECLARE next_id INTEGER = 0;
  DECLARE p1 INTEGER;
  DECLARE p2 INTEGER;
  DECLARE p3 INTEGER;
  DECLARE n1 INTEGER;
  DECLARE n2 INTEGER;
  DECLARE n3 INTEGER;
  DECLARE nazwa VARCHAR(40);
BEGIN
  FOR SELECT Nr, Nazwa FROM Demo_Nazwy WHERE Poziom = 1 ORDER BY Nr INTO :n1, :nazwa DO
  BEGIN
    next_id = next_id + 1;
    p1 = next_id;
    INSERT INTO OStrukt VALUES (:p1, 0, :nazwa);
    FOR SELECT Nr, Nazwa FROM Demo_Nazwy WHERE Poziom = 2 AND MOD(Nr + 12 - 3 * :n1, 12) < 4
        ORDER BY Nr INTO :n2, :nazwa DO
    BEGIN
      next_id = next_id + 1;
      p2 = next_id;
      INSERT INTO OStrukt VALUES (:p2, :p1, :nazwa);
      FOR SELECT Nr, Nazwa FROM Demo_Nazwy WHERE Poziom = 3 AND MOD(Nr + 80 - 2 * :n2, 8) < 4
          ORDER BY Nr INTO :n3, :nazwa DO
      BEGIN
        next_id = next_id + 1;
        p3 = next_id;
        INSERT INTO OStrukt VALUES (:p3, :p2, :nazwa);
        FOR SELECT Nazwa FROM Demo_Nazwy WHERE Poziom = 4 AND MOD(Nr + 20 - 5 * MOD(:n2 + :n3, 4), 20) < 5
            ORDER BY Nr INTO :nazwa DO
        BEGIN
          next_id = next_id + 1;
          INSERT INTO OStrukt VALUES (:next_id, :p3, :nazwa);
        END
      END
    END
  END
END^

-- Each position has one employment entry for most years from 2014 to 2024.
-- A few dozen (year, position) pairs have a second entry, every fifth of them
-- a third too: those are what the utility removes.
EXECUTE BLOCK AS
  DECLARE next_id INTEGER = 0;
  DECLARE stan INTEGER;
  DECLARE rok INTEGER;
BEGIN
  FOR SELECT s.Id FROM OStrukt s WHERE NOT EXISTS (SELECT 1 FROM OStrukt c WHERE c.IdRodzStrukt = s.Id)
      ORDER BY s.Id INTO :stan DO
  BEGIN
    rok = 2014;
    WHILE (rok <= 2024) DO
    BEGIN
      IF (MOD(stan * 7 + rok, 6) <> 0) THEN
      BEGIN
        next_id = next_id + 1;
        INSERT INTO OZatrudn VALUES (:next_id, :rok, :stan);
        IF (MOD(stan * 31 + rok * 17, 71) = 0) THEN
        BEGIN
          next_id = next_id + 1;
          INSERT INTO OZatrudn VALUES (:next_id, :rok, :stan);
          IF (MOD(stan + rok, 5) = 0) THEN
          BEGIN
            next_id = next_id + 1;
            INSERT INTO OZatrudn VALUES (:next_id, :rok, :stan);
          END
        END
      END
      rok = rok + 1;
    END
  END
END^

SET TERM ; ^
COMMIT;

DROP TABLE Demo_Nazwy;
COMMIT;
