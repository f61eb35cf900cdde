#!/usr/bin/env bash
# The demo folder: a database of the promised size and shape, made once and
# reused, made afresh when asked or when an earlier making was interrupted;
# the demo's own configuration and lock folder.
set -u
scripts=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

make_demo() {
  (set -e; KAMO_DEMO_DIR="$work/demo"; source "$scripts/make-demo.sh"
   echo "$XDG_CONFIG_HOME $FIREBIRD_LOCK" >"$work/exported") >"$work/make.log" 2>&1 ||
    fail "make-demo: $(cat "$work/make.log")"
}
db="$work/demo/kamo-demo.fdb"
export FIREBIRD_LOCK="$work/demo/lock"
# One value per line, blanks squeezed.
query() {
  printf 'SET HEADING OFF;\n%s\n' "$1" >"$work/q.sql"
  isql-fb -q -user wuxa -i "$work/q.sql" "$db" </dev/null | LC_ALL=C sed 's/  */ /g; s/^ //; s/ $//; /^$/d'
}
between() { [ "$2" -ge "$3" ] && [ "$2" -le "$4" ] || fail "$1: $2, not within $3..$4"; }

make_demo
[ "$(cat "$work/exported")" = "$work/demo/config $work/demo/lock" ] || fail "exported: $(cat "$work/exported")"
[ "$(query 'SELECT Wersja FROM ADOSTEP;')" = kamo85 ] || fail "version: $(query 'SELECT Wersja FROM ADOSTEP;')"
[ "$(query 'SELECT MON$SQL_DIALECT FROM MON$DATABASE;')" = 1 ] || fail "not dialect 1"

units=$(query 'SELECT COUNT(*) FROM OStrukt;')
between units "$units" 200 900
# Four levels: every unit is a top unit or hangs, within four levels, from
# one; every leaf, which the entries use, is at the fourth.
levels='FROM OStrukt s4 JOIN OStrukt s3 ON s4.IdRodzStrukt = s3.Id JOIN OStrukt s2 ON s3.IdRodzStrukt = s2.Id
  JOIN OStrukt s1 ON s2.IdRodzStrukt = s1.Id WHERE s1.IdRodzStrukt = 0'
leaves=$(query 'SELECT COUNT(*) FROM OStrukt s WHERE NOT EXISTS (SELECT 1 FROM OStrukt c WHERE c.IdRodzStrukt = s.Id);')
[ "$(query "SELECT COUNT(*) $levels;")" = "$leaves" ] || fail "not every leaf is four levels down"
[ "$(query "SELECT COUNT(DISTINCT x.Id) FROM OStrukt x WHERE x.IdRodzStrukt = 0 OR x.Id IN (SELECT s2.Id $levels)
  OR x.Id IN (SELECT s3.Id $levels) OR x.Id IN (SELECT s4.Id $levels);")" = "$units" ] ||
  fail "units outside the four levels"

entries=$(query 'SELECT COUNT(*) FROM OZatrudn;')
between entries "$entries" 2000 9999
groups=$(query 'SELECT COUNT(*) FROM (SELECT rok, idstan FROM OZatrudn GROUP BY rok, idstan HAVING COUNT(*) > 1);')
between "duplicated groups" "$groups" 24 99
[ "$(query 'SELECT COUNT(*) FROM OZatrudn WHERE idstan NOT IN (SELECT Id FROM OStrukt) OR rok IS NULL;')" = 0 ] ||
  fail "entries without a unit or a year"
# Polish letters in code page 1250: ą, ł, ż.
for letter in '\xb9' '\xb3' '\xbf'; do
  query 'SELECT SkrotNazwa FROM OStrukt;' | LC_ALL=C grep -q "$(printf "$letter")" || fail "no name with byte $letter"
done
[ "$(query 'SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$RELATION_NAME IN ('"'OSTRUKT', 'OZATRUDN'"');')" = 2 ] ||
  fail "indexes on OStrukt(Id) and OZatrudn(idstan, rok) missing"

config="$work/demo/config/kamoadmin-update"
[ "$(stat -c %a "$config/settings.conf")" = 600 ] || fail "settings.conf mode $(stat -c %a "$config/settings.conf")"
grep -qx "SERVER NAME=$db" "$config/aliases.conf" || fail "no alias of the demo database: $(cat "$config/aliases.conf")"

# Reused: what a run changed stays.
query 'DELETE FROM OZatrudn; COMMIT;' >/dev/null
make_demo
[ "$(query 'SELECT COUNT(*) FROM OZatrudn;')" = 0 ] || fail "the database was made again"
# Asked for afresh.
(export KAMO_DEMO_FRESH=1; make_demo) || exit 1
[ "$(query 'SELECT COUNT(*) FROM OZatrudn;')" = "$entries" ] || fail "not made afresh"
# An interrupted making leaves no database to reuse.
rm "$db"
echo partial >"$db.new"
make_demo
[ "$(query 'SELECT COUNT(*) FROM OZatrudn;')" = "$entries" ] || fail "not made after an interruption"
[ ! -e "$db.new" ] || fail "the partial file was left"
echo "demo folder: passed"
