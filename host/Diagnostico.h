#pragma once
// karvo-host --versao and --diagnostico: what the person installing the
// module runs first.

#include "HostOptions.h"

// Prints the host's version and, when the module loads, the module's file
// and version. Returns the process's exit code.
int printVersions(const HostOptions &options);

// Runs the module's installation self-check and prints one line per item,
// "OK" or "FALHA", the item and what was found or what to do; exit code 0
// only when every item is OK. Never prints a password.
int printSelfCheck(const HostOptions &options);
