#!/bin/sh
# Installs the build into a scratch prefix and runs the installed program headless to the title,
# on the content the prefix holds.
set -eu
build="$1"
prefix="$2"
rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix" > /dev/null
test -f "$prefix/share/applications/merge-meadow.desktop"
test -f "$prefix/share/icons/hicolor/256x256/apps/merge-meadow.png"
test -f "$prefix/share/merge-meadow/assets/xml/word.xml"
# The program finds the prefix's content by itself.
"$prefix/bin/merge-meadow" --help | tr -d '\n' | grep -q "here $prefix/bin/../share/merge-meadow/assets"
cd "$prefix"
printf 'wait-for kaishi1\nscreenshot title.png\n' > title.txt
"$prefix/bin/merge-meadow" --headless --data-dir "$prefix/data" --script title.txt > out.txt 2>&1 || {
    cat out.txt
    exit 1
}
test -s title.png
