#!/bin/sh
# run_scenario.sh RUNNER WRITABLE SCENARIO ARGS_FILE [OPTIONS...]: plays one scenario headless in a
# fresh writable folder. ARGS_FILE ("-" for none) holds more runner options in shell quoting.
set -e
runner=$1 data=$2 scenario=$3 args=$4
shift 4
rm -rf "$data"
if [ "$args" != "-" ]; then eval "set -- \"\$@\" $(cat "$args")"; fi
exec "$runner" --headless --scenario "$scenario" --writable "$data" "$@"
