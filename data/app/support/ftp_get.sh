#!/bin/sh
# Backs up a sensor's files to this PC, started by the finder's support menu:
#   sh support/ftp_get.sh <IPv4 address>
# Fetches every file of the folders in ZENTO_SUPPORT_FTP_DIRS (default: the
# login folder and "jobs", separated by blanks; "." is the login folder) into
# ZENTO_SUPPORT_BACKUP_DIR (default ~/ZentoBackup)/<address>-<date>-<time>/.
# See ftp_common.sh for the connection settings. Exit status 0 only when every
# file was saved.
. "$(dirname "$0")/ftp_common.sh"
target=${ZENTO_SUPPORT_BACKUP_DIR:-$HOME/ZentoBackup}/$address-$(date +%Y%m%d-%H%M%S)
mkdir -p "$target" || exit 1
saved=0
failed=0
for folder in ${ZENTO_SUPPORT_FTP_DIRS:-. jobs}; do
    [ "$folder" = . ] && folder=
    case $folder in *[!A-Za-z0-9._/-]* | *..*) echo "skipped folder: $folder" >&2; continue ;; esac
    names=$(list_files "$folder") || { echo "cannot list ${folder:-/} on $address" >&2; failed=$((failed + 1)); continue; }
    mkdir -p "$target/$folder" || exit 1
    for name in $names; do
        if ftp -o "$target/${folder:+$folder/}$name" "$base/${folder:+$folder/}$name"; then
            saved=$((saved + 1))
        else
            failed=$((failed + 1))
        fi
    done
done
# a run that saved nothing leaves no empty folder behind
[ "$saved" -gt 0 ] || find "$target" -depth -type d -empty -delete
echo "$saved file(s) of $address saved in $target"
[ "$failed" -eq 0 ] || { echo "$failed file(s) or folder(s) could not be fetched" >&2; exit 1; }
