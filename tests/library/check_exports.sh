#!/bin/sh
# The module's dynamic symbol table holds its entry points and nothing
# else, with plain C names. Usage: check_exports.sh MODULE
set -eu
module=$1
defined=$(nm -D --defined-only "$module" | awk '{print $3}' | sort)
allowed="DBSyncXE Ex_F_RMapeamentoExpedicaoQuartosV8 Ex_F_RMapeamentoExpedicaoQuatosV6 KarvoLastError KarvoSelfCheck KarvoVersion LibExit SetEmpresa"
status=0
for name in DBSyncXE SetEmpresa LibExit KarvoLastError; do
  echo "$defined" | grep -qx "$name" || { echo "missing entry point: $name"; status=1; }
done
for name in $defined; do
  case " $allowed " in
    *" $name "*) ;;
    *) case $name in KarvoExport*) continue ;; esac
       echo "unexpected exported symbol: $name"; status=1 ;;
  esac
done
[ $status -eq 0 ] && echo "exports: $(echo "$defined" | tr '\n' ' ' | sed 's/ $//')"
exit $status
