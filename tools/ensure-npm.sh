# Sourced by ./run and ./test (after ensure-packages.sh, which brings nodejs and npm): installs
# the npm packages of package-lock.json when node_modules is missing or older than the lock.
# The build embeds morphdom and the icons from node_modules; the browser tests drive Chromium
# with playwright-core. Only the npm registry is used, and only for the locked versions.

ensure_npm() {
  local root
  root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
  local stamp="$root/node_modules/.package-lock.json"
  if [ -f "$stamp" ] && [ ! "$root/package-lock.json" -nt "$stamp" ]; then
    return 0
  fi
  if ! command -v npm >/dev/null; then
    echo "npm is missing: install Debian's nodejs and npm" >&2
    return 1
  fi
  echo "Installing npm packages from package-lock.json"
  (cd "$root" && npm ci --no-audit --no-fund --loglevel=error)
}

# Sourcing the file is enough; running it as a program works too.
ensure_npm
