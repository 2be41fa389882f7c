#pragma once
// The gateway's run: looks at the spool directory whenever inotify reports a
// change there, when the next waiting job falls due, and every few seconds
// besides (the rescan, for spools on network mounts, where inotify does not see
// other machines' writes); hands every due job to SMSD. With --once it handles
// what is due now and returns; otherwise it runs until SIGTERM or SIGINT, which
// it reads between two jobs, so no job is left half-done.

#include "gateway/Options.h"

// Runs the gateway; the result is the process's exit code.
int RunGateway(const GatewayOptions &options);
