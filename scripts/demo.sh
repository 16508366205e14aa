#!/usr/bin/env bash
# Sets everything up, then runs the main job through the host tool, as the
# accounting program would: every plug-in shows its version and banner, an
# MT940 statement is imported, PLN and EUR payments are exported to bank
# files, an Elixir-O file from the bank is imported, payment orders are
# exported to the Mazovia order and counterparty files, to euro credit-transfer
# lines and to seven-field transfer lines, payments are exported as
# quoted-field order lines in two code pages, and a tagged statement is
# imported. The outputs go to build/normal/demo/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh normal
host=build/normal/bin/bankhost
out=build/normal/demo
mkdir -p "$out"

# Packets and bank files are Windows-1250; show them in UTF-8, a record a line.
show() { iconv -f WINDOWS-1250 -t UTF-8 "$1" | sed 's/<ROW /\n<ROW /g'; echo; }
# The Mazovia files: their 18 Polish letters back to Windows-1250 (every other
# byte is Windows-1250 already), then UTF-8.
show_mazovia() {
  LC_ALL=C tr '\217\225\220\234\245\243\230\240\241\206\215\221\222\244\242\236\246\247' \
              '\245\306\312\243\321\323\214\217\257\271\346\352\263\361\363\234\237\277' <"$1" |
    iconv -f WINDOWS-1250 -t UTF-8
}

for plugin in stmtimport mcashlink mazorders eurotransfer netorders textorders; do
  echo "== $plugin"
  "$host" info "$plugin"
done

echo "== import the MT940 statement samples/statement-closing-balance.sta"
"$host" import stmtimport samples/statement-closing-balance.sta -o "$out/statement.xml"
show "$out/statement.xml"

echo "== export the PLN payments samples/payments-pln.xml as Elixir-O lines"
"$host" export mcashlink samples/payments-pln.xml "$out/payments-pln.txt"
show "$out/payments-pln.txt"

echo "== export the EUR payments samples/payments-eur.xml as an MT100 file"
"$host" export mcashlink samples/payments-eur.xml "$out/payments-eur.txt"
show "$out/payments-eur.txt"

echo "== import the Elixir-O file samples/elixir-from-bank.txt"
"$host" import mcashlink samples/elixir-from-bank.txt -o "$out/from-bank.xml"
show "$out/from-bank.xml"

echo "== export the payment orders samples/orders-mazovia.xml as Mazovia order and counterparty files"
"$host" export mazorders samples/orders-mazovia.xml "$out/orders-mazovia.txt"
show_mazovia "$out/orders-mazovia.txt"
show_mazovia "$out/kontrah_orders-mazovia.txt"

echo "== export the EUR payments samples/payments-eurotransfer.xml as euro credit-transfer lines"
"$host" export eurotransfer samples/payments-eurotransfer.xml "$out/payments-eurotransfer.txt"
show "$out/payments-eurotransfer.txt"

echo "== export the PLN payments samples/payments-netorders.xml as seven-field transfer lines"
"$host" export netorders samples/payments-netorders.xml "$out/payments-netorders.txt"
show "$out/payments-netorders.txt"

# textorders reads its output code page from textorders.ini in the Windows
# directory, which WINDIR names here (else the plug-in's own folder).
echo "== export the payments samples/payments-textorders.xml as quoted-field order lines"
echo "   (no textorders.ini: Polish letters folded to ASCII)"
rm -f "$out/textorders.ini"
WINDIR="$out" "$host" export textorders samples/payments-textorders.xml "$out/orders-ascii.txt"
show "$out/orders-ascii.txt"

echo "== the same with Polskie=2 in textorders.ini: ISO 8859-2"
printf '[Konfiguracja]\r\nPolskie=2\r\n' > "$out/textorders.ini"
WINDIR="$out" "$host" export textorders samples/payments-textorders.xml "$out/orders-iso.txt"
iconv -f ISO-8859-2 -t UTF-8 "$out/orders-iso.txt"; echo

echo "== import the tagged statement samples/statement-tagged.txt"
"$host" import textorders samples/statement-tagged.txt -o "$out/statement-tagged.xml"
show "$out/statement-tagged.xml"
