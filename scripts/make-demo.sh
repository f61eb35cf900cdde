#!/usr/bin/env bash
# Makes the demo folder (build/demo, or $KAMO_DEMO_DIR): a KAMO database made
# once and kept, so a second start shows what the first one left; the demo's
# own alias and settings files; its own lock folder. Source it: it exports
# XDG_CONFIG_HOME and FIREBIRD_LOCK for the demo. KAMO_DEMO_FRESH=1 makes the
# database afresh.

demo=${KAMO_DEMO_DIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/build/demo}
demo_sql=$(dirname "${BASH_SOURCE[0]}")/../demo/kamo-demo.sql
config="$demo/config/kamoadmin-update"
mkdir -p "$config"
# Every process opening the database must use this same lock folder; a user
# who is not root cannot write the system's.
export FIREBIRD_LOCK="$demo/lock"

[ "${KAMO_DEMO_FRESH:-}" = 1 ] && rm -f "$demo/kamo-demo.fdb"
if [ ! -e "$demo/kamo-demo.fdb" ]; then
  echo "Making the demo database $demo/kamo-demo.fdb"
  # Made under another name: an interrupted run leaves nothing to reuse.
  rm -f "$demo/kamo-demo.fdb.new"
  # isql drops bytes above 127 from standard input: the script goes in as a
  # file, in the database's code page.
  iconv -f UTF-8 -t CP1250 "$demo_sql" |
    sed "s|:path|'$demo/kamo-demo.fdb.new'|" >"$demo/kamo-demo.sql"
  isql-fb -q -b -i "$demo/kamo-demo.sql" </dev/null
  rm -f "$demo/kamo-demo.sql"
  mv "$demo/kamo-demo.fdb.new" "$demo/kamo-demo.fdb"
fi

# The configuration follows the folder wherever it is; rewritten each time.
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
