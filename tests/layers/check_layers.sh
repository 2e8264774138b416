#!/bin/sh
# Each layer under SRC includes its own headers and those of the layers it
# may use, nothing else. Prints every include that crosses a layer the wrong
# way and exits 1 when there is one.
#
#   check_layers.sh SRC
#
# The layers and what each may include (the graph in docs/layers.md):
allowed() {
    case $1 in
    session | traceability | reporting) echo "" ;;
    viewer | sheet) echo "reporting" ;;
    framework) echo "viewer reporting session" ;;
    lookup) echo "framework session" ;;
    reports/r14) echo "sheet viewer reporting framework lookup session" ;;
    library) echo "session traceability framework lookup reports/r14" ;;
    *) echo "-" ;;
    esac
}

src=${1:?usage: check_layers.sh SRC}
cd "$src" || exit 2
status=0
for dir in $(find . -name '*.cpp' -o -name '*.h' | sed 's|^\./||; s|/[^/]*$||' | sort -u); do
    layer=$dir
    case $dir in reports/*) layer=reports/$(echo "$dir" | cut -d/ -f2) ;; *) layer=${dir%%/*} ;; esac
    may=$(allowed "$layer")
    if [ "$may" = "-" ]; then
        echo "$dir: not a known layer (add it to check_layers.sh and docs/layers.md)"
        status=1
        continue
    fi
    for file in "$dir"/*.cpp "$dir"/*.h; do
        [ -f "$file" ] || continue
        # Include paths hold no blanks: one word per include.
        # shellcheck disable=SC2013
        for included in $(sed -n 's|^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([a-z0-9_]*/[^"]*\)".*|\1|p' "$file"); do
            case $included in reports/*) target=reports/$(echo "$included" | cut -d/ -f2) ;; *) target=${included%%/*} ;; esac
            [ "$target" = "$layer" ] && continue
            ok=no
            for l in $may; do [ "$l" = "$target" ] && ok=yes; done
            if [ $ok = no ]; then
                echo "$file includes $included: $layer may not use $target"
                status=1
            fi
        done
    done
done
[ $status = 0 ] && echo "layers: every include goes the allowed way"
exit $status
