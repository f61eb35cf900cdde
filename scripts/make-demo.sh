#!/usr/bin/env bash
# Makes a fresh demo database under build/demo with its alias and settings
# files. Source it: it exports XDG_CONFIG_HOME and FIREBIRD_LOCK for the demo.

demo="$PWD/build/demo"
config="$demo/config/kamoadmin-update"
mkdir -p "$config" "$demo/lock"
export FIREBIRD_LOCK="$demo/lock"
rm -f "$demo/kamo-demo.fdb"
# isql drops bytes above 127 from standard input: the script goes in as a file,
# in the database's code page.
iconv -f UTF-8 -t CP1250 demo/kamo-demo.sql |
  sed "s|:path|'$demo/kamo-demo.fdb'|" >"$demo/kamo-demo.sql"
isql-fb -q -i "$demo/kamo-demo.sql" </dev/null

cat >"$config/aliases.conf" <<CONF
# Demo aliases: the first is offered, the others are not eligible.
[KAMO_DEMO]
TYPE=INTRBASE
SERVER NAME=$demo/kamo-demo.fdb
USER NAME=wuxa

[OTHER_USER]
TYPE=INTRBASE
SERVER NAME=$demo/kamo-demo.fdb
USER NAME=sysdba

[PARADOX_DATA]
TYPE=STANDARD
PATH=$demo
CONF
(umask 077 && printf '# The embedded engine accepts any password.\npassword=demo\n' >"$config/settings.conf")
chmod 600 "$config/settings.conf"

export XDG_CONFIG_HOME="$demo/config"
