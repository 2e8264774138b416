#!/usr/bin/env bash
# Runs the shell examples of README.md and db/postgres/README.md as a
# newcomer would type them, in a scratch copy of the project inside a
# folder of mode 700 (as a clone in root's home), so an example cannot rot.
#
#   readme_examples.sh SOURCE_DIR BUILD_DIR [--all]
#
# Examples are the code blocks of those files: indented blocks and fenced
# blocks without a language or marked sh/bash/shell. Blocks marked with
# another language (text, ini, ...) show output or file contents and are
# not run. Each code block runs in a shell of its own (a new terminal), in
# the order of the file, with the copy as working folder; a README's run
# stops at the first example that fails. An example that cannot run here is
# listed below with its reason; every other one runs.
# The copy's build/ is BUILD_DIR, as after scripts/test. Clusters that the
# examples start go to a private parent folder (KARVO_DB_BASE), not among
# the clusters of the machine, and are stopped at the end.
# --all runs the long ones too (scripts/demo).
set -uo pipefail

source_dir=${1:?usage: readme_examples.sh SOURCE_DIR BUILD_DIR [--all]}
build_dir=${2:?usage: readme_examples.sh SOURCE_DIR BUILD_DIR [--all]}
run_long=0
[[ ${3:-} == --all ]] && run_long=1
readmes=(README.md db/postgres/README.md)

# Examples that are not run: the exact command line, then why.
declare -A not_run=(
    ["scripts/test"]="this very check runs under it"
)
# Examples run only with --all: each builds the project again in the copy.
declare -A long_running=(
    ["scripts/demo"]="builds the module and the host again in build-demo"
)

die() { echo "readme_examples: $*" >&2; exit 1; }

# Prints the examples of a Markdown file, one command per line (lines ending
# in a backslash joined), without comment lines, blank lines and comments
# set off by two blanks at a line's end; a line "@@block" starts each code
# block. (mawk: no {m,n} in patterns.)
examples_of() {  # FILE
    awk '
        function emit(line) {
            if (pending != "") { line = pending line; pending = "" }
            if (line ~ /\\$/) { pending = substr(line, 1, length(line) - 1) " "; return }
            if (line ~ /^[[:space:]]*(#|$)/) return
            sub(/^[[:space:]]+/, "", line)
            sub(/[[:space:]][[:space:]]+#.*$/, "", line)   # a comment after two blanks
            print line
        }
        /^ ? ? ?```/ {
            if (!fenced) {
                fenced = 1
                lang = $0; sub(/^ *```[[:space:]]*/, "", lang); sub(/[[:space:]].*/, "", lang)
                shell = (lang == "" || lang == "sh" || lang == "bash" || lang == "shell")
                if (shell) print "@@block"
            } else {
                fenced = 0
            }
            prev_blank = 0
            next
        }
        fenced { if (shell) emit($0); next }
        /^    / && (prev_blank || indented) && !in_list {
            if (!indented) print "@@block"
            indented = 1; emit(substr($0, 5)); next
        }
        {
            indented = 0
            if ($0 ~ /^[[:space:]]*$/) { prev_blank = 1; next }
            prev_blank = 0
            # A list item: its indented continuation lines are not code.
            in_list = ($0 ~ /^ ? ? ?([-*+]|[0-9]+\.) /) || (in_list && $0 ~ /^ /)
        }
    ' "$1"
}

scratch=$(mktemp -d) || die "cannot create a scratch folder"
db_base=$(mktemp -d /var/tmp/karvo-readme.XXXXXX) || die "cannot create a folder under /var/tmp"
chmod 755 "$db_base"
clone=$scratch/karvo

cleanup() {
    local d
    for d in "$db_base"/*/; do
        [[ -d $d ]] && KARVO_DB_BASE=$db_base "$clone/scripts/db" stop --dir "${d%/}" >/dev/null 2>&1
    done
    rm -rf -- "$scratch" "$db_base"
}
trap cleanup EXIT

[[ $(stat -c %a "$scratch") == 700 ]] || die "the scratch folder $scratch is not mode 700"
# The project's files as they are on disk (tracked and new, not ignored).
mkdir -p "$clone"
if git -C "$source_dir" rev-parse --git-dir >/dev/null 2>&1; then
    git -C "$source_dir" ls-files -z --cached --others --exclude-standard \
        | (cd "$source_dir" && while IFS= read -r -d '' f; do [[ -e $f ]] && printf '%s\0' "$f"; done) \
        | tar -C "$source_dir" --null -T - -cf - | tar -C "$clone" -xf - || die "cannot copy the project"
else
    tar -C "$source_dir" --exclude='./build*' -cf - . | tar -C "$clone" -xf - || die "cannot copy the project"
fi
ln -s "$build_dir" "$clone/build"

# Runs one code block's commands in a fresh shell, as typed in a new
# terminal in the copy: none of the values an earlier block exported.
run_block() {  # SCRIPT
    ( cd "$clone" && env -u KARVO_SERVER -u KARVO_USER -u KARVO_COMPANY -u KARVO_PASSWORD \
          -u KARVO_PASSWORD_FILE -u KARVO_SETTINGS -u KARVO_TEST_ENV \
          KARVO_DB_BASE="$db_base" bash "$1" )
}

failures=0
seen=()
for readme in "${readmes[@]}"; do
    [[ -f $clone/$readme ]] || die "$readme is missing"
    blocks=0
    ran=0
    while IFS= read -r example; do
        if [[ $example == @@block ]]; then
            blocks=$((blocks + 1))
            printf 'set -eo pipefail\n' > "$scratch/block-$blocks.sh"
            continue
        fi
        seen+=("$example")
        if [[ -n ${not_run[$example]+set} ]]; then
            echo "NOT RUN  $readme: $example (${not_run[$example]})"
            continue
        fi
        if [[ -n ${long_running[$example]+set} ]] && (( !run_long )); then
            echo "NOT RUN  $readme: $example (${long_running[$example]}; run with --all)"
            continue
        fi
        printf 'printf "\\n>>> %%s\\n" %q\n%s\n' "$example" "$example" >> "$scratch/block-$blocks.sh"
        ran=$((ran + 1))
    done < <(examples_of "$clone/$readme")
    echo "RUN      $readme: $ran examples in $blocks code blocks"
    passed=1
    for (( b = 1; b <= blocks; b++ )); do
        if ! run_block "$scratch/block-$b.sh"; then
            echo "FAIL     $readme, code block $b: the example shown last above failed"
            failures=$((failures + 1))
            passed=0
            break
        fi
    done
    (( passed )) && echo "PASS     $readme"
    rm -f "$scratch"/block-*.sh
done

# A listed example that no README holds any more is a stale entry.
for example in "${!not_run[@]}" "${!long_running[@]}"; do
    found=0
    for s in "${seen[@]}"; do [[ $s == "$example" ]] && found=1; done
    if (( !found )); then
        echo "FAIL     '$example' is listed as not run here but no README shows it"
        failures=$((failures + 1))
    fi
done
(( failures == 0 ))
