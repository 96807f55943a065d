#!/usr/bin/env bash
# Prints the module's version as the resources carry it (src/ui/Version.h).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
sed -n 's/^#define ORBISIGHT_VERSION_TEXT "\(.*\)"$/\1/p' "$top/src/ui/Version.h"
