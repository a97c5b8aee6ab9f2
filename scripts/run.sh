#!/usr/bin/env bash
# Sets up (see setup.sh), builds and starts Torvane on the simulated desktop.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh dev
exec build/dev/src/App/torvane "$@"
