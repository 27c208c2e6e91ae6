#!/usr/bin/env bash
# The Debian package that `make package` builds: its fields and files, the program it holds
# running from a scratch root it was unpacked into, and lintian finding no error or warning.
# Usage: package_test.sh BUILD_DIR VERSION
set -u
build=$(realpath "$1")
version=$2
command -v dpkg-deb >/dev/null || { echo "dpkg-deb is not installed"; exit 1; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
status=0
fail() { echo "FAIL: $*"; status=1; }

cpack --config "$build/CPackConfig.cmake" -B "$dir/out" >"$dir/cpack.log" 2>&1 ||
    { cat "$dir/cpack.log"; exit 1; }
deb=$(ls "$dir"/out/bracko_"$version"_*.deb 2>/dev/null)
[ -f "$deb" ] || { echo "no package bracko_${version}_*.deb in: $(ls "$dir/out")"; exit 1; }

[ "$(dpkg-deb -f "$deb" Package)" = bracko ] || fail "Package: $(dpkg-deb -f "$deb" Package)"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "Version: $(dpkg-deb -f "$deb" Version)"
[[ "$(dpkg-deb -f "$deb" Description)" == "check the brackets"* ]] || fail "no description"
files=$(dpkg-deb -c "$deb" | awk '{print $NF}' | grep -v '/$' | sort)
expected=$(printf '%s\n' ./usr/bin/bracko ./usr/share/doc/bracko/copyright \
    ./usr/share/doc/bracko/changelog.gz ./usr/share/man/man1/bracko.1.gz | sort)
[ "$files" = "$expected" ] || fail "files in the package: $(echo $files)"

dpkg -x "$deb" "$dir/root" || { echo "dpkg -x failed"; exit 1; }
out=$("$dir/root/usr/bin/bracko" --version)
[ $? = 0 ] && [ "$out" = "bracko $version" ] || fail "unpacked bracko --version: '$out'"
zcat "$dir/root/usr/share/man/man1/bracko.1.gz" | grep -q "^\.TH BRACKO 1 .*\"bracko $version\"" ||
    fail "manual page: $(zcat "$dir/root/usr/share/man/man1/bracko.1.gz" | head -c 200)"
grep -q "MIT License" "$dir/root/usr/share/doc/bracko/copyright" || fail "no licence"
zcat "$dir/root/usr/share/doc/bracko/changelog.gz" | head -n 1 | grep -q "^bracko ($version) " ||
    fail "changelog: $(zcat "$dir/root/usr/share/doc/bracko/changelog.gz" | head -n 1)"

command -v lintian >/dev/null || { echo "lintian is not installed (scripts/install-deps)"; exit 1; }
if ! report=$(lintian --fail-on error,warning "$deb" 2>&1); then
    fail "lintian: $report"
fi
exit $status
