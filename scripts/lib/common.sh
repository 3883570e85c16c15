# Shared by the scripts: the Debian packages the project needs, installed when missing.
set -euo pipefail

IC_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"

# Let ccache share compiled objects between clones of the repository (paths relative to the root).
export CCACHE_BASEDIR="$IC_ROOT"
export CCACHE_NOHASHDIR=1

IC_PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config python3
  libsqlite3-dev libcurl4-openssl-dev nlohmann-json3-dev libcpp-httplib-dev libcli11-dev
  qt6-base-dev qt6-charts-dev libqt6opengl6-dev libgl1-mesa-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  poppler-utils python3-aiosmtpd
  postgresql-15 postgresql-15-orafce postgresql-15-cron libpq-dev
)

ic_install_packages() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing missing packages: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

# ic_build BUILD_DIR [cmake options...]: configure (once) and build with Ninja.
ic_build() {
  local dir="$1"; shift
  cmake -S "$IC_ROOT" -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" --parallel "$(nproc)"
}
