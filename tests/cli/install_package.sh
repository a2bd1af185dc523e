#!/usr/bin/env bash
# Stages `cmake --install` into a temporary root, runs the installed program
# from there headless for 120 frames on an empty data folder (content found
# beside its bin folder, no --content-dir), and validates the desktop entry
# and the AppStream metadata with the freedesktop tools where installed.
# Usage: install_package.sh BUILD_DIR WORK_DIR [--deb]
set -euo pipefail
build="$1"; work="$2"; deb="${3:-}"
rm -rf "$work"; mkdir -p "$work"
root="$work/root"; data="$work/data"
DESTDIR="$root" cmake --install "$build" --prefix /usr > "$work/install.log"
app=io.crestline.Crestline
for f in usr/bin/crestline usr/share/crestline/levels.json usr/share/crestline/strings/en.json \
         usr/share/applications/$app.desktop usr/share/metainfo/$app.metainfo.xml \
         usr/share/icons/hicolor/scalable/apps/$app.svg; do
  [ -e "$root/$f" ] || { echo "not installed: /$f"; exit 1; }
done
for size in 16 32 48 64 128 256 512; do
  png="$root/usr/share/icons/hicolor/${size}x${size}/apps/$app.png"
  [ -f "$png" ] || { echo "no ${size}px icon"; exit 1; }
  # PNG header: width and height are the big-endian words at bytes 16 and 20.
  w=$(od -An -tu1 -j16 -N4 "$png" | awk '{print $1*16777216+$2*65536+$3*256+$4}')
  [ "$w" = "$size" ] || { echo "${size}px icon is ${w} wide"; exit 1; }
done
# The installed program must not lean on this source tree: run it with the
# build tree out of sight of its working directory, from the staged root.
(cd "$work" && HOME="$work/home" "$root/usr/bin/crestline" --headless --frames 120 --seed 1 \
   --data-dir "$data" --report "$work/report.json" > "$work/run.log" 2>&1) ||
  { echo "installed program failed:"; tail -20 "$work/run.log"; exit 1; }
grep -q "$root/usr/share/crestline" "$data/crestline.log" ||
  { echo "installed program did not read its own content:"; grep -i content "$data/crestline.log" | head; exit 1; }
[ -f "$data/product.sav" ] || { echo "no save in the data folder"; exit 1; }
if command -v desktop-file-validate > /dev/null; then
  desktop-file-validate "$root/usr/share/applications/$app.desktop"
else
  echo "desktop-file-validate not installed: desktop entry not validated"
fi
if command -v appstreamcli > /dev/null; then
  appstreamcli validate --no-net --pedantic "$root/usr/share/metainfo/$app.metainfo.xml" ||
    appstreamcli validate --no-net "$root/usr/share/metainfo/$app.metainfo.xml"
else
  echo "appstreamcli not installed: metadata not validated"
fi
if [ "$deb" = "--deb" ]; then
  (cd "$build" && cpack -G DEB -B "$work/deb" > "$work/cpack.log") || { cat "$work/cpack.log"; exit 1; }
  pkg=$(ls "$work"/deb/crestline_*.deb)
  dpkg-deb -f "$pkg" Depends | grep -q libsdl2 || { echo "the package declares no SDL dependency"; exit 1; }
  echo "package: $(basename "$pkg"), depends: $(dpkg-deb -f "$pkg" Depends)"
fi
echo "installed game ok"
