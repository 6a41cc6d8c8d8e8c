# Shared by ftp_get.sh and ftp_job_delete.sh (sourced, not run). The sensor's
# file service is FTP in passive mode, spoken through curl (Debian package
# "curl"). Settings from the environment:
#   ZENTO_SUPPORT_FTP_PORT      port of the file service (21)
#   ZENTO_SUPPORT_FTP_USER      user name (anonymous)
#   ZENTO_SUPPORT_FTP_PASSWORD  password (empty); handed to curl in a private
#                               file, never on a command line
set -u
[ $# -eq 1 ] || { echo "usage: $(basename "$0") <IPv4 address>" >&2; exit 2; }
address=$1
case $address in '' | *[!0-9.]*) echo "not an IPv4 address: $address" >&2; exit 2 ;; esac
port=${ZENTO_SUPPORT_FTP_PORT:-21}
case $port in '' | *[!0-9]*) echo "not a port number: $port" >&2; exit 2 ;; esac
command -v curl >/dev/null 2>&1 || { echo "curl is not installed (Debian package curl)" >&2; exit 127; }
base="ftp://$address:$port"
config=$(mktemp) || exit 1
trap 'rm -f "$config"' EXIT
chmod 600 "$config"
quote() { printf '%s' "$1" | sed 's/\\/\\\\/g; s/"/\\"/g'; }
printf 'user = "%s:%s"\nsilent\nshow-error\nconnect-timeout = 10\nmax-time = 600\n' \
    "$(quote "${ZENTO_SUPPORT_FTP_USER:-anonymous}")" "$(quote "${ZENTO_SUPPORT_FTP_PASSWORD:-}")" >"$config"
ftp() { curl -K "$config" "$@"; }
# The file names of a folder ("" for the login folder, "jobs" ...), one a line.
# Only plain names ([A-Za-z0-9._-], not "." or "..") are taken: a name from the
# sensor never becomes a path of its own or an FTP command.
list_files() {
    raw=$(ftp --list-only "$base/${1:+$1/}") || return 1
    printf '%s\n' "$raw" | tr -d '\r' | while IFS= read -r name; do
        case $name in
        '' | . | ..) ;;
        *[!A-Za-z0-9._-]*) echo "skipped: unusual file name in ${1:-/}" >&2 ;;
        *) printf '%s\n' "$name" ;;
        esac
    done
}
