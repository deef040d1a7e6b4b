# Sourced by ./run and ./test: installs the Debian packages the build needs when any is missing.
# Non-interactive; nothing is downloaded from anywhere but the Debian archive.
OMBRI_DEBIAN_PACKAGES=(
  cmake ninja-build pkg-config g++ clang libclang-rt-14-dev lld
  libgtest-dev libgmock-dev libbenchmark-dev
  libzip-dev libdeflate-dev libexpat1-dev libpugixml-dev libicu-dev liburiparser-dev uuid-dev
  libxlsxwriter-dev libcli11-dev nlohmann-json3-dev libsqlite3-dev
  libcurl4-openssl-dev libssl-dev libglib2.0-dev libvips-dev libcpp-httplib-dev libboost-dev
  clang-format chromium
  zip unzip  # the backup benchmark's baselines
  libvips-tools imagemagick  # the widget thumbnail benchmark's baselines
)

ensure_packages() {
  local missing=()
  for package in "${OMBRI_DEBIAN_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
  done
  # Node.js may come from another Debian source that bundles npm; only ask for Debian's when absent.
  command -v npm >/dev/null || missing+=(nodejs npm)
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing Debian packages: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"
}
