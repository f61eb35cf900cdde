#!/usr/bin/env bash
# Drives the real program in a private X server with synthetic input only,
# as a DBA would: choose the database, START, close the report, save it under
# a typed path, close the success message, close the window. Then checks the
# remaining rows and the saved file's bytes. A second run on a database at
# another version must be refused and leave it unchanged.
set -u
exe=$1
source "$(dirname "$0")/x_session.sh"
start_x_session

export FIREBIRD_LOCK="$work/lock"
main_title="Aktualizacja wersji modułu: kamoadmin w bazie danych"
box_title="kamoadmin-update"
save_title="Zapisz listę stanowisk do pliku :"

# A database at version $2 in file $1: two duplicated groups (one with three
# levels above it), one single entry per other group.
make_database() {
  iconv -f UTF-8 -t CP1250 >"$work/make.sql" <<SQL
SET SQL DIALECT 1;
SET NAMES NONE;
CREATE DATABASE '$1' USER 'wuxa' PASSWORD 'x' DEFAULT CHARACTER SET NONE;
CREATE TABLE ADOSTEP (Wersja VARCHAR(20), Blokada INTEGER);
CREATE TABLE OStrukt (Id INTEGER, IdRodzStrukt INTEGER, SkrotNazwa VARCHAR(40));
CREATE TABLE OZatrudn (IdZatr INTEGER, rok INTEGER, idstan INTEGER);
COMMIT;
INSERT INTO ADOSTEP VALUES ('$2', 0);
INSERT INTO OStrukt VALUES (1, 0, 'Zarząd');
INSERT INTO OStrukt VALUES (2, 1, 'Kadry');
INSERT INTO OStrukt VALUES (3, 2, 'Referent');
INSERT INTO OStrukt VALUES (4, 1, 'Księgowość');
INSERT INTO OZatrudn VALUES (1, 2003, 3);
INSERT INTO OZatrudn VALUES (2, 2003, 3);
INSERT INTO OZatrudn VALUES (3, 2004, 3);
INSERT INTO OZatrudn VALUES (4, 2004, 4);
INSERT INTO OZatrudn VALUES (5, 2004, 4);
INSERT INTO OZatrudn VALUES (6, 2005, 2);
COMMIT;
SQL
  isql-fb -q -i "$work/make.sql" </dev/null || fail "could not create $1"
}

# Every row of the three tables, one line each, blanks squeezed.
dump() {
  printf '%s\n' 'SET HEADING OFF;' \
    'SELECT Wersja, Blokada FROM ADOSTEP;' \
    'SELECT Id, IdRodzStrukt, SkrotNazwa FROM OStrukt ORDER BY Id;' \
    'SELECT IdZatr, rok, idstan FROM OZatrudn ORDER BY IdZatr;' >"$work/dump.sql"
  isql-fb -q -user wuxa -i "$work/dump.sql" "$1" </dev/null | LC_ALL=C sed 's/  */ /g; s/^ //; s/ $//; /^$/d'
}

write_config() {
  printf '[KAMO_E2E]\nTYPE=INTRBASE\nSERVER NAME=%s\nUSER NAME=wuxa\n' "$1" \
    >"$XDG_CONFIG_HOME/kamoadmin-update/aliases.conf"
  local settings="$XDG_CONFIG_HOME/kamoadmin-update/settings.conf"
  printf 'password=x\n' >"$settings"
  chmod 600 "$settings"
}

# Starts the program, chooses the only database and presses START.
start_run() {
  "$exe" &
  app=$!
  pids+=($app)
  window=$(wait_window "$app" "$main_title") || exit 1
  # The real program, not a wrapper that started it.
  [ "$(xdotool getwindowpid "$window")" = "$app" ] || fail "the window belongs to another process"
  press "$window" Tab Down Tab space
}

# 1. A database at the right version: the duplicates go, the report is saved.
make_database "$work/kamo.fdb" kamo85
write_config "$work/kamo.fdb"
start_run
box=$(wait_window "$app" "$box_title") || exit 1
press "$box" Return
dialog=$(wait_window "$app" "$save_title") || exit 1
mkdir "$work/out"
# A path without the filter's suffix and with a blank: it must be kept as typed.
report="$work/out/raport zmian"
press "$dialog"
xdotool type --clearmodifiers --delay 30 "$report"
xdotool key --clearmodifiers Return
box=$(wait_window "$app" "$box_title") || exit 1
press "$box" Return
wait_alone "$app" "$main_title"
press "$window" alt+F4
wait_exit "$app"
rc=$?
[ "$rc" -eq 0 ] || fail "closing the window with Alt+F4 gave exit code $rc"

# The version and the structure stay; of the entries, the single ones.
expected_rows=$(printf '%s\n' 'kamo85 0' \
  "1 0 Zarz$(printf '\xb9')d" '2 1 Kadry' '3 2 Referent' "4 1 Ksi$(printf '\xea')gowo$(printf '\x9c\xe6')" \
  '3 2004 3' '6 2005 2')
[ "$(dump "$work/kamo.fdb")" = "$expected_rows" ] || fail "rows left: $(dump "$work/kamo.fdb")"

[ "$(ls "$work/out")" = "raport zmian" ] || fail "files saved: $(ls "$work/out")"
# Each entry: CR LF, year, ", ", the path from the top down, CR LF; the file
# ends with one more CR LF. Names in code page 1250.
printf '\r\n2003, Zarz\xb9d\r\n Kadry\r Referent\r\r\n\r\n2004, Zarz\xb9d\r\n Ksi\xeagowo\x9c\xe6\r\r\n\r\n' \
  >"$work/expected"
cmp "$work/expected" "$report" || fail "report bytes: $(od -c "$report")"

# 2. Another version: refused with a message, nothing offered for saving.
make_database "$work/old.fdb" kamo84
write_config "$work/old.fdb"
before=$(dump "$work/old.fdb")
start_run
box=$(wait_window "$app" "$box_title") || exit 1
press "$box" Return
wait_alone "$app" "$main_title"
press "$window"
click_close_box "$window"
wait_exit "$app"
rc=$?
[ "$rc" -eq 0 ] || fail "closing the window by its close box gave exit code $rc"
[ "$(dump "$work/old.fdb")" = "$before" ] || fail "the refused database changed: $(dump "$work/old.fdb")"
echo "end to end: passed"
