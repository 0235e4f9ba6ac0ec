#!/usr/bin/env bash
# scripts/setup against stand-ins for dpkg-query, id, apt-get and sudo: what
# it runs, or tells the user, as root, as a user with sudo and as one without.
#
#   setup_test.sh SETUP
set -uo pipefail
setup=${1:?usage: setup_test.sh SETUP}
bash=$(command -v bash)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The stand-ins: dpkg-query reports every package installed but those in
# $MISSING; id -u prints $UID_IS; apt-get and sudo write their arguments
# to $LOG (sudo then runs the rest).
mkdir "$work/bin"
for tool in grep env; do ln -s "$(command -v "$tool")" "$work/bin/$tool"; done
cat > "$work/bin/dpkg-query" <<'TOOL'
#!/bin/sh
for p; do :; done
case " $MISSING " in
  *" $p "*) exit 1 ;;
esac
printf 'install ok installed'
TOOL
cat > "$work/bin/id" <<'TOOL'
#!/bin/sh
echo "$UID_IS"
TOOL
cat > "$work/bin/apt-get" <<'TOOL'
#!/bin/sh
echo "apt-get DEBIAN_FRONTEND=$DEBIAN_FRONTEND $*" >> "$LOG"
TOOL
cat > "$work/bin/sudo" <<'TOOL'
#!/bin/sh
echo "sudo $1" >> "$LOG"
exec "$@"
TOOL
cat > "$work/bin/dpkg" <<'TOOL'
#!/bin/sh
# No foreign architecture yet; --add-architecture is logged.
[ "$1" = --print-foreign-architectures ] && exit 0
echo "dpkg $*" >> "$LOG"
TOOL
# A stand-in for the 16-bit build's toolchain, found through WATCOM.
mkdir -p "$work/watcom/binl64"
printf '#!/bin/sh\n' > "$work/watcom/binl64/wcl"
chmod +x "$work/bin/"* "$work/watcom/binl64/wcl"
mkdir "$work/nosudo"
for f in "$work/bin/"*; do
  [ "$(basename "$f")" = sudo ] || ln -s "$f" "$work/nosudo/"
done

failures=0
# name | path | uid | WATCOM (yes: the stand-in toolchain) | the roles asked for | missing packages | exit
# status | what the log holds (a regular expression, one line of it per
# |-separated part, in order; "-" for an empty log) | what standard error must
# hold
cases=(
  "nothing missing|bin|1000|no|||0|-|^$"
  "root installs only what is missing|nosudo|0|no||zip fonts-dejavu-extra|0|^apt-get DEBIAN_FRONTEND=noninteractive -o DPkg::Lock::Timeout=600 update -q\$|^apt-get DEBIAN_FRONTEND=noninteractive .* install -y -q --no-install-recommends fonts-dejavu-extra zip\$|setup: installing fonts-dejavu-extra zip"
  "a user with sudo goes through it|bin|1000|no||unzip|0|^sudo env\$|^apt-get DEBIAN_FRONTEND=noninteractive .* update -q\$|^sudo env\$|^apt-get .* install .* unzip\$|setup: installing unzip"
  "a user without sudo is told what to do|nosudo|1000|no||wine xvfb|1|-|setup: these packages are missing: xvfb wine.*run this script as root, or install them as root with:.*apt-get install --no-install-recommends xvfb wine"
  "with the 16-bit toolchain, i386 and wine32 come too|nosudo|0|yes||wine32:i386|0|^dpkg --add-architecture i386\$|^apt-get .* update -q\$|^apt-get .* install .* wine32:i386\$|setup: installing wine32:i386"
  "without sudo, the user is told of i386 too|nosudo|1000|yes||wine32:i386|1|-|missing: wine32:i386.*dpkg --add-architecture i386.*install --no-install-recommends wine32:i386"
  "the demo installs its packages and no test's|nosudo|0|yes|demo|libsdl2-dev wine libgtest-dev wine32:i386 zip|0|^apt-get .* update -q\$|^apt-get .* install -y -q --no-install-recommends libsdl2-dev\$|setup: installing libsdl2-dev\$"
  "the tests' role brings the demo's packages too|nosudo|0|no|check|fonts-wine xvfb zip|0|^apt-get .* update -q\$|^apt-get .* install -y -q --no-install-recommends fonts-wine xvfb\$|setup: installing fonts-wine xvfb\$"
  "an unknown role is refused|nosudo|0|no|tests|zip|2|-|setup: unknown role 'tests': the roles are demo, check and bench"
)
for c in "${cases[@]}"; do
  IFS='|' read -r -a f <<< "$c"
  name=${f[0]} dir=${f[1]} uid=${f[2]} watcom=${f[3]} roles=${f[4]} missing=${f[5]} want_rc=${f[6]}
  want_err=${f[${#f[@]}-1]}
  want_log=("${f[@]:7:${#f[@]}-8}")
  if [ "$watcom" = yes ]; then watcom=$work/watcom; else watcom=$work/nowatcom; fi
  log="$work/log"
  : > "$log"
  err=$(env -i PATH="$work/$dir" WATCOM="$watcom" MISSING="$missing" UID_IS="$uid" LOG="$log" "$bash" "$setup" $roles 2>&1 >/dev/null)
  rc=$?
  bad=()
  [ "$rc" -eq "$want_rc" ] || bad+=("exit status $rc, not $want_rc")
  if [ "${want_log[0]}" = - ]; then
    [ ! -s "$log" ] || bad+=("ran: $(cat "$log")")
  else
    mapfile -t got < "$log"
    if [ ${#got[@]} -ne ${#want_log[@]} ]; then
      bad+=("ran ${#got[@]} commands, not ${#want_log[@]}: $(cat "$log")")
    else
      for i in "${!got[@]}"; do
        [[ ${got[$i]} =~ ${want_log[$i]} ]] || bad+=("command $((i + 1)) is '${got[$i]}', not /${want_log[$i]}/")
      done
    fi
  fi
  [[ ${err//$'\n'/ } =~ $want_err ]] || bad+=("standard error is '$err', not /$want_err/")
  if [ ${#bad[@]} -eq 0 ]; then
    echo "ok: $name"
  else
    failures=$((failures + 1))
    echo "FAILED: $name"
    printf '  %s\n' "${bad[@]}"
  fi
done

# The demo's list, with the 16-bit toolchain there: what building and running
# an installer needs, and no package only the tests or the benchmarks use.
demo_list=$(env -i PATH="$work/nosudo" WATCOM="$work/watcom" "$bash" "$setup" --list demo)
bad=()
for p in cmake ninja-build g++ pkg-config libfreetype-dev libfontconfig-dev libpng-dev libsdl2-dev \
    fonts-liberation fonts-dejavu-core fonts-dejavu-extra fonts-wine; do
  grep -qx -- "$p" <<< "$demo_list" || bad+=("it lacks $p")
done
for p in libgtest-dev libgmock-dev googletest mingw-w64 wine wine64 wine32:i386 xvfb xauth xdotool \
    osslsigncode libbenchmark-dev libarchive-tools; do
  grep -qx -- "$p" <<< "$demo_list" && bad+=("it holds $p")
done
if [ ${#bad[@]} -eq 0 ]; then
  echo "ok: the demo's list"
else
  failures=$((failures + 1))
  echo "FAILED: the demo's list"
  printf '  %s\n' "${bad[@]}"
fi
[ "$failures" -eq 0 ]
