# bash completion of kestrine-grep                         -*- shell-script -*-
#
# Every option is in _kestrine_grep_options, one with a value with its "=";
# the values that an option takes are in the case of _kestrine_grep.

_kestrine_grep_options='-e --regexp= -F --fixed-strings -P --regex -i --ignore-case -s
  --match-case --match-width --or --and -w --word-regexp -v --invert-match --binary -g --types=
  -r --recursive -R --dereference-recursive --no-subfolders -a --text --file-encoding=
  --show-encoding --format= -n --line-number --column -H --with-filename --no-filename -o
  --only-matching -A --after-context= -B --before-context= -C --context= -m --max-count= -c
  --count -l --files-with-matches -L --files-without-match -q --quiet --silent -Z --null
  --color --color= --colour --colour= -E --encoding= -j --threads= -h --help -V --version'

# The short options that take a value: the rest of their word, or the next.
_kestrine_grep_short_values=egEjmABC

# The option of word that takes a value, when its value is the next word:
# the long one, or the first short one of a bundle that ends with it.
_kestrine_grep_takes_value() {
  case $1 in
    --regexp | --types | --format | --encoding | --file-encoding | --threads | --max-count | \
      --after-context | --before-context | --context) return 0 ;;
    --*) return 1 ;;
  esac
  local rest=${1#-}
  while [[ $rest ]]; do
    if [[ $_kestrine_grep_short_values == *"${rest:0:1}"* ]]; then
      [[ ${#rest} -eq 1 ]]
      return
    fi
    rest=${rest:1}
  done
  return 1
}

# Whether word gives a search string with -e: then every operand is a file.
_kestrine_grep_gives_pattern() {
  case $1 in
    --regexp | --regexp=*) return 0 ;;
    --*) return 1 ;;
  esac
  local rest=${1#-}
  while [[ $rest ]]; do
    if [[ $_kestrine_grep_short_values == *"${rest:0:1}"* ]]; then
      [[ ${rest:0:1} == e ]]
      return
    fi
    rest=${rest:1}
  done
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
    --color | --colour)
      if $split; then
        COMPREPLY=($(compgen -W 'auto always never' -- "$cur"))
        return
      fi
      ;;
  esac
  if [[ $prev == -* ]] && _kestrine_grep_takes_value "$prev"; then
    return
  fi
  $split && return

  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "$_kestrine_grep_options" -- "$cur"))
    [[ ${COMPREPLY-} == *= ]] && compopt -o nospace
    return
  fi

  # The first operand is the search strings, unless -e gave them; files and
  # folders follow.
  local i operands=0 ended=false patterns=0
  for ((i = 1; i < cword; i++)); do
    if ! $ended && [[ ${words[i]} == -?* ]]; then
      [[ ${words[i]} == -- ]] && ended=true
      _kestrine_grep_gives_pattern "${words[i]}" && patterns=1
      _kestrine_grep_takes_value "${words[i]}" && ((i++))
    else
      ((operands++))
    fi
  done
  ((operands + patterns > 0)) && _filedir
}
complete -F _kestrine_grep kestrine-grep
