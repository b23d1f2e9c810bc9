#!/bin/bash
# The bash completion of the console programs completes what each one takes: its options, the keyboards
# beside the programs for -midi, the variation names, the commands of prepwove and the files of the right
# kind. $1: bash-completion's main script, $2: the completion script, $3: the build's program folder,
# $4: scratch folder.
set -u
main=$1 script=$2 bin=$3 scratch=$4
rm -rf "$scratch"
mkdir -p "$scratch/songs"
cd "$scratch"
: >style.sty
: >other.STY
: >v_v11.mid
: >notes.txt
: >list.rpl
export PATH="$bin:$PATH"
# shellcheck disable=SC1090
source "$main"
source "$script"

status=0
# The completions of a command line whose last word is being typed, sorted, on one line.
complete_line() {
  local line=$1
  read -r -a COMP_WORDS <<<"$line"
  [[ $line == *" " ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE=$line
  COMP_POINT=${#line}
  COMPREPLY=()
  local function
  function=$(complete -p "${COMP_WORDS[0]}" | sed -E 's/.*-F ([^ ]+).*/\1/')
  "$function" "${COMP_WORDS[0]}" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ' | sed 's/ $//'
}
expect() {
  local line=$1 wanted=$2 got
  got=$(complete_line "$line")
  if [[ $got != "$wanted" ]]; then
    echo "\"$line\": expected \"$wanted\", got \"$got\""
    status=1
  fi
}

expect "outwove -" "--help --version -empty -midi -output"
expect "inwove -" "--help --version -input -midi -retrigger"
expect "outwove -midi i" "i1 i2 i3 i30 i4s i5 i5m is40 is50 ix300"
expect "outwove -midi gm " "other.STY songs style.sty"
expect "prepwove -variation In" "Intro1 Intro2"
expect "prepwove -lang " "de en"
expect "prepwove -cv 2 v_ " "check controllers lengths name programs renumber replace tempo"
expect "prepwove v_ lengths -p" "-percent"
expect "prepwove v_ replace " "list.rpl songs"
expect "styleinfo style.sty " "0 1 2 3"
expect "styleinfo -j" "-json"
expect "playwove " "songs v_v11.mid"
expect "playwove v_v11.mid -no" "-normalise"
[[ $status -eq 0 ]] && echo "the completion completes what each program takes"
exit $status
