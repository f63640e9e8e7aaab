#!/usr/bin/env bash
# Generates the seed corpora that are too large to keep in the repository:
#   url_parse, url_parse_with_base  every case of the URL conformance table
#                                   (inputs alone; "<base>\0<input>" with a base)
#   json_read                       every document of the JSON parsing suite
#   cli_parse                       every subcommand of the catalogue, fully
#                                   given, and its --help
# (written by the tools in fuzz/tools, built with the targets)
# usage: fuzz/seeds.sh OUT_DIR BUILD_DIR
# The conformance data is read from tests/data (or $QUARNEL_TESTDATA_DIR).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
out="$1"
build="$2"
testdata="${QUARNEL_TESTDATA_DIR:-$here/../tests/data}"

mkdir -p "$out"/{url_parse,url_parse_with_base,json_read,cli_parse}

urls="$testdata/url/urltestdata.json"
if [ -f "$urls" ]; then
  "$build/url_seeds" "$urls" "$out/url_parse" "$out/url_parse_with_base"
else
  echo "fuzz/seeds.sh: no $urls: the URL targets start from the checked-in corpus" >&2
fi

if [ -d "$testdata/json/test_parsing" ]; then
  cp "$testdata"/json/test_parsing/*.json "$out/json_read/"
else
  echo "fuzz/seeds.sh: no $testdata/json: the JSON target starts from the checked-in corpus" >&2
fi

"$build/cli_seeds" "$out/cli_parse"
