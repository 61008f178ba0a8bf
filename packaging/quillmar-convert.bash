# SPDX-License-Identifier: MIT
# bash completion for quillmar-convert

# The names of a --list, as the program being completed prints them: the
# first field of each line.
_quillmar_convert_names() {
  "$1" --list "$2" "${@:3}" 2>/dev/null | cut -f1
}

_quillmar_convert() {
  local cur prev words cword split
  _init_completion -s || return
  # The program as it was typed, if it can be run so (a build's), else the one on the PATH.
  local program=${words[0]}
  [[ -x $program ]] || program=quillmar-convert

  case $prev in
    -l | --language)
      COMPREPLY=($(compgen -W "$(_quillmar_convert_names "$program" languages)" -- "$cur"))
      return
      ;;
    -f | --format)
      COMPREPLY=($(compgen -W "$(_quillmar_convert_names "$program" formats)" -- "$cur"))
      return
      ;;
    -L | --list)
      COMPREPLY=($(compgen -W 'languages themes formats' -- "$cur"))
      return
      ;;
    -o | --output)
      _filedir
      return
      ;;
    --settings)
      _filedir ini
      return
      ;;
    --data)
      _filedir -d
      return
      ;;
    --theme)
      # The themes of the data folder --data names, when it is given before.
      local i data=()
      for ((i = 1; i < cword - 1; i++)); do
        [[ ${words[i]} == --data ]] && data=(--data "${words[i + 1]}")
      done
      COMPREPLY=($(compgen -W "$(_quillmar_convert_names "$program" themes "${data[@]}")" -- "$cur"))
      return
      ;;
    --encoding)
      COMPREPLY=($(compgen -W 'utf-8 windows-1252' -- "$cur"))
      return
      ;;
    -j | --jobs)
      COMPREPLY=($(compgen -W "$(seq 1 "$(nproc 2>/dev/null || echo 4)")" -- "$cur"))
      return
      ;;
    -h | --help | --version)
      return
      ;;
  esac
  $split && return

  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W '--language --format --page --code-only --inline-styles
      --style-sheet --list --line-numbers --line-start --mark-lines --title --output --beside --jobs --settings
      --data --more --theme --encoding --quiet --help --version' -- "$cur"))
    [[ ${COMPREPLY-} == *= ]] && compopt -o nospace
    return
  fi
  # The sources are the files of the languages' extensions.
  local extensions=$("$program" --list languages 2>/dev/null | cut -f3 | tr ' ' '\n' |
    sed -n 's/^\.//p' | paste -sd '|')
  if [[ $extensions ]]; then
    _filedir "@($extensions)"
  else
    _filedir
  fi
}
complete -F _quillmar_convert quillmar-convert
