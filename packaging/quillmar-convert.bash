# SPDX-License-Identifier: MIT
# bash completion for quillmar-convert

_quillmar_convert() {
  local cur prev words cword split
  _init_completion -s || return

  case $prev in
    -l | --language)
      COMPREPLY=($(compgen -W 'c delphi' -- "$cur"))
      return
      ;;
    -f | --format)
      COMPREPLY=($(compgen -W 'html3.2 html4.01 xhtml1.0 xhtml1.1 html5 ansi ansi256 latex rtf' -- "$cur"))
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
      local themes=$(for d in "${XDG_DATA_HOME:-$HOME/.local/share}/quillmar/data/themes" \
        /usr/share/quillmar/data/themes /usr/local/share/quillmar/data/themes; do
        for f in "$d"/*.ini; do [[ -f $f ]] && f=${f##*/} && printf '%s\n' "${f%.ini}"; done
      done)
      COMPREPLY=($(compgen -W "$themes" -- "$cur"))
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
      --style-sheet --line-numbers --output --beside --jobs --settings --data --more --theme
      --encoding --quiet --help --version' -- "$cur"))
    [[ ${COMPREPLY-} == *= ]] && compopt -o nospace
    return
  fi
  _filedir '@(c|h|cc|cpp|cxx|c++|hh|hpp|hxx|inl|pas|pp|dpr|dpk|lpr|inc)'
}
complete -F _quillmar_convert quillmar-convert
