#!/bin/sh
# library-search-path.sh READELF BINARY...: fails when a binary's library search path has an
# empty entry. The loader reads an empty entry as the current directory, so such a program
# would load a libstdc++.so.6 that lies in the learner's script folder.
set -u
readelf=$1
shift
status=0
for binary in "$@"; do
    if [ ! -f "$binary" ]; then
        echo "missing: $binary"
        status=1
        continue
    fi
    paths=$("$readelf" -d "$binary" | sed -n 's/.*(R[UN]*PATH).*\[\(.*\)\]$/\1/p')
    for path in $paths; do
        case ":$path:" in
            *::*)
                echo "$binary: library search path \"$path\" has an empty entry"
                status=1
                ;;
        esac
    done
done
exit "$status"
