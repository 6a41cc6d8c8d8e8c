#!/bin/sh
# Deletes every job on a sensor, started by the finder's support menu:
#   sh support/ftp_job_delete.sh <IPv4 address>
# The jobs are the files of the sensor's folder ZENTO_SUPPORT_FTP_JOB_DIR
# (default "jobs"). See ftp_common.sh for the connection settings. Exit status
# 0 only when every job was deleted.
. "$(dirname "$0")/ftp_common.sh"
folder=${ZENTO_SUPPORT_FTP_JOB_DIR:-jobs}
case $folder in '' | *[!A-Za-z0-9._/-]* | *..*) echo "not a folder name: $folder" >&2; exit 2 ;; esac
names=$(list_files "$folder") || { echo "cannot list $folder on $address" >&2; exit 1; }
deleted=0
failed=0
for name in $names; do
    # Quote commands run in the login folder, before curl changes into $folder.
    if ftp --list-only -o /dev/null -Q "DELE $folder/$name" "$base/$folder/"; then
        deleted=$((deleted + 1))
    else
        failed=$((failed + 1))
    fi
done
echo "$deleted job(s) deleted on $address; re-power the sensor"
[ "$failed" -eq 0 ] || { echo "$failed job(s) could not be deleted" >&2; exit 1; }
