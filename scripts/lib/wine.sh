# The project's own Wine prefix, with the Japanese locale (ANSI code page 932).

KESTRINE_WINEPREFIX=${KESTRINE_WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/kestrine/wineprefix}

wine_environment() {
  export WINEPREFIX=$KESTRINE_WINEPREFIX
  export WINEARCH=win64
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml="
  export LANG=ja_JP.UTF-8
  export LC_ALL=ja_JP.UTF-8
}

# The settings the prefix needs; raise the number when they change, so that
# prefixes made before are brought up to date.
KESTRINE_PREFIX_VERSION=3

# Makes the prefix once: no window manager decorations (each hide would wait
# for one), no crash dialog and no debugger, so a crash fails a run at once,
# and the dialogs' fonts realised by fonts of their pitch: VL Gothic for the
# fixed pitch (IPAGothic draws no "_" at 12 pixels, the form's size), IPA
# P Gothic for the proportional one. fonts-wine brings Marlett, the caption
# buttons' and menus' glyphs.
ensure_wine_prefix() {
  wine_environment
  local marker="$WINEPREFIX/.kestrine-ready"
  [ "$(cat "$marker" 2>/dev/null)" = "$KESTRINE_PREFIX_VERSION" ] && return 0
  say "setting up the Wine prefix $WINEPREFIX"
  mkdir -p "$WINEPREFIX"
  wineboot -i >/dev/null 2>&1
  wineserver -w
  local settings="$WINEPREFIX/kestrine.reg"
  cat >"$settings" <<'REG'
REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\X11 Driver]
"Managed"="N"
"Decorated"="N"

[HKEY_CURRENT_USER\Software\Wine\WineDbg]
"ShowCrashDialog"=dword:00000000

[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\AeDebug]
"Debugger"=-
"Auto"="0"
REG
  wine regedit /S "$settings" >/dev/null 2>&1
  local replacements='HKCU\Software\Wine\Fonts\Replacements'
  wine reg add "$replacements" /v "ＭＳ ゴシック" /d "VL Gothic" /f >/dev/null 2>&1
  wine reg add "$replacements" /v "ＭＳ Ｐゴシック" /d IPAPGothic /f >/dev/null 2>&1
  # This Wine looks for Marlett in the prefix's font folder only.
  cp /usr/share/wine/fonts/marlett.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
  wineserver -w
  echo "$KESTRINE_PREFIX_VERSION" >"$marker"
}

# Runs a command with a persistent wineserver, ended afterwards. Wine's
# background services start first, apart from the command's output: started
# by a test they would hold its output pipe open and ctest would wait for them.
with_wineserver() {
  wineserver -p
  wine wineboot </dev/null >/dev/null 2>&1
  local status=0
  "$@" || status=$?
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
  return $status
}
