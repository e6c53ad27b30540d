#!/bin/sh
# Ignores SIGTERM, as do the processes it starts, writes its process id to the file named by $1
# and runs until it is killed.
trap '' TERM
echo $$ >"$1"
while :; do sleep 0.05; done
