#!/usr/bin/env bash
# Debian's package checker, lintian, on the package: no error and no warning. Informational tags
# are listed too and allowed; each one kept on purpose is named with its reason here. Exits 77
# (a skip) when lintian is missing; scripts/test installs it.
#
# Kept on purpose:
# - arch-dep-package-has-big-usr-share: the game's media (about 5.7 MB) is most of the package.
#   Debian would move it into an architecture-independent ironflag-data package; one package
#   that installs and runs by itself is worth more to this project than the saved mirror space.
source "$(dirname "$0")/common.sh"
command -v lintian >/dev/null || {
  echo "lintian is not installed: skipped"
  exit 77
}
build_package

# The newest changelog entry is the package's version, as Debian's tools read it.
newest=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/ironflag/changelog.gz | zcat |
  head -n1)
[[ $newest == "ironflag ($version) "* ]] || fail "the changelog starts with '$newest', not $version"

status=0
lintian --display-info --tag-display-limit 0 --fail-on error,warning "$deb" \
  >"$work/lintian.log" 2>&1 || status=$?
cat "$work/lintian.log"
reported=$(grep -E '^[EW]: ' "$work/lintian.log" || true)
[[ -z $reported && $status == 0 ]] || fail "lintian reports (status $status): ${reported:-see above}"
echo "lintian: ok"
