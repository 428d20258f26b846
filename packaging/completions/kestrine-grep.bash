# bash completion of kestrine-grep                         -*- shell-script -*-
#
# Every option is in _kestrine_grep_options, one with a value with its "=";
# the values that an option takes are in the case of _kestrine_grep.

_kestrine_grep_options='-g --types= --no-subfolders -s --match-case --match-width --or
  --binary -P --regex --format= -c --count -E --encoding= --file-encoding= --show-encoding
  -j --threads= -h --help -V --version'

# The options whose value is the next word when it is not after "=".
_kestrine_grep_takes_value() {
  case $1 in
    -g | --types | --format | -E | --encoding | --file-encoding | -j | --threads) return 0 ;;
  esac
  return 1
}

_kestrine_grep() {
  local cur prev words cword split
  _init_completion -s || return

  case $prev in
    --format)
      COMPREPLY=($(compgen -W 'grep hits' -- "$cur"))
      return
      ;;
    -E | --encoding)
      COMPREPLY=($(compgen -W 'auto sjis' -- "$cur"))
      return
      ;;
    --file-encoding)
      COMPREPLY=($(compgen -W 'auto sjis utf8 utf16le utf16be eucjp jis' -- "$cur"))
      return
      ;;
    -g | --types | -j | --threads)
      return
      ;;
  esac
  $split && return

  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "$_kestrine_grep_options" -- "$cur"))
    [[ ${COMPREPLY-} == *= ]] && compopt -o nospace
    return
  fi

  # The first operand is the search strings; files and folders follow.
  local i operands=0 ended=false
  for ((i = 1; i < cword; i++)); do
    if ! $ended && [[ ${words[i]} == -?* ]]; then
      [[ ${words[i]} == -- ]] && ended=true
      _kestrine_grep_takes_value "${words[i]}" && ((i++))
    else
      ((operands++))
    fi
  done
  ((operands > 0)) && _filedir
}
complete -F _kestrine_grep kestrine-grep
