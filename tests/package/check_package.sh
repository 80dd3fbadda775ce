#!/usr/bin/env bash
# Packs the already built artefacts into the Debian package (CPack runs the install rules only;
# nothing is compiled) and checks it with dpkg-deb:
#   - the file list is exactly the VST3 bundle, the LV2 bundle when one was built, the two
#     programs, the desktop entry and the icon, and the bundles hold exactly the built files;
#   - the control fields: name, version, section, architecture, maintainer, description and
#     the libraries the programs need;
#   - the desktop entry starts a program the package holds and names its icon;
#   - the packaged headless host finds the packaged plug-in by itself;
#   - `cmake --install --prefix DIR` lays out the same tree as the package under /usr.
#
#   check_package.sh BUILD_DIR VERSION VST3_BUNDLE LV2_BUNDLE|none
# Exit 77 (skipped) without dpkg-deb.
set -euo pipefail

build=$1
version=$2
vst3_bundle=$3
lv2_bundle=$4

for tool in dpkg-deb dpkg cpack; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIP: $tool is not installed"
        exit 77
    fi
done

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

[[ -d "$vst3_bundle" ]] || { echo "FAIL: no VST3 bundle at $vst3_bundle; build first"; exit 1; }
if [[ "$lv2_bundle" != none && ! -d "$lv2_bundle" ]]; then
    echo "FAIL: no LV2 bundle at $lv2_bundle; build first"
    exit 1
fi

if ! cpack --config "$build/CPackConfig.cmake" -B "$work/pack" >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log"
    echo "FAIL: cpack did not make the package"
    exit 1
fi
debs=("$work"/pack/*.deb)
[[ ${#debs[@]} -eq 1 && -f "${debs[0]}" ]] || { cat "$work/cpack.log"; echo "FAIL: expected one .deb, got: ${debs[*]}"; exit 1; }
deb=${debs[0]}
arch=$(dpkg --print-architecture)
[[ "$(basename "$deb")" == "zintolo_${version}_${arch}.deb" ]] || fail "package file is named $(basename "$deb")"

# --- Files -----------------------------------------------------------------------------------
# Regular files only, as paths below the root ("usr/bin/zintolo"); the mode column beside.
dpkg-deb -c "$deb" | awk '$1 ~ /^-/ { path = $6; sub(/^\.\//, "", path); print $1, path }' | sort -k2 >"$work/modes.txt"
cut -d' ' -f2- "$work/modes.txt" >"$work/files.txt"

bundle_files() {   # bundle-folder install-folder -> the files the package must hold for it
    (cd "$(dirname "$1")" && find "$(basename "$1")" -type f | sed "s|^|$2/|")
}
{
    echo usr/bin/zintolo
    echo usr/bin/zintolo-host
    echo usr/share/applications/zintolo.desktop
    echo usr/share/icons/hicolor/scalable/apps/zintolo.svg
    bundle_files "$vst3_bundle" usr/lib/vst3
    [[ "$lv2_bundle" == none ]] || bundle_files "$lv2_bundle" usr/lib/lv2
} | sort >"$work/expected.txt"

if ! diff -u "$work/expected.txt" "$work/files.txt" >"$work/files.diff"; then
    cat "$work/files.diff"
    fail "the package's files differ from the built artefacts (- missing, + unexpected)"
fi
grep -q '^usr/lib/vst3/Zintolo.vst3/Contents/.*-linux/Zintolo.so$' "$work/files.txt" || fail "no VST3 module in the package"
if [[ "$lv2_bundle" == none ]]; then
    grep -q '^usr/lib/lv2/' "$work/files.txt" && fail "LV2 files packaged although no LV2 plug-in was built"
else
    grep -q '^usr/lib/lv2/Zintolo.lv2/manifest.ttl$' "$work/files.txt" || fail "the LV2 bundle has no manifest.ttl"
    grep -q '^usr/lib/lv2/Zintolo.lv2/.*\.so$' "$work/files.txt" || fail "the LV2 bundle has no module"
fi
for program in usr/bin/zintolo usr/bin/zintolo-host; do
    grep -q "^-rwxr-xr-x $program\$" "$work/modes.txt" || fail "$program is not installed as rwxr-xr-x: $(grep " $program\$" "$work/modes.txt" || true)"
done

# --- Control fields ----------------------------------------------------------------------------
field() { dpkg-deb -f "$deb" "$1"; }
dpkg-deb -I "$deb" >"$work/info.txt" || fail "dpkg-deb -I cannot read the package"
expect_field() {   # name expected-value
    local value
    value=$(field "$1")
    [[ "$value" == "$2" ]] || fail "$1 is '$value', expected '$2'"
}
expect_field Package zintolo
expect_field Version "$version"
expect_field Section sound
expect_field Architecture "$arch"
expect_field Priority optional
[[ "$(field Maintainer)" =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] || fail "Maintainer is '$(field Maintainer)', not 'Name <address>'"
description=$(field Description)
[[ "$(head -n 1 <<<"$description")" == *"arpeggiator and chord generator"* ]] || fail "Description's first line: $(head -n 1 <<<"$description")"
[[ $(wc -l <<<"$description") -ge 3 ]] || fail "Description has no long text"
[[ "$(field Installed-Size)" =~ ^[0-9]+$ ]] || fail "no Installed-Size"

depends=$(field Depends)
# What the programs link (found by dpkg-shlibdeps) and what JUCE opens at run time (by hand).
for library in libc6 libstdc++6 libasound2 libfreetype libx11-6 libxext6 libxcursor1 libxinerama1 libxrandr2; do
    [[ ", $depends" == *", $library"* ]] || fail "Depends lacks $library: $depends"
done

# --- Contents ----------------------------------------------------------------------------------
dpkg-deb -x "$deb" "$work/root"
desktop="$work/root/usr/share/applications/zintolo.desktop"
exec_line=$(grep '^Exec=' "$desktop" | head -n 1 || true)
[[ -x "$work/root/usr/bin/${exec_line#Exec=}" ]] || fail "the desktop entry's '$exec_line' is no program of the package"
icon_line=$(grep '^Icon=' "$desktop" | head -n 1 || true)
[[ -f "$work/root/usr/share/icons/hicolor/scalable/apps/${icon_line#Icon=}.svg" ]] || fail "the desktop entry's '$icon_line' names no icon of the package"
grep -qx 'Type=Application' "$desktop" || fail "the desktop entry is not of Type=Application"
if command -v desktop-file-validate >/dev/null 2>&1; then
    desktop-file-validate "$desktop" || fail "desktop-file-validate rejects the desktop entry"
fi

# The packaged host, with no hint where the plug-in is, must load the packaged one.
if ! env -u ZINTOLO_VST3 HOME="$work/home" "$work/root/usr/bin/zintolo-host" --info >"$work/host-info.txt" 2>&1; then
    head -n 20 "$work/host-info.txt"
    fail "the packaged zintolo-host did not load the packaged plug-in"
fi
grep -q $'^plugin\tZintolo$' "$work/host-info.txt" || fail "zintolo-host --info does not name the plug-in: $(head -n 3 "$work/host-info.txt")"

# --- cmake --install -------------------------------------------------------------------------
cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" 2>&1 || { cat "$work/install.log"; fail "cmake --install failed"; }
(cd "$work/prefix" && find . -type f | sed 's|^\./|usr/|' | sort) >"$work/installed.txt"
if ! diff -u "$work/files.txt" "$work/installed.txt"; then
    fail "cmake --install lays out other files than the package (- package only, + install only)"
fi

[[ $failures -eq 0 ]] || exit 1
echo "OK: $(basename "$deb"), $(wc -l <"$work/files.txt") files, Depends: $depends"
